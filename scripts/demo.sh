#!/usr/bin/env bash
# Installs what is missing, builds folio, packs the user guide into a reader and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DFOLIO_TESTS=OFF > /dev/null
cmake --build build/release -j"$(nproc)" > /dev/null
build/release/src/cli/folio build -o build/release/guide docs/guide/guide.toml
exec build/release/guide
