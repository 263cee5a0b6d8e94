#!/usr/bin/env bash
# Installs the Debian packages the build and the suite need, once; sourced by ./run and ./test.
# As root it runs apt-get itself; otherwise it prints the one line to run and stops.
GOALRUSH_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libbullet-dev libsqlite3-dev libcurl4-openssl-dev
  nlohmann-json3-dev libglm-dev libepoxy-dev libstb-dev libtinygltf-dev
  libegl-dev libgles-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core clang-format
)

goalrush_missing_packages() {
  local pkg missing=()
  # Node.js runs the glTF validator; a machine may already have it from another source with npm inside.
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  for pkg in "${GOALRUSH_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  echo "${missing[@]}"
}

goalrush_ensure_packages() {
  goalrush_apt_install $(goalrush_missing_packages)
}

# Installs the named packages (none: nothing to do). Without root, prints the line to run and fails.
goalrush_apt_install() {
  local missing="$*"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "goalrush needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y $missing" >&2
    return 1
  fi
  echo "installing: $missing" >&2
  # A fresh machine's package lists may be stale or empty: refresh them once first.
  if [ -z "${GOALRUSH_APT_UPDATED:-}" ]; then
    apt-get update -qq || return 1
    GOALRUSH_APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ${GOALRUSH_APT_OPTIONS:-} $missing >/dev/null || return 1
}

goalrush_build() {
  local preset=$1
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null || return 1
  fi
  cmake --build --preset "$preset" -- -k 0 || return 1
}

# The glTF validator (an npm package, pinned by its lock file) for the content checks.
goalrush_ensure_validator() {
  local dir=tools/contentgen/validator
  [ -d "$dir/node_modules/gltf-validator" ] && return 0
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) || {
    echo "could not install the glTF validator (npm ci in $dir)" >&2
    return 1
  }
}
