#!/usr/bin/env bash
# The demo: builds Kelvane.dll and the stand-in game, lays out a game folder (x64/ with the
# game's modules, Kelvane.dll beside it) and runs Ashvale.exe with Kelvane loaded as the
# outside loader would, telling in a player's words what Kelvane found at start-up and what it
# does in a session of play. Each stage prints a line (a longer one says every 5 s what it is
# at); the output of each is kept in build/demo-logs/, and the tail of a failing stage's output
# is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
logs=build/demo-logs
mkdir -p "$logs"

# stage NAME "what it does" COMMAND...: one line for a short stage; a longer one says every 5 s what it is at (the
# last line of its output), then how long it took.
stage() {
  local name=$1 what=$2; shift 2
  local log=$logs/$name.log start=$SECONDS rc=0 told=0
  printf 'demo: %s ... ' "$what"
  "$@" >"$log" 2>&1 </dev/null &
  local pid=$!
  # A command run in the background does not get the terminal's interrupt: pass it on.
  trap 'kill -TERM "$pid" 2>/dev/null; exit 130' INT TERM
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    if [ $((SECONDS - start - told)) -ge 5 ] && kill -0 "$pid" 2>/dev/null; then
      [ "$told" -gt 0 ] || echo
      told=$((SECONDS - start))
      local said
      said=$(tail -n 1 "$log" | tr -d '\r' | cut -c1-100)
      echo "demo:   $told s; it last said: ${said:-nothing yet}"
    fi
  done
  wait "$pid" || rc=$?
  trap - INT TERM
  [ "$told" -gt 0 ] && printf 'demo:   '
  if [ "$rc" -ne 0 ]; then
    echo "failed (status $rc)"
    echo "---- the last lines of $log ----"
    tail -n 40 "$log"
    exit "$rc"
  fi
  echo "done ($((SECONDS - start)) s)"
}

stage setup "checking the tools (the first time, installs them with apt-get: minutes)" bash scripts/setup.sh
stage configure "configuring the build (build/)" cmake --preset default
echo "demo: building Kelvane.dll and the stand-in game (the first time: several minutes; its output: $logs/build.log)"
bash scripts/build.sh "$logs/build.log" "demo:  " --target Kelvane Ashvale lua51
echo "demo: Kelvane.dll, as a player installs it: build/dist/Kelvane.dll ($(du -k build/dist/Kelvane.dll | cut -f1) KB)"

root=build/demo-root
x64=build/standin/x64
rm -rf "$root"; mkdir -p "$root/x64"
cp "$x64/Ashvale.exe" "$x64/Game.dll" "$x64/Engine.dll" "$x64/ashcrt.dll" "$x64/lua51.dll" "$root/x64/"
cp build/dist/Kelvane.dll "$root/"
if [ -d build/dist/_KelvaneData ]; then cp -r build/dist/_KelvaneData "$root/"; fi

# The demo and the benchmarks share one Wine prefix (build/wine-tools), one run at a time: each stops it at its end.
wine_sh=$(pwd)/scripts/wine.sh
state=$(pwd)/build/wine-tools
exec 9>"$state.lock"
flock -n 9 || { echo "demo: waiting for the benchmarks to finish with Wine"; flock 9; }
trap 'bash "$wine_sh" stop "$state" >/dev/null 2>&1 || true' EXIT
stage wine "starting Wine and a display (the first time, Wine makes its prefix: half a minute)" \
  bash "$wine_sh" start "$state"
echo "demo: running the game in $root, where it keeps its pictures (every line Kelvane writes as it starts, each"
echo "demo: search with the addresses it found, goes to $logs/startup.log)"
echo
cd "$root"
# Status 1: the session's last line said what did not go as it should, and Wine's word on the status would only
# repeat it; any other status, the game did not get that far.
set +e
bash "$wine_sh" run "$state" x64/Ashvale.exe --demo --startup-log=../demo-logs/startup.log 2>&1 |
  grep --line-buffered -v '^wine.sh: wine x64/Ashvale.exe ended with status 1$'
rc=${PIPESTATUS[0]}
set -e
if [ "$rc" -gt 1 ]; then
  echo
  echo "demo: the game ended with status $rc before the end of its session"
fi
exit "$rc"
