#!/usr/bin/env bash
# Builds and runs every benchmark once, one after the other under one Wine, and keeps what they print in
# build/bench-results.txt: the figures of bench/README.md's table come from one such run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
echo "bench: building everything (its output: build/build.log)"
bash scripts/build.sh build/build.log "bench: "
out=build/bench-results.txt
# The benchmarks and the demo share one Wine prefix (build/wine-tools), one run at a time: each stops it at its end.
wine_sh=$(pwd)/scripts/wine.sh
state=$(pwd)/build/wine-tools
exec 9>"$state.lock"
flock -n 9 || { echo "bench: waiting for the demo to finish with Wine"; flock 9; }
trap 'bash "$wine_sh" stop "$state" >/dev/null 2>&1 || true' EXIT
bash "$wine_sh" start "$state" >/dev/null
{
  echo "benchmarks of $(git rev-parse --short HEAD) on $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors"
  # The overlay's benchmark plays in the stand-in game: it runs beside the game's modules.
  for exe in build/bench/bench_*.exe build/standin/x64/bench_health_bars_bench.exe; do
    echo
    echo "==== $(basename "$exe" .exe)"
    args=()
    # This one loads the stand-in's Engine.dll from the folder it is given.
    [ "$(basename "$exe")" = bench_host_globals_bench.exe ] && args=("$(pwd)/build/standin/x64")
    (cd "$(dirname "$exe")" && bash "$wine_sh" run "$state" "./$(basename "$exe")" "${args[@]}") 2>&1 ||
      echo "(ended with status $?)"
  done
} | tee "$out"
echo "bench: the figures are in $out"
