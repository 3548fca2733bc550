#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, FreeType, libpng, zlib)
# with emcc from Debian's source packages into DEPS (lib/, include/,
# lib/pkgconfig/). Emscripten's own ports download from the internet; these
# come from the package registry like everything else. Each library is built
# once: its stamp file makes a second run do nothing.
#   dist/web/deps.sh DEPS
set -euo pipefail
deps=$(realpath -m "$1")
src=$deps/src
jobs=${ZEL_WEB_JOBS:-4}
mkdir -p "$src" "$deps/lib" "$deps/include"
export EM_PKG_CONFIG_PATH=$deps/lib/pkgconfig
export PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig

# The unpacked source of a Debian source package, with Debian's patches.
unpack() {
    local package=$1
    local dir
    dir=$(find "$src" -maxdepth 1 -type d -name "${package}-[0-9]*" | head -n 1)
    if [ -z "$dir" ]; then
        (cd "$src" && apt-get source -q "$package" >/dev/null)
        dir=$(find "$src" -maxdepth 1 -type d -name "${package}-[0-9]*" | head -n 1)
    fi
    echo "$dir"
}

# emcmake cmake, build, install: SOURCE NAME [cmake options...]
cmake_lib() {
    local source=$1 name=$2
    shift 2
    local stamp=$deps/.built-$name
    [ -e "$stamp" ] && return 0
    echo "web: building $name with emcc"
    emcmake cmake -S "$source" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_FIND_ROOT_PATH="$deps" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build-$name.log" 2>&1 ||
        { tail -n 30 "$deps/build-$name.log"; exit 1; }
    cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/build-$name.log" 2>&1 &&
        cmake --install "$deps/build/$name" >>"$deps/build-$name.log" 2>&1 ||
        { tail -n 30 "$deps/build-$name.log"; exit 1; }
    touch "$stamp"
}

# zlib's own configure script (Debian's source leaves out what its CMake
# file needs for Windows).
zlib_src=$(unpack zlib)
if [ ! -e "$deps/.built-zlib" ]; then
    echo "web: building zlib with emcc"
    (cd "$zlib_src" && emconfigure ./configure --static --prefix="$deps" && emmake make -j "$jobs" libz.a &&
        emmake make install) >"$deps/build-zlib.log" 2>&1 || { tail -n 30 "$deps/build-zlib.log"; exit 1; }
    touch "$deps/.built-zlib"
fi
png_src=$(unpack libpng1.6)
cmake_lib "$png_src" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$deps" -DZLIB_LIBRARY="$deps/lib/libz.a" -DZLIB_INCLUDE_DIR="$deps/include"
ft_src=$(unpack freetype)
# With the zlib above: its own copy would clash with it at the link.
cmake_lib "$ft_src" freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$deps/lib/libz.a" -DZLIB_INCLUDE_DIR="$deps/include"
sdl_src=$(unpack libsdl2)
# Configuring SDL2 runs emcc for every check: about ten minutes, once.
cmake_lib "$sdl_src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
