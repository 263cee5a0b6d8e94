#!/usr/bin/env bash
# Builds the web version into build/web/ (index.html, index.js, index.wasm, index.data); installs
# what is missing first. One optimised build: no tests, tools or benchmarks are compiled for the web.
# The C libraries are built once into a cache outside the clone (tools/web/libs.sh).
set -eu
cd "$(dirname "$0")/../.."
. tools/deps.sh
. tools/web/libs.sh

# Emscripten compiles, tcl makes SQLite's single-file source, dpkg-dev unpacks the Debian sources.
GOALRUSH_WEB_BUILD_PACKAGES=(emscripten tcl dpkg-dev cmake ninja-build fonts-dejavu-core
  nlohmann-json3-dev libglm-dev libstb-dev libtinygltf-dev)

goalrush_web_missing() {
  local pkg missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  echo "${missing[@]}"
}

GOALRUSH_APT_OPTIONS=--no-install-recommends goalrush_apt_install \
  $(goalrush_web_missing "${GOALRUSH_WEB_BUILD_PACKAGES[@]}")
goalrush_web_ensure_libs

libs="$(goalrush_web_prefix sdl2 "$GOALRUSH_WEB_SDL2")"
libs+=";$(goalrush_web_prefix sdl2-mixer "$GOALRUSH_WEB_MIXER-sdl2-$GOALRUSH_WEB_SDL2")"
libs+=";$(goalrush_web_prefix bullet "$GOALRUSH_WEB_BULLET")"
libs+=";$(goalrush_web_prefix sqlite "$GOALRUSH_WEB_SQLITE")"
export NODE_PATH=/usr/share/nodejs
if [ ! -f build/web/build.ninja ]; then
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release "-DGOALRUSH_WEB_LIBS=$libs" >/dev/null
fi
cmake --build build/web -- -j"$(goalrush_web_jobs)"
