#!/usr/bin/env bash
# Builds everything and runs every test under Wine. This is the README's test command and what CI runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
echo "test: building everything (the first time: several minutes; its output: build/build.log)"
bash scripts/build.sh build/build.log "test:  "
ctest --preset default "$@"
