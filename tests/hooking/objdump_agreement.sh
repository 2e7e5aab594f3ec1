#!/usr/bin/env bash
# objdump_agreement.sh OBJDUMP WINE_SH WINE_STATE DECODE_LISTING_EXE MODULE...
# Lists every function of each module as objdump splits it into instructions (up to the first thing objdump
# cannot decode, or a run of zeros it skips) and has our decoder walk the same bytes under Wine. The constructor
# lists that the linker places among the code are data and left out.
set -euo pipefail
objdump=$1 wine_sh=$2 state=$3 tool=$4; shift 4
status=0
for module in "$@"; do
  listing=$(basename "$module").listing
  "$objdump" -d --insn-width=15 "$module" | awk -F'\t' '
    text && /^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name); live = name !~ /^(\.ctors|\.dtors)(\.[0-9]+)?$|^__(C|D)TOR_LIST__$/; if (live) print "F " name; next }
    /^Disassembly of section/ { text = ($0 ~ /section \.text:$/); live = 0; next }
    /^\t\.\.\.$/ { live = 0; next }
    live && /^ +[0-9a-f]+:\t/ { if ($3 ~ /\(bad\)|^\.byte/) { live = 0; next } gsub(/ +$/, "", $2)
      # objdump shows fwait and the x87 instruction after it as one ("fstsw" for 9b df e0): they are two.
      if ($2 ~ /^9b d[89a-f] / && $3 ~ /^f/) { print "9b"; $2 = substr($2, 4) }
      print $2 }
  ' >"$listing"
  echo "$(basename "$module"): $(grep -c '^F ' "$listing") functions"
  bash "$wine_sh" run "$state" "$tool" "$listing" || status=1
done
exit $status
