#!/usr/bin/env bash
# scripts/ctest_digest.awk, which scripts/test.sh reads ctest's output through, on a real ctest
# run of a small project: a failing test is named with its whole output, a passing or skipped
# one's output is not shown, a name with spaces (a parameterised test's) is read whole, and
# ctest's closing summary (which CI reads) comes through unchanged
# without the time summary of each label.
# Usage: ctest_digest_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_work digest

mkdir "$work/project"
cat >"$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(digest NONE)
enable_testing()
add_test(NAME passes.quietly COMMAND sh -c "echo passing-output-$((6 * 7))")
add_test(NAME fails.loudly COMMAND sh -c "echo first line of the failure; echo second line >&2; exit 3")
add_test(NAME passes.too COMMAND true)
# Names as GoogleTest's parameterised tests give them, with spaces and parentheses.
add_test(NAME "Param/passes.named/x  # GetParam() = 16-byte object <E0-0A>" COMMAND true)
add_test(NAME "Param/fails.named/y  # GetParam() = \"y\"" COMMAND sh -c "echo param failure; exit 1")
add_test(NAME skips.politely COMMAND sh -c "echo skipped-output; exit 77")
set_tests_properties(skips.politely PROPERTIES SKIP_RETURN_CODE 77)
set_tests_properties(passes.quietly fails.loudly PROPERTIES LABELS unit)
CMAKE
cmake -S "$work/project" -B "$work/build" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; fail "the fixture does not configure"; }
ctest --test-dir "$work/build" --output-on-failure -j2 >"$work/ctest.out" 2>&1
grep -q 'passing-output-42' "$work/ctest.out" && fail "the fixture's passing output is in ctest's own output too"
grep -q 'Label Time Summary' "$work/ctest.out" || fail "ctest gives no label time summary to leave out"

for terminal in 0 1; do
  digest=$(awk -v terminal=$terminal -f "$source_dir/scripts/ctest_digest.awk" "$work/ctest.out" | sed 's/.*\r//')
  for want in "FAILED: fails.loudly (Failed " "first line of the failure" "second line" \
              'FAILED: Param/fails.named/y  # GetParam() = "y" (Failed ' "param failure" \
              "67% tests passed, 2 tests failed out of 6" "fails.loudly (Failed)" "skips.politely (Skipped)"; do
    grep -qF -- "$want" <<<"$digest" || fail "terminal=$terminal: the digest lacks \"$want\": $digest"
  done
  for unwanted in "passes.quietly" "passes.too" "passes.named" "FAILED: skips" "skipped-output" \
                  "Label Time Summary" "sec*proc" "Start "; do
    if grep -qF -- "$unwanted" <<<"$digest"; then fail "terminal=$terminal: the digest shows \"$unwanted\": $digest"; fi
  done
done
# The count of a run on a terminal changes in place and is gone before the failure's line.
raw=$(awk -v terminal=1 -f "$source_dir/scripts/ctest_digest.awk" "$work/ctest.out")
grep -q $'\r\033\\[K  [0-9] of 6 tests done' <<<"$raw" || fail "no count on a terminal: $(od -c <<<"$raw" | head)"
grep -q $'\r\033\\[KFAILED: fails.loudly' <<<"$raw" || fail "the count is not cleared before the failure: $(od -c <<<"$raw" | head)"

finish "ctest digest: all checks passed"
