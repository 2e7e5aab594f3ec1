#!/usr/bin/env bash
# check_end_reports.sh WINE_SH STATE OWN_DESKTOP SILENT_END SILENT_END_NEEDS_DLL
# Each way a test program can end without a word of its own, run as ctest runs a test: the run must fail, and its
# output must say how the program ended.
set -uo pipefail
wine_sh=$1 state=$2 own_desktop=$3 silent=$4 needs_dll=$5
failures=0

# expect "WHAT" REGEX COMMAND...: COMMAND must end with a status other than 0 and print a line matching REGEX.
expect() {
  local what=$1 regex=$2; shift 2
  local out rc=0
  out=$("$@" 2>&1) || rc=$?
  out=${out//$'\r'/}  # Windows programs end their lines with CR LF
  if [ "$rc" -ne 0 ] && grep -Eq "$regex" <<<"$out"; then
    echo "ok: $what"
  else
    echo "FAILED: $what: status $rc, no line matching /$regex/ in:"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
  fi
}

run() { bash "$wine_sh" run "$state" "$@"; }

expect "a crash before any output" \
  '^own_desktop: the program ended with status 0xC0000005: an access violation$' \
  run "$own_desktop" "$silent" crash
expect "an exit code and nothing else" \
  '^own_desktop: the program ended with exit code 7$' \
  run "$own_desktop" "$silent" exit 7
expect "a fail-fast exit" \
  '^own_desktop: the program ended with status 0xC0000(409|602): a fail-fast exit' \
  run "$own_desktop" "$silent" fail-fast
expect "a program whose DLL is missing: the status" \
  '^own_desktop: the program ended with status 0xC0000135: it could not start: a DLL it needs was not found$' \
  run "$own_desktop" "$needs_dll"
expect "a program whose DLL is missing: which DLL, in Wine's words" \
  ':err:module:import_dll Library silent_end_missing.dll .* not found' \
  run "$own_desktop" "$needs_dll"
expect "a program that is not there" \
  '^own_desktop: could not start .*no_such_program\.exe: .*\(error 2\)$' \
  run "$own_desktop" "$(dirname "$silent")/no_such_program.exe"
# Without own_desktop (the demo, the benchmarks), Wine's own status is told.
expect "a crash under Wine alone" \
  '^wine\.sh: wine .*silent_end\.exe ended with status 5$' \
  run "$silent" crash
# A failure of the runner's own commands is named too: here the tools it calls cannot be found.
expect "the runner's own failure" \
  '^wine\.sh: ".*" failed with status [0-9]+ \(line [0-9]+\)$' \
  env PATH=/nonexistent /bin/bash "$wine_sh" run "$state" "$silent" exit 0

# Killed on its timeout, as ctest kills a test (all its processes at once): what it printed before is in the output.
killed=$(mktemp)
setsid bash "$wine_sh" run "$state" "$own_desktop" "$silent" hang >"$killed" 2>&1 &
group=$!
for _ in $(seq 600); do grep -q "working on, until killed" "$killed" && break; sleep 0.1; done
kill -KILL -- "-$group" 2>/dev/null || true
wait "$group" 2>/dev/null || true
if grep -q "working on, until killed" "$killed"; then
  echo "ok: a program killed while it runs"
else
  echo "FAILED: a program killed while it runs: what it printed is not in the output:"
  sed 's/^/    /' "$killed"
  failures=$((failures + 1))
fi
rm -f "$killed"

[ "$failures" -eq 0 ] && echo "all ways of ending were told" || exit 1
