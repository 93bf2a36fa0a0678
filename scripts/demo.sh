#!/usr/bin/env bash
# Installs what is missing, builds folio, packs the user guide into a reader and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh demo
echo "Building folio (the first time takes a minute)..."
mkdir -p build/release
log=build/release/configure.log
if ! cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DFOLIO_TESTS=OFF > "$log" 2>&1; then
  cat "$log"
  exit 1
fi
# The demo needs folio alone (it carries the reader).
if ! cmake --build build/release --target folio -j"$(nproc)"; then
  echo "The build failed: its errors are above." >&2
  exit 1
fi
build/release/src/cli/folio build -o build/release/guide docs/guide/guide.toml
exec build/release/guide
