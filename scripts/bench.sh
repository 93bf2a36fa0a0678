#!/usr/bin/env bash
# Measures folio against less and prints the tables of bench/README.md: builds a Release build
# in build/bench, packs the GNU GPL, a text ten times its length and a catalogue of 250
# documents, runs both programs in an 80 x 25 pseudo-terminal (folio-screen-bench), then the
# Google Benchmark of unpacking and packing (folio-pack-bench), the whole-file check
# (bench/check_bench.sh); and, where the build made the aarch64 reader, its stub and its
# start-up under qemu-user. The screen figures are taken on xterm-256color and on
# screen-256color.
#   scripts/bench.sh [RUNS]      (start-up times are the median of RUNS starts, default 21)
# Timings depend on the machine and on whatever else it is doing; run it on a quiet one.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-21}"

scripts/deps.sh test
build=build/bench
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFOLIO_TESTS=OFF -DFOLIO_BENCH=ON > /dev/null
cmake --build "$build" -j"$jobs" --target folio folio-reader folio-screen-bench ncurses-floor folio-pack-bench > /dev/null

gpl=/usr/share/common-licenses/GPL-3
texts="$build/texts"
folio="$build/src/cli/folio"
stub="$build/src/app/folio-reader"
mkdir -p "$texts"
cp "$gpl" "$texts/gpl-3.txt"
for _ in $(seq 10); do cat "$gpl"; done > "$texts/gpl-3-x10.txt"
{
  echo 'title = "The GNU GPL, 250 times"'
  for i in $(seq 250); do printf '[[document]]\nfile = "gpl-3.txt"\ntitle = "GNU GPL %d"\n' "$i"; done
} > "$texts/catalogue-250.toml"
"$folio" build -o "$texts/gpl-3.reader" "$texts/gpl-3.txt"
# The long text becomes a catalogue of its parts; folio says so in a note.
"$folio" build -o "$texts/gpl-3-x10.reader" "$texts/gpl-3-x10.txt" 2> /dev/null
"$folio" build -o "$texts/catalogue-250.reader" "$texts/catalogue-250.toml"

echo "## The machine"
echo
echo "- $(nproc) processors: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "- kernel $(uname -r), $(sed -n 's/^PRETTY_NAME="\(.*\)"/\1/p' /etc/os-release)"
echo "- ncurses $(dpkg-query -W -f='${Version}\n' libncursesw6 2>/dev/null | head -n 1 || echo '?'), $(less --version | head -n 1)"
echo "- compiler: $(c++ --version | head -n 1)"
echo
echo "## The reader stub"
echo
echo "- $stub: $(stat -c %s "$stub") bytes, stripped: $(file -b "$stub" | grep -o 'not stripped\|stripped' | head -n 1)"
echo "- $(file -b "$stub" | cut -d, -f1-5); shared libraries it needs: $(readelf -d "$stub" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | paste -sd ' ' -)"
echo "- for comparison, a static C program that does nothing: $(printf 'int main(void){return 0;}' | c++ -x c -static -Os -s -o "$build/empty-static" - && stat -c %s "$build/empty-static") bytes"
echo
"$build/bench/folio-screen-bench" --stub "$stub" --text "$texts/gpl-3.txt" --reader "$texts/gpl-3.reader" \
  --long-text "$texts/gpl-3-x10.txt" --long-reader "$texts/gpl-3-x10.reader" \
  --catalogue "$texts/catalogue-250.reader" --floor "$build/bench/ncurses-floor" --runs "$runs"
# The same on screen's description, which has no background colour erase: what tmux and
# screen users get.
"$build/bench/folio-screen-bench" --stub "$stub" --text "$texts/gpl-3.txt" --reader "$texts/gpl-3.reader" \
  --long-text "$texts/gpl-3-x10.txt" --long-reader "$texts/gpl-3-x10.reader" \
  --catalogue "$texts/catalogue-250.reader" --term screen-256color --runs "$runs"
# The aarch64 reader, where this build made one: its stub, and its start-up under qemu-user
# as a sanity figure.
arm_stub="$build/aarch64/src/app/folio-reader"
emulator=$(command -v qemu-aarch64-static || command -v qemu-aarch64 || true)
if [ -f "$arm_stub" ] && [ -n "$emulator" ]; then
  "$folio" build --arch aarch64 -o "$texts/gpl-3-aarch64.reader" "$texts/gpl-3.txt"
  "$build/bench/folio-screen-bench" --stub "$stub" --arm-stub "$arm_stub" --text "$texts/gpl-3.txt" \
    --reader "$texts/gpl-3.reader" --arm-reader "$texts/gpl-3-aarch64.reader" --emulator "$emulator" --runs "$runs"
fi
echo
echo "## Unpacking and packing (Google Benchmark; MB of document text a second)"
echo
"$build/bench/folio-pack-bench" --benchmark_min_time=0.5
echo
echo "## The whole-file check of the catalogue of 250 documents"
echo
bench/check_bench.sh "$folio" "$texts/catalogue-250.reader" "$runs"
