#!/usr/bin/env bash
# The demo: builds Kelvane.dll and the stand-in game, lays out a game folder (x64/ with the
# game's modules, Kelvane.dll beside it) and runs Ashvale.exe with Kelvane loaded as the
# outside loader would, showing what Kelvane reports at start-up and what it does in frames.
# Each stage prints one line; the output of each is kept in build/demo-logs/, and the tail of
# a failing stage's output is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
logs=build/demo-logs
mkdir -p "$logs"

# stage NAME "what it does" COMMAND...
stage() {
  local name=$1 what=$2; shift 2
  local log=$logs/$name.log start=$SECONDS rc=0
  printf 'demo: %s ... ' "$what"
  "$@" >"$log" 2>&1 </dev/null || rc=$?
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
echo "demo: running the game in $root"
echo
cd "$root"
rc=0
bash "$wine_sh" run "$state" x64/Ashvale.exe --demo --startup-log=../demo-logs/startup.log || rc=$?
if [ "$rc" -ne 0 ]; then
  echo
  echo "demo: the game ended with status $rc"
else
  echo
  echo "demo: Kelvane's start-up lines, each search with the addresses it found: build/demo-logs/startup.log"
  [ -f kelvane-overlay.png ] && echo "demo: the picture of the overlay: $(pwd)/kelvane-overlay.png"
  [ -f kelvane-settings.png ] && echo "demo: the picture of the settings window: $(pwd)/kelvane-settings.png"
fi
exit "$rc"
