#!/usr/bin/env bash
# Installs what building and testing Kelvane needs on a Debian machine; quiet and quick when all is there.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix   # the Windows x64 compiler (posix thread model)
  binutils-mingw-w64-x86-64
  wine64                       # runs the DLL, the tests and the stand-in game
  fonts-wine                   # Wine's own fonts: Marlett draws the windows' close boxes
  xvfb xauth                   # a display of the tests' own for windows and keys
  googletest                   # sources, built with the mingw compiler
  clang-14 llvm-14             # the stand-in's MSVC-ABI stubs and their export lists
  libxbyak-dev                 # code generation in the hooking tests
  cmake ninja-build
  binutils                     # objdump, the decoder's oracle
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
