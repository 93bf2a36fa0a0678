#!/usr/bin/env bash
# The handbook: 100 documents of real Markdown, the largest on this machine that are not
# change logs (the Markdown manuals under /usr/share/doc, decompressed), packed into one
# catalogue in format 1 and in format 2 with the same stub. Prints the sizes of the two reader
# files, as they are and under xz, beside the Markdown and its xz; then the start-up of a
# reader of the largest document alone (format 2: its text unpacked and indexed before the
# first screen) beside less's start-up on the same text, through folio-screen-bench.
#   bench/handbook.sh FOLIO SCREEN_BENCH STUB WORKDIR [RUNS]
set -euo pipefail
folio="$1" screen_bench="$2" stub="$3" work="$4" runs="${5:-21}"
docs="$work/handbook"
rm -rf "$docs"
mkdir -p "$docs"

# Every Markdown file there is, named by its package and its own name, largest first.
find /usr/share/doc \( -name '*.md' -o -name '*.md.gz' -o -name '*.markdown' \) -type f 2>/dev/null |
  grep -v -i 'changelog\|changes\|news\|history' | while read -r f; do
    name="$(basename "$(dirname "$f")")_$(basename "${f%.gz}")"
    case "$f" in *.gz) zcat "$f" > "$docs/$name" ;; *) cp "$f" "$docs/$name" ;; esac
  done
mapfile -t chosen < <(ls -S "$docs" | head -n 100)
count=${#chosen[@]}
if [ "$count" -lt 2 ]; then
  echo "handbook.sh: only $count Markdown files under /usr/share/doc; no handbook to measure" >&2
  exit 0
fi
{
  echo 'title = "Handbook"'
  for f in "${chosen[@]}"; do printf '[[document]]\nfile = "%s"\n' "$f"; done
} > "$docs/handbook.toml"
markdown_bytes=$(cd "$docs" && cat "${chosen[@]}" | wc -c)
markdown_xz=$(cd "$docs" && cat "${chosen[@]}" | xz -9 | wc -c)
largest="${chosen[0]}"

build_seconds() {  # FORMAT OUTPUT
  local start end
  start=$(date +%s.%N)
  "$folio" build --stub "$stub" --format "$1" -o "$2" "$docs/handbook.toml" 2> /dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }' 
}
f1_time=$(build_seconds 1 "$work/handbook-1.reader")
f2_time=$(build_seconds 2 "$work/handbook-2.reader")
f1=$(stat -c %s "$work/handbook-1.reader") f2=$(stat -c %s "$work/handbook-2.reader")
f1_xz=$(xz -9 -c "$work/handbook-1.reader" | wc -c) f2_xz=$(xz -9 -c "$work/handbook-2.reader" | wc -c)
parts=$("$folio" list "$work/handbook-1.reader" | grep -c . || true)

echo "## The handbook: $count Markdown documents, $markdown_bytes bytes"
echo
echo "The largest is $largest ($(stat -c %s "$docs/$largest") bytes). Stub: $(stat -c %s "$stub") bytes."
echo
echo "| file | bytes | under xz -9 | of format 1 | built in |"
echo "|---|---:|---:|---:|---:|"
printf '| the Markdown, concatenated | %d | %d | | |\n' "$markdown_bytes" "$markdown_xz"
printf '| reader, format 1 (%d documents after splitting) | %d | %d | 1.000 | %s s |\n' "$parts" "$f1" "$f1_xz" "$f1_time"
printf '| reader, format 2 | %d | %d | %s | %s s |\n' "$f2" "$f2_xz" "$(awk -v a="$f2" -v b="$f1" 'BEGIN { printf "%.3f", a / b }')" "$f2_time"
echo

# The largest document alone: a reader of it, and its text as less would be given it.
"$folio" build --stub "$stub" -o "$work/largest.reader" "$docs/$largest" 2> /dev/null
"$work/largest.reader" --text > "$work/largest.txt"
echo "## Opening the largest document: a format 2 reader of it beside less on its text"
echo
"$screen_bench" --stub "$stub" --text "$work/largest.txt" --reader "$work/largest.reader" --runs "$runs" --cold-runs 0
