#!/usr/bin/env bash
# check_cases_with_objdump.sh OBJDUMP CASES: objdump must split the bytes of the case list into exactly its lines.
set -euo pipefail
objdump=$1 cases=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
grep -E '^[0-9a-f]{2}( |$)' "$cases" | cut -d'|' -f1 | awk '{ print NF }' >"$tmp/want"
grep -E '^[0-9a-f]{2}( |$)' "$cases" | cut -d'|' -f1 | tr -d ' \n' | perl -ne 'print pack("H*", $_)' >"$tmp/bytes.bin"
"$objdump" -D -b binary -m i386:x86-64 --insn-width=15 "$tmp/bytes.bin" |
  awk -F'\t' '/^ +[0-9a-f]+:\t/ { n = split($2, b, " "); print n }' >"$tmp/got"
if ! diff -q "$tmp/want" "$tmp/got" >/dev/null; then
  paste -d' ' "$tmp/want" "$tmp/got" | awk '$1 != $2 { print "line " NR ": list " $1 " bytes, objdump " $2; exit }'
  grep -E '^[0-9a-f]{2}( |$)' "$cases" | sed -n "$(paste -d' ' "$tmp/want" "$tmp/got" | awk '$1 != $2 { print NR; exit }')p"
  exit 1
fi
echo "$(wc -l <"$tmp/want") encodings: objdump agrees with every boundary"
