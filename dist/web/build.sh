#!/usr/bin/env bash
# The browser build: the libraries from Debian's sources (deps.sh), then the
# game and engine with emcc as one program, into WEB/site (index.html,
# zel.js, zel.wasm, zel.data). The demo game and disc come from the desktop
# build DESKTOP, which makes them.
#   dist/web/build.sh DESKTOP WEB
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
desktop=$(realpath -m "$1")
web=$(realpath -m "$2")
jobs=${ZEL_WEB_JOBS:-4}
export ZEL_WEB_JOBS=$jobs
# Debian keeps the JavaScript modules emcc runs (acorn) where a node that
# does not come from Debian does not look by itself.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs:/usr/lib/nodejs

"$source_dir/dist/web/deps.sh" "$web/deps"
emcmake cmake -S "$source_dir" -B "$web/zel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_WEB=ON -DZEL_WERROR=ON \
    -DZEL_WEB_DEPS="$web/deps" -DZEL_WEB_GAME="$desktop/demo/game" -DZEL_WEB_DISC="$desktop/demo/disc" >/dev/null
cmake --build "$web/zel" -j "$jobs"
mkdir -p "$web/site"
for file in zel.js zel.wasm zel.data; do
    cp -u "$web/zel/bin/$file" "$web/site/$file"
done
cp -u "$source_dir/dist/web/index.html" "$web/site/index.html"
echo "web: the page is in $web/site ($(du -sh "$web/site" | cut -f1))"
