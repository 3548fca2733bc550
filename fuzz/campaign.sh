#!/usr/bin/env bash
# A fuzz campaign: builds every libFuzzer target with clang, AddressSanitizer
# and UBSan, runs each for the given time, as many at once as there are
# cores, and prints each target's executions and findings.
#
#   fuzz/campaign.sh SECONDS [TARGET...]      (TARGET: unpak, loader, ...)
#   fuzz/campaign.sh --folders COUNT [FIRST_SEED]
#
# The second form plays COUNT whole damaged copies of the demo's game folder
# end to end with the sanitized game (fuzz/damaged_folders.cpp); its
# findings land in BUILD/campaign/folders/findings/SEED.
#
# ZEL_FUZZ_JOBS sets how many run at once (default: every core), and
# ZEL_FUZZ_BUILD the build folder (default: build-fuzz). The inputs a run
# finds interesting are kept in BUILD/campaign/corpus/TARGET for the next
# run; findings land in BUILD/campaign/findings/TARGET and the run's output
# in BUILD/campaign/log/TARGET.txt. A finding that is fixed becomes a seed
# in fuzz/corpus/TARGET. The exit status is 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZEL_FUZZ_BUILD:-build-fuzz}
jobs=${ZEL_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 4)}
configure() {
  command -v clang++ >/dev/null || { echo "the campaign needs clang (apt-get install clang)" >&2; exit 2; }
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DZEL_FUZZ=ON -DZEL_BENCH=OFF -DZEL_DEMO=ON >/dev/null
  cmake --build "$build" --target fuzz -j "$jobs"
}

if [ "${1:-}" = --folders ]; then
  count=${2:-}
  if ! [[ "$count" =~ ^[0-9]+$ ]] || [ "$count" -eq 0 ]; then
    echo "usage: fuzz/campaign.sh --folders COUNT [FIRST_SEED]" >&2
    exit 2
  fi
  configure
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  exec "$build/fuzz-bin/zel_damaged_folders" "$build/demo/game" "$build/fuzz-bin/zel" "$build/campaign/folders" \
    "$count" "${3:-1}" "$jobs"
fi

seconds=${1:-}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: fuzz/campaign.sh SECONDS [TARGET...]" >&2
  exit 2
fi
shift

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do
    name=$(basename "$f" .cpp)
    targets+=("${name#fuzz_}")
  done
fi
for t in "${targets[@]}"; do
  [ -f "fuzz/fuzz_$t.cpp" ] || { echo "no fuzz target '$t' (fuzz/fuzz_$t.cpp)" >&2; exit 2; }
done

configure

out="$build/campaign"
mkdir -p "$out/log"
# A quarantine of 64 MB rather than 256: freed memory is held back that long
# to catch a late use, but a larger one hands every input fresh pages, and
# their faults cost the file targets a quarter to a third of their time.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:quarantine_size_mb=64
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# -print_funcs=0: naming each newly reached function starts the symbolizer
# over the whole sanitized program, which took seconds of the target's core.
run_one() {
  local name=$1
  mkdir -p "$out/corpus/$name" "$out/findings/$name"
  "$build/fuzz-bin/fuzz_$name" "$out/corpus/$name" "fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 -print_funcs=0 \
    -artifact_prefix="$out/findings/$name/" >"$out/log/$name.txt" 2>&1 || true
}

echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$t" &
  running=$((running + 1))
done
wait

found=0
printf '%-16s %14s %10s %9s\n' target executions exec/s findings
for t in "${targets[@]}"; do
  log="$out/log/$t.txt"
  execs=$(grep -a 'stat::number_of_executed_units' "$log" | awk '{print $2}' | tail -1)
  rate=$(grep -a 'stat::average_exec_per_sec' "$log" | awk '{print $2}' | tail -1)
  [ -n "$execs" ] || execs=$(grep -ao '^#[0-9]*' "$log" | tail -1 | tr -d '#')
  files=$(find "$out/findings/$t" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | sort)
  n=0
  [ -z "$files" ] || n=$(printf '%s\n' "$files" | wc -l)
  printf '%-16s %14s %10s %9s\n' "$t" "${execs:-?}" "${rate:-?}" "$n"
  if [ "$n" -gt 0 ]; then
    found=1
    printf '    %s\n' $files
  fi
done
exit "$found"
