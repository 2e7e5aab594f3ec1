#!/usr/bin/env bash
# Builds Kelvane.dll into build/dist and says where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target Kelvane >/dev/null
echo "Kelvane.dll built: $(pwd)/build/dist/Kelvane.dll"
