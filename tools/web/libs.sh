#!/usr/bin/env bash
# The web version's C libraries (SDL2, SDL2_mixer, Bullet, SQLite), built once with Emscripten from
# Debian's own sources at pinned versions, into a cache outside the clone that every later build
# and every clone on the machine reuses. Sourced by tools/web/build.sh.

GOALRUSH_WEB_SDL2=2.26.5+dfsg-1
GOALRUSH_WEB_MIXER=2.6.2+dfsg-2
GOALRUSH_WEB_BULLET=3.24+dfsg-2
GOALRUSH_WEB_SQLITE=3.40.1-2+deb12u2
# Raised whenever the flags below change, so an old build is never taken for a new one.
GOALRUSH_WEB_RECIPE=1

goalrush_web_cache_root() {
  echo "${XDG_CACHE_HOME:-$HOME/.cache}/goalrush/web"
}

# One folder per library, named after everything that decides its contents.
goalrush_web_prefix() {
  local lib=$1 version=$2 emver
  emver=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"' || echo unknown)
  echo "$(goalrush_web_cache_root)/$lib-$version-em$emver-r$GOALRUSH_WEB_RECIPE"
}

# apt-get source needs deb-src entries; a fresh machine has only deb ones. Adds a twin of each deb
# entry in a file of our own, so the system's files stay as they were.
goalrush_web_ensure_deb_src() {
  apt-cache showsrc libsdl2 2>/dev/null | grep -q "^Version: " && return 0
  local list=/etc/apt/sources.list.d/goalrush-deb-src.sources
  if [ "$(id -u)" -ne 0 ]; then
    echo "the web build needs Debian's source packages: add deb-src twins of apt's deb entries and run" >&2
    echo "  apt-get update as root (tools/web/build.sh does both when it runs as root)" >&2
    return 1
  fi
  {
    # deb822 files: every stanza whose Types holds deb, with Types set to deb-src.
    for file in /etc/apt/sources.list.d/*.sources; do
      [ -f "$file" ] && [ "$file" != "$list" ] || continue
      awk 'BEGIN { RS = ""; ORS = "\n\n" }
                 /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t\n]|$)/ {
                     sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file"
    done
    # One-line lists.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$file" ] || continue
      awk '$1 == "deb" {
                     i = 2; opts = ""
                     if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                     printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
                     for (j = i + 2; j <= NF; j++) printf " %s", $j
                     printf "\n\n" }' "$file"
    done
  } >"$list"
  echo "added deb-src entries in $list" >&2
  apt-get update -qq || return 1
  apt-cache showsrc libsdl2 2>/dev/null | grep -q "^Version: " || {
    echo "apt offers no source packages even with deb-src entries in $list" >&2
    return 1
  }
}

# Debian's archive keeps only the newest build of each package: after a point release the pinned
# version is gone. Rather than leave every fresh machine unable to build, take the newest version
# the archive offers (its cache folder is named after it) and say so, so the pin can be moved.
goalrush_web_resolve_versions() {
  local pair var package offered
  for pair in GOALRUSH_WEB_SDL2:libsdl2 GOALRUSH_WEB_MIXER:libsdl2-mixer GOALRUSH_WEB_BULLET:bullet \
    GOALRUSH_WEB_SQLITE:sqlite3; do
    var=${pair%%:*}
    package=${pair#*:}
    apt-cache showsrc "$package" 2>/dev/null | grep -qx "Version: ${!var}" && continue
    offered=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1)
    if [ -z "$offered" ]; then
      echo "Debian's archive offers no source of $package" >&2
      return 1
    fi
    echo "warning: Debian's archive no longer offers $package ${!var}; building $offered instead" \
      "(move the pin in tools/web/libs.sh)" >&2
    printf -v "$var" '%s' "$offered"
  done
}

# Fetches and unpacks one pinned source package into the current folder.
goalrush_web_source() {
  local package=$1 version=$2
  apt-get source -qq "$package=$version" >/dev/null 2>apt-source.log || {
    cat apt-source.log >&2
    echo "cannot fetch the source of $package $version" >&2
    return 1
  }
}

# Builds `lib` with `recipe` (a function taking the source folder and the prefix) unless its cache
# folder `key` is complete. A half-done build never counts: the folder is moved into place at the end.
goalrush_web_build_lib() {
  local lib=$1 package=$2 version=$3 key=$4 recipe=$5 prefix work
  prefix=$(goalrush_web_prefix "$lib" "$key")
  [ -f "$prefix/.complete" ] && return 0
  goalrush_web_ensure_deb_src || return 1
  echo "building $lib $version for the web (once; cached in $prefix)" >&2
  mkdir -p "$(goalrush_web_cache_root)"
  work=$(mktemp -d "$(goalrush_web_cache_root)/build-$lib.XXXXXX")
  (
    set -e
    cd "$work"
    goalrush_web_source "$package" "$version"
    # apt-get source unpacks into <package>-<upstream version>.
    local source="$work/$package-${version%-*}"
    mkdir out
    "$recipe" "$source" "$work/prefix" >build.log 2>&1 || {
      tail -n 30 build.log >&2
      exit 1
    }
    touch "$work/prefix/.complete"
    rm -rf "$prefix"
    mv "$work/prefix" "$prefix"
  )
  local status=$?
  rm -rf "$work"
  [ $status -eq 0 ] || echo "building $lib for the web failed" >&2
  return $status
}

goalrush_web_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  [ "$n" -gt 8 ] && n=8
  echo "$n"
}

goalrush_web_recipe_sdl2() {
  local src=$1 prefix=$2
  # Only the audio path is used (the window, the canvas and input are our own on html5.h).
  emcmake cmake -S "$src" -B out -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF \
    -DSDL_POWER=OFF -DSDL_PTHREADS=OFF -DCMAKE_INSTALL_PREFIX="$prefix"
  make -C out -j"$(goalrush_web_jobs)" install
}

goalrush_web_recipe_mixer() {
  local src=$1 prefix=$2 sdl
  sdl=$(goalrush_web_prefix sdl2 "$GOALRUSH_WEB_SDL2")
  # The engine decodes WAV and Ogg itself and hands SDL_mixer raw samples: no codec is needed.
  emcmake cmake -S "$src" -B out -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=OFF -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$sdl/lib/cmake/SDL2" \
    -DCMAKE_PREFIX_PATH="$sdl" -DCMAKE_FIND_ROOT_PATH="$sdl" -DCMAKE_INSTALL_PREFIX="$prefix"
  make -C out -j"$(goalrush_web_jobs)" install
}

goalrush_web_recipe_bullet() {
  local src=$1 prefix=$2 dir
  emcmake cmake -S "$src" -B out -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  make -C out -j"$(goalrush_web_jobs)" BulletDynamics BulletCollision LinearMath
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  find out -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' |
    xargs -I{} cp {} "$prefix/lib/"
  # The headers as Debian installs them (include/bullet/...), which the engine's includes expect.
  cp "$src"/src/*.h "$prefix/include/bullet/"
  for dir in LinearMath BulletCollision BulletDynamics; do
    (cd "$src/src" && find "$dir" -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  done
}

goalrush_web_recipe_sqlite() {
  local src=$1 prefix=$2
  # Debian ships the full tree: the amalgamation is made natively first (needs tclsh).
  (cd out && "$src/configure" --disable-tcl >/dev/null && make sqlite3.c)
  mkdir -p "$prefix/lib" "$prefix/include"
  # One thread, no extensions and no write-ahead log: the browser's file system has no shared
  # memory for the log's index, and a rollback journal is as safe there.
  emcc -O2 -c out/sqlite3.c -o out/sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE
  emar rcs "$prefix/lib/libsqlite3.a" out/sqlite3.o
  cp out/sqlite3.h "$prefix/include/"
}

# Builds whatever is missing; prints nothing on a warm cache. SQLite's one big source file keeps a
# single core busy for most of its build, so it is built beside the other three.
goalrush_web_ensure_libs() {
  export NODE_PATH=/usr/share/nodejs
  goalrush_web_ensure_deb_src_if_needed || return 1
  goalrush_web_build_lib sqlite sqlite3 "$GOALRUSH_WEB_SQLITE" "$GOALRUSH_WEB_SQLITE" \
    goalrush_web_recipe_sqlite &
  local sqlite=$! status=0
  goalrush_web_build_lib sdl2 libsdl2 "$GOALRUSH_WEB_SDL2" "$GOALRUSH_WEB_SDL2" goalrush_web_recipe_sdl2 &&
    goalrush_web_build_lib sdl2-mixer libsdl2-mixer "$GOALRUSH_WEB_MIXER" \
      "$GOALRUSH_WEB_MIXER-sdl2-$GOALRUSH_WEB_SDL2" goalrush_web_recipe_mixer &&
    goalrush_web_build_lib bullet bullet "$GOALRUSH_WEB_BULLET" "$GOALRUSH_WEB_BULLET" \
      goalrush_web_recipe_bullet || status=1
  wait "$sqlite" || status=1
  return $status
}

# The deb-src entries are added once, before the builds run side by side.
goalrush_web_ensure_deb_src_if_needed() {
  local lib key
  for lib in sdl2:$GOALRUSH_WEB_SDL2 sdl2-mixer:$GOALRUSH_WEB_MIXER-sdl2-$GOALRUSH_WEB_SDL2 \
    bullet:$GOALRUSH_WEB_BULLET sqlite:$GOALRUSH_WEB_SQLITE; do
    key=${lib#*:}
    [ -f "$(goalrush_web_prefix "${lib%%:*}" "$key")/.complete" ] || {
      goalrush_web_ensure_deb_src && goalrush_web_resolve_versions
      return
    }
  done
}
