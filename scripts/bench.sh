#!/usr/bin/env bash
# Measures folio against less and prints the tables of bench/README.md: builds a Release build
# in build/bench, packs the GNU GPL, a text ten times its length and a catalogue of 250
# documents, runs both programs in an 80 x 25 pseudo-terminal (folio-screen-bench), then the
# Google Benchmark of unpacking and packing (folio-pack-bench), the whole-file check
# (bench/check_bench.sh); and, where the build made the aarch64 reader, its stub and its
# start-up under qemu-user. The screen figures are taken on xterm-256color and on
# screen-256color. The reader measured is the one that folio carries and ships, the static
# one against musl; the same sources linked statically against glibc are sized beside it.
#   scripts/bench.sh [RUNS]      (start-up times are the median of RUNS starts, default 21)
# Timings depend on the machine and on whatever else it is doing; run it on a quiet one. Run
# as root, the cold start (the page cache emptied before each start) is measured too: that
# empties the cache of the whole machine, a few times.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-21}"

scripts/deps.sh test
build=build/bench
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFOLIO_TESTS=OFF -DFOLIO_BENCH=ON > /dev/null
# folio builds the readers it carries (folio-reader-musl, and folio-reader-aarch64 where the
# cross toolchain is installed); folio-reader is the glibc one, for comparison.
cmake --build "$build" -j"$jobs" --target folio folio-reader folio-screen-bench ncurses-floor folio-pack-bench > /dev/null

gpl=/usr/share/common-licenses/GPL-3
texts="$build/texts"
folio="$build/src/cli/folio"
stub="$build/musl/src/app/folio-reader"
glibc_stub="$build/src/app/folio-reader"
arm_stub="$build/aarch64-musl/src/app/folio-reader"
if [ ! -f "$stub" ]; then
  echo "bench.sh: there is no musl reader ($stub): the configuration in $build found no musl-dev (scripts/deps.sh installs it)" >&2
  exit 1
fi
mkdir -p "$texts"
cp "$gpl" "$texts/gpl-3.txt"
for _ in $(seq 10); do cat "$gpl"; done > "$texts/gpl-3-x10.txt"
{
  echo 'title = "The GNU GPL, 250 times"'
  for i in $(seq 250); do printf '[[document]]\nfile = "gpl-3.txt"\ntitle = "GNU GPL %d"\n' "$i"; done
} > "$texts/catalogue-250.toml"
"$folio" build -o "$texts/gpl-3.reader" "$texts/gpl-3.txt"
# The long text in format 1 becomes a catalogue of its parts (folio says so in a note), whose
# menu the screen figures measure; format 2 keeps it one document, as the handbook measures.
"$folio" build --format 1 -o "$texts/gpl-3-x10.reader" "$texts/gpl-3-x10.txt" 2> /dev/null
"$folio" build -o "$texts/catalogue-250.reader" "$texts/catalogue-250.toml"
# Every reader file starts with the stub that folio carries: it must be the musl one measured.
if ! cmp -s -n "$(stat -c %s "$stub")" "$stub" "$texts/gpl-3.reader"; then
  echo "bench.sh: $texts/gpl-3.reader does not start with $stub: folio carries another reader" >&2
  exit 1
fi

echo "## The machine"
echo
echo "- $(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) processors: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "- kernel $(uname -r), $(sed -n 's/^PRETTY_NAME="\(.*\)"/\1/p' /etc/os-release)"
echo "- ncurses $(dpkg-query -W -f='${Version}\n' libncursesw6 2>/dev/null | head -n 1 || echo '?'), $(less --version | head -n 1)"
echo "- compiler: $(c++ --version | head -n 1)"
echo "- musl: $(dpkg-query -W -f='${Version}\n' musl-dev 2>/dev/null | head -n 1 || echo '?')"
echo
echo "## The reader stub"
echo
describe_stub() {
  local needed
  needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | paste -sd ' ' -)
  echo "- $2, $1: $(stat -c %s "$1") bytes; $(file -b "$1" | cut -d, -f1-2), $(file -b "$1" | grep -o 'statically linked\|dynamically linked' | head -n 1), $(file -b "$1" | grep -o 'not stripped\|stripped' | head -n 1); shared libraries it needs: ${needed:-none}"
}
describe_stub "$stub" "x86-64 against musl (the reader that folio carries)"
if [ -f "$arm_stub" ]; then
  describe_stub "$arm_stub" "aarch64 against musl (the reader that folio carries)"
else
  echo "- aarch64: this build made no aarch64 reader (see the configuration's messages)"
fi
describe_stub "$glibc_stub" "x86-64 against glibc, the same sources, for comparison"
empty_musl=$(printf 'int main(void){return 0;}' | gcc -specs /usr/lib/x86_64-linux-musl/musl-gcc.specs -x c -static -Os -s -o "$build/empty-static-musl" - && stat -c %s "$build/empty-static-musl")
empty_glibc=$(printf 'int main(void){return 0;}' | c++ -x c -static -Os -s -o "$build/empty-static" - && stat -c %s "$build/empty-static")
echo "- for comparison, a static C program that does nothing: $empty_musl bytes against musl, $empty_glibc against glibc"
echo
"$build/bench/folio-screen-bench" --stub "$stub" --text "$texts/gpl-3.txt" --reader "$texts/gpl-3.reader" \
  --long-text "$texts/gpl-3-x10.txt" --long-reader "$texts/gpl-3-x10.reader" \
  --catalogue "$texts/catalogue-250.reader" --floor "$build/bench/ncurses-floor" --runs "$runs"
# The same on screen's description, which has no background colour erase: what tmux and
# screen users get.
"$build/bench/folio-screen-bench" --stub "$stub" --text "$texts/gpl-3.txt" --reader "$texts/gpl-3.reader" \
  --long-text "$texts/gpl-3-x10.txt" --long-reader "$texts/gpl-3-x10.reader" \
  --catalogue "$texts/catalogue-250.reader" --term screen-256color --runs "$runs" --cold-runs 0
# The aarch64 reader, where this build made one: its stub, and its start-up under qemu-user
# as a sanity figure.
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
echo
bench/handbook.sh "$folio" "$build/bench/folio-screen-bench" "$stub" "$texts" "$runs"
