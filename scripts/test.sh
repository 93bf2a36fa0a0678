#!/usr/bin/env bash
# Installs what is missing, runs each fuzz target for a bounded time (FOLIO_FUZZ_SECONDS, 60 by
# default; 0 leaves fuzzing out), then builds folio with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every unit and end-to-end test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
seconds="${FOLIO_FUZZ_SECONDS:-60}"
if [ "$seconds" != 0 ]; then
  scripts/fuzz.sh "$seconds"
fi
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DFOLIO_SANITIZE=ON
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test --output-on-failure -j"$(nproc)"
