#!/usr/bin/env bash
# Installs what is missing, runs each fuzz target for a bounded time (FOLIO_FUZZ_SECONDS, 60 by
# default; 0 leaves fuzzing out), then builds folio with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every unit and end-to-end test. FOLIO_DEBIAN_ROOTS
# ("trixie", or several codenames) adds one more test for each release named: the unit and
# end-to-end tests built and run inside a minimal root of that release (scripts/debian_root.sh).
# The whole output goes to build/test.log; the screen gets a line per stage, each failing test
# with its output, and ctest's closing summary.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FOLIO_FUZZ_SECONDS:-60}"
roots="${FOLIO_DEBIAN_ROOTS:-}"
mkdir -p build
full_log=build/test.log
stage_log=build/test-stage.log
echo "scripts/test.sh, $(date)" > "$full_log"
on_terminal=0
[ -t 1 ] && on_terminal=1

# A stage's title goes to the screen and the log, its output to the log and the stage's own
# file; lines matching SHOWN (an extended regular expression; none when empty) also reach the
# screen. When the stage fails, all its output but the build's progress lines is shown.
#   stage TITLE SHOWN COMMAND ...
stage() {
  local title=$1 shown=$2 started=$SECONDS
  shift 2
  echo "== $title" | tee -a "$full_log"
  set +e
  "$@" 2>&1 | tee "$stage_log" | tee -a "$full_log" | if [ -n "$shown" ]; then
    grep --line-buffered -E "$shown"; else cat > /dev/null; fi
  local status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    echo "== $title failed (exit $status); its output:"
    grep -v -E '^\[ *[0-9]+%\]' "$stage_log" || true
    echo "== The whole output is in $full_log"
    exit "$status"
  fi
  echo "   done in $((SECONDS - started)) s" | tee -a "$full_log"
}

echo "== Installing what is missing (scripts/deps.sh test)"
scripts/deps.sh test

if [ "$seconds" != 0 ]; then
  stage "Fuzzing: each target for $seconds s (FOLIO_FUZZ_SECONDS=0 leaves this out)" \
        '^(== fuzz_|fuzz_[a-z_]+: |installing|building the fuzz|no clang|crashes in|==[0-9]+==ERROR|SUMMARY)' \
        scripts/fuzz.sh "$seconds"
fi

stage "Building with AddressSanitizer and UBSan in build/test" "" \
      bash -c 'cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DFOLIO_SANITIZE=ON -DFOLIO_DEBIAN_ROOTS="$1" &&
               cmake --build build/test -j"$(nproc)"' build "$roots"

if [ -n "$roots" ]; then
  echo "== Running the tests; among them, one for each Debian root ($roots), which runs alone" \
       "and builds folio again inside it" | tee -a "$full_log"
else
  echo "== Running the tests" | tee -a "$full_log"
fi
status=0
ctest --test-dir build/test --output-on-failure -j"$(nproc)" 2>&1 | tee -a "$full_log" |
  awk -v terminal="$on_terminal" -f scripts/ctest_digest.awk || status=$?
echo "== The whole output is in $full_log"
exit "$status"
