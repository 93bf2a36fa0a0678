#!/usr/bin/env bash
# Installs what is missing, runs each fuzz target for a bounded time (FOLIO_FUZZ_SECONDS, 60 by
# default; 0 leaves fuzzing out), then builds folio with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every unit and end-to-end test. FOLIO_DEBIAN_ROOTS
# ("trixie", or several codenames) adds one more test for each release named: the unit and
# end-to-end tests built and run inside a minimal root of that release (scripts/debian_root.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
seconds="${FOLIO_FUZZ_SECONDS:-60}"
roots="${FOLIO_DEBIAN_ROOTS:-}"
if [ "$seconds" != 0 ]; then
  echo "== Fuzzing: each target for $seconds s (FOLIO_FUZZ_SECONDS=0 leaves this out)"
  scripts/fuzz.sh "$seconds"
fi

echo "== Building with AddressSanitizer and UBSan in build/test"
mkdir -p build/test
log=build/test/configure.log
if ! cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DFOLIO_SANITIZE=ON -DFOLIO_DEBIAN_ROOTS="$roots" > "$log" 2>&1; then
  cat "$log"
  exit 1
fi
cmake --build build/test -j"$(nproc)"

if [ -n "$roots" ]; then
  echo "== Running the tests; among them, one for each Debian root ($roots), which runs alone" \
       "and builds folio again inside it"
else
  echo "== Running the tests"
fi
ctest --test-dir build/test --output-on-failure -j"$(nproc)"
