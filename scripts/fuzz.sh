#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UBSan in build/fuzz,
# runs each once over its corpus in tests/fuzz/corpus (the regression run), then fuzzes each
# for a bounded time and reports executions and time per target.
#   scripts/fuzz.sh [SECONDS]     (default 60 seconds a target)
# New inputs found go to build/fuzz/found/<target>, crash files to build/fuzz/crashes/<target>;
# the repo's corpus grows only by hand. Exits non-zero when any run crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

# The fuzz build needs what the demo's build needs, and clang (below).
scripts/deps.sh demo
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    echo "fuzz.sh: installing clang and its libFuzzer needs root: run as root or install sudo" >&2
    exit 1
  fi
  sudo="sudo"
fi

# The package that holds clang-N's libFuzzer: libclang-rt-N-dev from clang 14 on, before that
# libclang-common-N-dev.
fuzzer_runtime_package() {
  local p
  for p in "libclang-rt-$1-dev" "libclang-common-$1-dev"; do
    if apt-cache show --no-all-versions "$p" 2> /dev/null | grep '^Package:' > /dev/null; then
      echo "$p"
      return 0
    fi
  done
  return 1
}

installed() { dpkg-query -W -f='${Status}' "$1" 2> /dev/null | grep -q "install ok installed"; }

# Whether clang-N compiles and links a fuzz target with the flags the fuzz build uses.
fuzz_flags_work() {
  local probe status=0
  probe="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/target.cpp"
  printf 'int main() { return 0; }\n' > "$probe/library.cpp"
  "clang++-$1" -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all \
    "$probe/target.cpp" -o "$probe/target" > "$probe/log" 2>&1 &&
    "clang++-$1" -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer \
      -fno-sanitize-recover=all "$probe/library.cpp" -o "$probe/library" >> "$probe/log" 2>&1 &&
    "$probe/target" -runs=1 >> "$probe/log" 2>&1 && "$probe/library" || status=1
  [ "$status" -eq 0 ] || sed 's/^/  /' "$probe/log" | tail -n 5
  rm -rf "$probe"
  return "$status"
}

# Installs clang-N and its libFuzzer where missing, and tries them.
clang_usable() {
  local runtime missing=()
  runtime="$(fuzzer_runtime_package "$1")" || return 1
  for p in "clang-$1" "$runtime"; do installed "$p" || missing+=("$p"); done
  if [ ${#missing[@]} -ne 0 ]; then
    echo "installing: ${missing[*]}"
    # Package lists that have gone stale are fetched again once.
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" > /dev/null ||
      { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" > /dev/null; } ||
      return 1
  fi
  fuzz_flags_work "$1"
}

# The newest clang that is installed, else the newest the package sources offer.
versions_installed() {
  for c in /usr/bin/clang-[0-9]*; do
    [[ "$c" =~ /clang-([0-9]+)$ ]] && echo "${BASH_REMATCH[1]}"
  done | sort -rn
}
versions_offered() {
  apt-cache search --names-only '^clang-[0-9]+$' | sed -n 's/^clang-\([0-9]*\) .*/\1/p' | sort -rn
}
clang=""
for n in $(versions_installed); do
  if clang_usable "$n"; then clang="$n"; break; fi
done
if [ -z "$clang" ]; then
  [ -n "$(versions_offered)" ] || $sudo apt-get update -qq
  for n in $(versions_offered); do
    installed "clang-$n" && continue
    if clang_usable "$n"; then clang="$n"; break; fi
  done
fi
if [ -z "$clang" ]; then
  echo "no clang with libFuzzer, AddressSanitizer and UBSan found or installable" >&2
  exit 1
fi

build=build/fuzz
echo "building the fuzz targets with clang-$clang in $build"
log="$build/configure.log"
mkdir -p "$build"
# A build directory configured with another compiler starts afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++-$clang\$" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
if ! CC="clang-$clang" CXX="clang++-$clang" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DFOLIO_FUZZ=ON -DFOLIO_TESTS=OFF > "$log" 2>&1; then
  cat "$log"
  exit 1
fi
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

echo "== regression run: every target once over its corpus"
ctest --test-dir "$build" -L fuzz --output-on-failure

# A whole reader file with a full directory of 250 records needs some 17,000 bytes.
max_len_for() {
  case "$1" in
    fuzz_reader | fuzz_inspect) echo 20000 ;;
    *) echo 4096 ;;
  esac
}

failed=()
report=()
for target in "$build"/tests/fuzz/fuzz_*; do
  name="$(basename "$target")"
  [ "$name" = fuzz_make_seeds ] && continue
  [ -x "$target" ] || continue
  found="$build/found/$name"
  crashes="$build/crashes/$name"
  log="$build/$name.log"
  mkdir -p "$found" "$crashes"
  echo "== $name: $seconds s"
  status=0
  # New inputs land in the first directory; the repo's corpus is only read.
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len_for "$name")" \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$found" "tests/fuzz/corpus/$name" > "$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  took="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)"
  corpus="$(sed -n 's/.*corp: \([0-9]*\)\/.*/\1/p' "$log" | tail -n 1)"
  line="$name: ${runs:-?} executions in ${took:-$seconds} s, corpus ${corpus:-?} inputs"
  if [ "$status" -ne 0 ]; then
    line="$line, CRASHED (exit $status): see $log and $crashes"
    failed+=("$name")
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 || true
  fi
  report+=("$line")
done

echo "== fuzzing figures"
printf '%s\n' "${report[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "crashes in: ${failed[*]}; make each crash file a regression file in tests/fuzz/corpus/<target>/regression-<what>"
  exit 1
fi
