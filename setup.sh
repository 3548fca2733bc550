#!/usr/bin/env bash
# Zel set-up for a fresh Debian machine.
#   ./setup.sh play   install what is missing, build everything, start the demo game
#   ./setup.sh test   install what is missing, build everything, run every test
#   ./setup.sh web    also build the demo for a web browser into build-web/site
#   ./setup.sh web serve   build it and serve it on http://localhost:8029/
#   ./setup.sh web test    build it and play it in headless Chromium
# Extra arguments after "play" go to zel (for example --mode 2 or --scale 3).
set -euo pipefail
cd "$(dirname "$0")"

action=${1:-play}
shift || true

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libpng-dev libfreetype-dev libfontconfig-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libfluidsynth-dev fluid-soundfont-gm libfltk1.3-dev libcdio-dev libtinyxml2-dev libsodium-dev nlohmann-json3-dev
  gettext libespeak-ng-dev clang-format clang-tidy libgtest-dev libbenchmark-dev fonts-wqy-zenhei xvfb xauth openbox xdotool desktop-file-utils appstream
)

# The browser build: Emscripten, Chromium for its test, and the source
# packages of the libraries it compiles (apt-get source needs dpkg-dev).
if [ "$action" = web ]; then
  packages+=(emscripten chromium python3-websocket dpkg-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=${ZEL_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 4)
# Warnings are errors in both, so that playing after testing rebuilds nothing.
cmake -S . -B "$build" -G Ninja -DZEL_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

case "$action" in
  play)
    exec "$build/bin/zel" --data "$build/demo/game" --disc "$build/demo/disc" "$@"
    ;;
  test)
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    ;;
  web)
    # apt-get source needs deb-src lines; they go in a file of their own.
    if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
      . /etc/os-release
      echo "Enabling Debian's source packages in /etc/apt/sources.list.d/zel-deb-src.sources"
      sudo=""
      [ "$(id -u)" -ne 0 ] && sudo="sudo"
      printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$VERSION_CODENAME" "$VERSION_CODENAME" | $sudo tee /etc/apt/sources.list.d/zel-deb-src.sources >/dev/null
      $sudo apt-get update -qq
    fi
    web=${ZEL_WEB_BUILD_DIR:-build-web}
    ZEL_WEB_JOBS=$jobs dist/web/build.sh "$build" "$web"
    case "${1:-}" in
      "") ;;
      serve)
        echo "Serving the demo on http://localhost:8029/ (Ctrl+C ends)"
        exec python3 -m http.server 8029 --bind 127.0.0.1 --directory "$web/site"
        ;;
      test)
        exec python3 dist/web/test_page.py --site "$web/site" --zel "$build/bin/zel" --game "$build/demo/game" \
          --disc "$build/demo/disc"
        ;;
      *)
        echo "usage: $0 web [serve|test]" >&2
        exit 2
        ;;
    esac
    ;;
  *)
    echo "usage: $0 play|test|web [serve|test]" >&2
    exit 2
    ;;
esac
