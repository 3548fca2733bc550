#!/usr/bin/env bash
# Zel set-up for a fresh Debian machine.
#   ./setup.sh play   install what is missing, build everything, start the demo game
#   ./setup.sh test   install what is missing, build everything, run every test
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
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
