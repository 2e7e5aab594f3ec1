#!/usr/bin/env bash
# The hooking layer on real MSVC-built x64 code: fetches two packages of the npm registry (7za.exe of 7zip-bin, the
# Windows x64 addon of @serialport/bindings-cpp), plans a hook on every function start that their .pdata lists (no
# write) and prints functions, accepted and refused by reason. Not one of the tests: it needs the registry.
#   bash bench/hook_survey.sh [--list] [REV]
# --list prints every refused function too. With REV (a commit, such as main), the layer of that commit is surveyed
# in the same run, before the working tree's: a change of the layer shows its figures before and after.
set -euo pipefail
cd "$(dirname "$0")/.."
list=(); rev=""
for arg in "$@"; do
  if [ "$arg" = --list ]; then list=(--list); else rev=$arg; fi
done
command -v npm >/dev/null || { echo "hook_survey: npm is needed (apt-get install npm)" >&2; exit 1; }
bash scripts/setup.sh

out=$(pwd)/build/hook-survey
mkdir -p "$out/images"
# Pinned versions, so that the figures of bench/README.md can be had again.
fetch() {  # package@version, path inside the package, name to keep it under
  [ -f "$out/images/$3" ] && return
  local tgz
  tgz=$(cd "$out" && npm pack --silent "$1" | tail -1)
  tar -xzf "$out/$tgz" -C "$out" "package/$2"
  mv "$out/package/$2" "$out/images/$3"
  rm -rf "$out/package" "$out/$tgz"
}
fetch 7zip-bin@5.2.0 win/x64/7za.exe 7za.exe
fetch @serialport/bindings-cpp@13.0.1 prebuilds/win32-x64/@serialport+bindings-cpp.node serialport-bindings-cpp.node

# The survey program, built against the hooking layer of a source tree.
build() {  # source tree, program
  x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -DWIN32_LEAN_AND_MEAN -DNOMINMAX -DUNICODE -D_UNICODE \
    -D_WIN32_WINNT=0x0A00 -I"$1/src" bench/tools/hook_survey.cpp "$1"/src/hooking/*.cpp -o "$2"
}
if [ -n "$rev" ]; then
  rm -rf "$out/rev" && mkdir -p "$out/rev"
  git archive "$rev" src/hooking | tar -x -C "$out/rev"
  build "$out/rev" "$out/hook_survey_rev.exe"
fi
build . "$out/hook_survey.exe"

wine_sh=$(pwd)/scripts/wine.sh
state=$(pwd)/build/wine-survey
trap 'bash "$wine_sh" stop "$state" >/dev/null 2>&1 || true' EXIT
bash "$wine_sh" start "$state" >/dev/null
cd "$out/images"
if [ -n "$rev" ]; then
  echo "== the hooking layer of $(git rev-parse --short "$rev")"
  bash "$wine_sh" run "$state" ../hook_survey_rev.exe "${list[@]}" 7za.exe serialport-bindings-cpp.node
  echo
fi
changed=$(git diff --quiet HEAD -- src/hooking || echo ', changed')
echo "== the hooking layer of the working tree ($(git rev-parse --short HEAD)$changed)"
bash "$wine_sh" run "$state" ../hook_survey.exe "${list[@]}" 7za.exe serialport-bindings-cpp.node
