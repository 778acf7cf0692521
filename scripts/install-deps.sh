#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, only those missing.
#   --web   also what the browser build and its tests need
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libfribidi-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  clang
  fonts-noto-core fonts-noto-color-emoji
)
if [ "${1:-}" = "--web" ]; then
  # emscripten and the tools that build the libraries from Debian's sources (dpkg-source, tclsh
  # for SQLite's amalgamation); fonttools cuts the fonts down; chromium and
  # npm run the page's tests.
  packages=(cmake pkg-config emscripten dpkg-dev tcl make
    fonttools fonts-noto-core fonts-noto-color-emoji chromium sqlite3)
  # A machine may have node and npm from elsewhere; Debian's npm would fight that install.
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
run() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
export DEBIAN_FRONTEND=noninteractive
run apt-get update -q
run apt-get install -y -q --no-install-recommends "${missing[@]}"
