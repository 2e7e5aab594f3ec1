#!/usr/bin/env bash
# The demo: builds Kelvane.dll and the stand-in game, lays out a game folder (x64/ with the
# game's modules, Kelvane.dll beside it) and runs Ashvale.exe with Kelvane loaded as the
# outside loader would, showing what Kelvane reports at start-up.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target Kelvane Ashvale >/dev/null
echo "Kelvane.dll built: $(pwd)/build/dist/Kelvane.dll"

root=build/demo-root
x64=build/standin/x64
rm -rf "$root"; mkdir -p "$root/x64"
cp "$x64/Ashvale.exe" "$x64/Game.dll" "$x64/Engine.dll" "$x64/ashcrt.dll" "$root/x64/"
cp build/dist/Kelvane.dll "$root/"
if [ -d build/dist/_KelvaneData ]; then cp -r build/dist/_KelvaneData "$root/"; fi

wine_sh=$(pwd)/scripts/wine.sh
state=$(pwd)/build/wine-demo
trap 'bash "$wine_sh" stop "$state" >/dev/null 2>&1 || true' EXIT
bash "$wine_sh" start "$state" >/dev/null
cd "$root"
bash "$wine_sh" run "$state" x64/Ashvale.exe --demo
