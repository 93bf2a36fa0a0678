#!/usr/bin/env bash
# The whole-file check against programs that read and digest a whole file too: a reader's
# --check and folio check on a catalogue, beside sha256sum, md5sum and cat, each timed RUNS
# times in turns with the file in the page cache; the medians and their ratios to cat.
#   bench/check_bench.sh FOLIO READER [RUNS]
set -euo pipefail
folio=$1 reader=$2 runs=${3:-21}

# One run of a command, in microseconds.
time_us() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

names=("$reader --check" "folio check" "sha256sum" "md5sum" "cat")
commands=("$reader --check" "$folio check $reader" "sha256sum $reader" "md5sum $reader" "cat $reader")
declare -A times
cat "$reader" > /dev/null
for _ in $(seq "$runs"); do
  for i in "${!commands[@]}"; do
    # shellcheck disable=SC2086
    times[$i]+="$(time_us ${commands[$i]}) "
  done
done
base=$(tr ' ' '\n' <<<"${times[4]}" | grep . | median)
echo "| command (file of $(stat -c %s "$reader") bytes) | median, ms | / cat |"
echo "|---|---|---|"
for i in "${!commands[@]}"; do
  m=$(tr ' ' '\n' <<<"${times[$i]}" | grep . | median)
  awk -v name="${names[$i]}" -v m="$m" -v base="$base" 'BEGIN { printf "| %s | %.2f | %.1f |\n", name, m / 1000, m / base }' 
done
