#!/usr/bin/env bash
# A soak: the demo played headless for a great many world frames with keys
# drawn from a seed, by the game built with AddressSanitizer, UBSan and
# LeakSanitizer (the fuzz build's fuzz-bin/zel). The game's resident memory
# is read every 10,000 world frames and printed as a curve; the run fails
# on a sanitizer report or leak, on a script of the demo stopped by one of
# the interpreter's bounds, or when the last sample lies more than 5 % above
# the one at 100,000 frames.
#
#   fuzz/soak.sh [FRAMES] [SEED]        (default 1000000 frames, seed 1)
#
# The keys: twelve of the game's keys (arrows, Return, Escape, the menu
# keys), each tapped for ever at a period drawn from the seed, so that the
# party walks, searches, talks, fights and opens menus in a pattern that
# the seed fixes. The key script stops the game at every 10,000th frame
# (its `stop` event), where this script reads its memory and lets it go on.
# It is not part of CI's run: it takes hours (ZEL_FUZZ_BUILD as for
# fuzz/campaign.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-1000000}
seed=${2:-1}
if ! [[ "$frames" =~ ^[0-9]+$ && "$seed" =~ ^[0-9]+$ ]] || [ "$frames" -lt 10000 ]; then
  echo "usage: fuzz/soak.sh [FRAMES (10000 or more)] [SEED]" >&2
  exit 2
fi
build=${ZEL_FUZZ_BUILD:-build-fuzz}
jobs=${ZEL_FUZZ_JOBS:-4}
command -v clang++ >/dev/null || { echo "the soak needs clang (apt-get install clang)" >&2; exit 2; }
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DZEL_FUZZ=ON -DZEL_BENCH=OFF -DZEL_DEMO=ON >/dev/null
cmake --build "$build" --target zelfuzz_zel demo_game -j "$jobs" >/dev/null

out="$build/soak"
rm -rf "$out"
mkdir -p "$out/disc"
: >"$out/disc/1.avi"
cp -r "$build/demo/game" "$out/game"

# The keys, with their periods from the seed (awk's generator is fixed for
# a seed), then a stop every 10,000 frames and the end.
awk -v seed="$seed" -v frames="$frames" 'BEGIN {
  srand(seed)
  n = split("Up Down Left Right Return Return Escape E F W S Space", keys, " ")
  for (i = 1; i <= n; i++) printf "*%d tap %s\n", 11 + int(rand() * 300), keys[i]
  for (f = 10000; f <= frames; f += 10000) printf "f%d stop\n", f
  printf "f%d close\n", frames + 1
}' >"$out/keys.txt"

# A small quarantine: freed memory the sanitizer holds back (256 MB by
# default) would otherwise fill slowly and read as growth in the curve.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:quarantine_size_mb=4
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/fuzz-bin/zel" --headless --disc "$out/disc" --data "$out/game" --seed "$seed" \
  --keys "$out/keys.txt" --frames $((frames + 2)) 2>"$out/stderr.txt" >/dev/null &
pid=$!

echo "soak: $frames world frames, seed $seed (pid $pid); resident memory every 10,000 frames:"
printf '%10s %10s\n' frames rss_kb
sample=10000
at100k=""
last=""
while kill -0 "$pid" 2>/dev/null; do
  state=$(awk '/^State:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  if [ "$state" = T ]; then
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    printf '%10d %10d\n' "$sample" "$rss"
    [ "$sample" -eq 100000 ] && at100k=$rss
    last=$rss
    sample=$((sample + 10000))
    kill -CONT "$pid"
  fi
  sleep 0.2
done
status=0
wait "$pid" || status=$?

failed=0
if [ "$status" -ne 0 ]; then
  echo "soak: the game ended with status $status (see $out/stderr.txt)"
  failed=1
fi
if grep -aq -e 'Sanitizer' -e 'runtime error:' "$out/stderr.txt"; then
  echo "soak: a sanitizer report (see $out/stderr.txt)"
  failed=1
fi
if grep -aq 'zel: the script at address' "$out/stderr.txt"; then
  echo "soak: a script of the demo was stopped by a bound:"
  grep -a 'zel: the script at address' "$out/stderr.txt" | sort | uniq -c | head -20
  failed=1
fi
if [ -n "$at100k" ] && [ -n "$last" ]; then
  growth=$(awk -v a="$at100k" -v b="$last" 'BEGIN { printf "%.1f", 100 * (b - a) / a }')
  echo "soak: resident memory from 100,000 frames to the end: ${growth} %"
  if awk -v g="$growth" 'BEGIN { exit !(g > 5) }'; then
    echo "soak: memory grew more than 5 %"
    failed=1
  fi
fi
[ "$failed" -eq 0 ] && echo "soak: no finding"
exit "$failed"
