#!/usr/bin/env bash
# build.sh LOG PREFIX [cmake --build options...]: builds with the default preset, the build's own output in LOG, and
# tells how far it is: a line at each tenth of its steps and at least every 10 s, then the time it took. When the
# build fails, its errors are shown and the status is the build's.
set -euo pipefail
log=$1 prefix=$2; shift 2
mkdir -p "$(dirname "$log")"
start=$SECONDS
# In a session of its own, so that an interrupted script ends the whole build with it.
setsid cmake --build --preset default "$@" >"$log" 2>&1 </dev/null &
pid=$!
trap 'kill -TERM -- "-$pid" 2>/dev/null || true' EXIT

# Ninja prints "[done/total] what" as each step ends.
steps() { tail -c 65536 "$log" 2>/dev/null | grep -o '^\[[0-9]*/[0-9]*\]' | tail -n 1 | tr -d '[]' || true; }

said=$SECONDS tenth=0
while kill -0 "$pid" 2>/dev/null; do
  sleep 1
  now=$(steps)
  [ -n "$now" ] || now=0/0
  done_=${now%/*} total=${now#*/}
  [ "$total" -gt 0 ] && t=$((done_ * 10 / total)) || t=0
  [ "$total" -gt 0 ] && [ "$done_" -ge "$total" ] && continue  # finished: the last line says so
  if [ "$t" -gt "$tenth" ] || [ $((SECONDS - said)) -ge 9 ]; then
    if [ "$done_" -gt 0 ]; then
      echo "$prefix $done_ of $total steps ($((done_ * 100 / total))%), $((SECONDS - start)) s"
    else  # Ninja counts its steps as they end: none has yet
      echo "$prefix started, the first steps still running, $((SECONDS - start)) s"
    fi
    said=$SECONDS tenth=$t
  fi
done
trap - EXIT
rc=0
wait "$pid" || rc=$?
if [ "$rc" -ne 0 ]; then
  echo "$prefix the build failed (status $rc) after $((SECONDS - start)) s; its errors (all of its output is in $log):"
  # The first failed step and what it printed; the end of the output when Ninja names none.
  if grep -q '^FAILED: ' "$log"; then sed -n '/^FAILED: /,$p' "$log" | head -n 80; else tail -n 40 "$log"; fi
  exit "$rc"
fi
if grep -q '^ninja: no work to do' "$log"; then
  echo "$prefix nothing to build: all was up to date ($((SECONDS - start)) s)"
else
  echo "$prefix built in $((SECONDS - start)) s ($(steps | cut -d/ -f2) steps)"
fi
