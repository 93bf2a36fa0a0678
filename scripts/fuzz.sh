#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UBSan in build/fuzz,
# runs each once over its corpus in tests/fuzz/corpus (the regression run), then fuzzes each
# for a bounded time and reports executions and time per target.
#   scripts/fuzz.sh [SECONDS]     (default 60 seconds a target)
# New inputs found go to build/fuzz/found/<target>, crash files to build/fuzz/crashes/<target>;
# the repo's corpus grows only by hand. Exits non-zero when any run crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/deps.sh
missing=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

build=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFOLIO_FUZZ=ON -DFOLIO_TESTS=OFF > /dev/null
cmake --build "$build" -j"$(nproc)" > /dev/null

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

echo "== regression run: every target once over its corpus"
ctest --test-dir "$build" -L fuzz --output-on-failure

# A whole reader file with a full directory of 250 records needs some 17,000 bytes.
max_len_for() {
  case "$1" in
    fuzz_reader | fuzz_inspect) echo 20000 ;;
    *) echo 4096 ;;
  esac
}

failed=()
report=()
for target in "$build"/tests/fuzz/fuzz_*; do
  name="$(basename "$target")"
  [ "$name" = fuzz_make_seeds ] && continue
  [ -x "$target" ] || continue
  found="$build/found/$name"
  crashes="$build/crashes/$name"
  log="$build/$name.log"
  mkdir -p "$found" "$crashes"
  echo "== $name: $seconds s"
  status=0
  # New inputs land in the first directory; the repo's corpus is only read.
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len_for "$name")" \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$found" "tests/fuzz/corpus/$name" > "$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  took="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)"
  corpus="$(sed -n 's/.*corp: \([0-9]*\)\/.*/\1/p' "$log" | tail -n 1)"
  line="$name: ${runs:-?} executions in ${took:-$seconds} s, corpus ${corpus:-?} inputs"
  if [ "$status" -ne 0 ]; then
    line="$line, CRASHED (exit $status): see $log and $crashes"
    failed+=("$name")
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 || true
  fi
  report+=("$line")
done

echo "== fuzzing figures"
printf '%s\n' "${report[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "crashes in: ${failed[*]}; make each crash file a regression file in tests/fuzz/corpus/<target>/regression-<what>"
  exit 1
fi
