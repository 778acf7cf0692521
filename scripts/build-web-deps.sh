#!/usr/bin/env bash
# Builds the C libraries of the web build as static WebAssembly libraries, from Debian's source
# packages, into a cache folder outside the checkout. A later run with the same recipe reuses it.
#   scripts/build-web-deps.sh          prints nothing but the prefix when the cache is current
# BEXANI_WEB_CACHE picks the cache folder (default /var/cache/bexani-web, or ~/.cache/bexani-web
# when that is not writable).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${BEXANI_WEB_CACHE:-}" ]; then
  if mkdir -p /var/cache/bexani-web 2>/dev/null && [ -w /var/cache/bexani-web ]; then
    BEXANI_WEB_CACHE=/var/cache/bexani-web
  else
    BEXANI_WEB_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/bexani-web
  fi
fi
cache=$BEXANI_WEB_CACHE
mkdir -p "$cache"

# Source packages of Debian 12, pinned so every machine builds the same libraries.
sources=(
  zlib=1:1.2.13.dfsg-1
  libpng1.6=1.6.39-2+deb12u5
  freetype=2.12.1+dfsg-5+deb12u4
  harfbuzz=6.0.0+dfsg-3
  fribidi=1.0.8-2.1
  sqlite3=3.40.1-2+deb12u2
  libsdl2=2.26.5+dfsg-1
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
)

# The recipe's fingerprint: this script and the compiler. A change rebuilds everything.
stamp_value=$({ cat "$0"; emcc --version | head -1; } | sha256sum | cut -c1-16)
prefix=$cache/prefix-$stamp_value
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "web deps: $*" >&2; }
jobs=${JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig

# Fetch: a private deb-src list and private apt state, used for this fetch only, so the machine's
# own apt set-up is never touched and no root is needed.
fetch() {
  local apt=$cache/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$cache/src"
  echo 'deb-src http://deb.debian.org/debian bookworm main' >"$apt/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o Dir::State::status=/var/lib/dpkg/status)
  [ "$(id -u)" -eq 0 ] && opts+=(-o APT::Sandbox::User=root)
  local missing=()
  for s in "${sources[@]}"; do
    local name=${s%%=*} version=${s#*=}
    version=${version#*:}
    ls "$cache/src/${name}_${version}.dsc" >/dev/null 2>&1 || missing+=("$s")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "fetching source packages: ${missing[*]}"
  apt-get -q "${opts[@]}" update >&2
  (cd "$cache/src" && apt-get -q "${opts[@]}" source --download-only "${missing[@]}" >&2)
  rm -rf "$apt"
}

# Unpacks one source package (Debian's patches applied) into the build folder, prints its path.
unpack() {
  local name=$1 s
  for s in "${sources[@]}"; do
    [ "${s%%=*}" = "$name" ] || continue
    local version=${s#*=}
    version=${version#*:}
    local dir=$build/$name
    rm -rf "$dir"
    dpkg-source --no-check -x "$cache/src/${name}_${version}.dsc" "$dir" >/dev/null 2>&1
    echo "$dir"
    return 0
  done
  return 1
}

cflags="-O2 -fPIC"
cmake_common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_C_FLAGS="$cflags")

build_zlib() {
  local dir
  dir=$(unpack zlib)
  (cd "$dir" && CFLAGS="$cflags" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install) >&2
}

build_libpng() {
  local dir
  dir=$(unpack libpng1.6)
  emcmake cmake -S "$dir" -B "$dir/b" "${cmake_common[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY= >&2
  cmake --build "$dir/b" -j "$jobs" >&2
  cmake --install "$dir/b" >&2
}

build_freetype() {
  local dir
  dir=$(unpack freetype)
  emcmake cmake -S "$dir" -B "$dir/b" "${cmake_common[@]}" -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_REQUIRE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >&2
  cmake --build "$dir/b" -j "$jobs" >&2
  cmake --install "$dir/b" >&2
}

# HarfBuzz's single-file build: one translation unit, FreeType glue included.
build_harfbuzz() {
  local dir
  dir=$(unpack harfbuzz)
  (cd "$dir/src" &&
    em++ -O2 -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -DHB_NO_MT \
      -I"$prefix/include/freetype2" -c harfbuzz.cc -o harfbuzz.o &&
    emar rcs "$prefix/lib/libharfbuzz.a" harfbuzz.o) >&2
  mkdir -p "$prefix/include/harfbuzz"
  cp "$dir"/src/hb.h "$dir"/src/hb-*.h "$prefix/include/harfbuzz/"
}

# fribidi's old config.sub does not know wasm32-unknown-emscripten.
build_fribidi() {
  local dir
  dir=$(unpack fribidi)
  (cd "$dir" && CFLAGS="$cflags" emconfigure ./configure --host=wasm32-unknown-linux \
    --prefix="$prefix" --disable-shared --enable-static --disable-docs &&
    emmake make -j "$jobs" -C lib && emmake make -C lib install &&
    emmake make install-pkgconfigDATA) >&2
}

# The amalgamation is generated with the host compiler and tclsh, then compiled for the web.
build_sqlite() {
  local dir
  dir=$(unpack sqlite3)
  (cd "$dir" && ./configure --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h >/dev/null &&
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
      -c sqlite3.c -o sqlite3.o &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/") >&2
}

build_sdl2() {
  local dir
  dir=$(unpack libsdl2)
  emcmake cmake -S "$dir" -B "$dir/b" "${cmake_common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >&2
  cmake --build "$dir/b" -j "$jobs" >&2
  cmake --install "$dir/b" >&2
}

# SDL_ttf is one file; HarfBuzz shapes with script and direction like the desktop build.
build_sdl2_ttf() {
  local dir
  dir=$(unpack libsdl2-ttf)
  (cd "$dir" && emcc -O2 -DTTF_USE_HARFBUZZ=1 -I"$prefix/include/SDL2" \
    -I"$prefix/include/freetype2" -I"$prefix/include/harfbuzz" -c SDL_ttf.c -o SDL_ttf.o &&
    emar rcs "$prefix/lib/libSDL2_ttf.a" SDL_ttf.o && cp SDL_ttf.h "$prefix/include/SDL2/") >&2
}

# The game synthesises its sounds: the mixer without any music decoder.
build_sdl2_mixer() {
  local dir
  dir=$(unpack libsdl2-mixer)
  (cd "$dir" && mkdir -p o &&
    for f in src/*.c src/codecs/*.c; do
      emcc -O2 -Iinclude -Isrc -Isrc/codecs -I"$prefix/include/SDL2" -c "$f" -o "o/$(basename "$f" .c).o" || exit 1
    done &&
    emar rcs "$prefix/lib/libSDL2_mixer.a" o/*.o && cp include/SDL_mixer.h "$prefix/include/SDL2/") >&2
}

fetch
build=$cache/build
rm -rf "$build" "$prefix"
mkdir -p "$build" "$prefix/lib" "$prefix/include"
start=$SECONDS
for step in zlib libpng freetype harfbuzz fribidi sqlite sdl2 sdl2_ttf sdl2_mixer; do
  t=$SECONDS
  log "building $step"
  "build_$step"
  log "$step took $((SECONDS - t)) s"
done
# nlohmann/json is header-only: the web build takes Debian's copy.
cp -r /usr/include/nlohmann "$prefix/include/"
rm -rf "$build"
# Older recipes' prefixes are of no further use.
for old in "$cache"/prefix-*; do [ "$old" = "$prefix" ] || rm -rf "$old"; done
touch "$prefix/.complete"
log "all libraries built in $((SECONDS - start)) s into $prefix"
echo "$prefix"
