#!/usr/bin/env bash
# check_prologues.sh OBJDUMP STUBS.obj MODULE.def [STUBS.obj MODULE.def ...]
# Every function a module exports must be hookable: its first 14 bytes hold no return,
# jump or call, so that an absolute jump can be written over whole instructions.
set -euo pipefail
objdump=$1; shift
status=0
while [ $# -ge 2 ]; do
  obj=$1 def=$2; shift 2
  checked=$("$objdump" -d --no-show-raw-insn "$obj" | awk -v obj="$obj" -v def="$def" '
    function hex(s,   i, n) {
      sub(/:$/, "", s); n = 0
      for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
      return n
    }
    BEGIN {
      while ((getline line < def) > 0)
        if (line ~ /^"/ && line !~ / DATA$/) { gsub(/"/, "", line); exported[line] = 1 }
    }
    /^[0-9a-f]+ <.*>:$/ {
      name = $2; sub(/^</, "", name); sub(/>:$/, "", name)
      checking = (name in exported); if (checking && !(name in seen)) { seen[name] = 1; count++ }; next
    }
    checking && /^ *[0-9a-f]+:/ {
      off = hex($1)
      if (off >= 14) { checking = 0; next }
      if ($2 ~ /^(ret|jmp|call|int3|ud2)/) {
        printf "%s: %s has \"%s\" at offset %d\n", obj, name, $2, off > "/dev/stderr"; bad = 1; checking = 0
      }
    }
    END { print count + 0; exit bad }') || status=1
  echo "$obj: $checked exported functions checked"
  [ "${checked:-0}" -gt 0 ] || status=1
done
exit $status
