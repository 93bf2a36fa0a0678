#!/usr/bin/env bash
# What the reader against musl needs from outside itself. Every symbol that one of the files
# going into its link (its objects and the rooms' archives, listed by the build in
# reader-link-inputs.sh) leaves undefined must be defined by musl's libc.a, by the compiler's
# libgcc.a and start file or by another of those files: a glibc call (a fortified __*_chk, a
# __libc_* entry that musl lacks, gnu_get_libc_version) is not; and no symbol may carry a
# glibc version tag (@GLIBC_). The checker is first tried on a probe object that makes glibc
# calls, so that a checker finding nothing has shown that it can find something.
# Usage: reader_symbols_test.sh READER_BUILD_DIR
set -uo pipefail
dir=${1:?usage: reader_symbols_test.sh READER_BUILD_DIR}
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

inputs_file="$dir/reader-link-inputs.sh"
[ -f "$inputs_file" ] || { fail "$inputs_file is missing: the reader against musl is not built"; finish "reader symbols"; exit; }
# Sets compiler (an array: the C compiler with musl's specs), nm, libc, libgcc, crtbegin (the
# compiler's start file that the link takes) and inputs.
. "$inputs_file"
make_work reader-symbols

# The symbols the libraries define, and those the files define among themselves.
{ "$nm" --defined-only -g "$libc" "$libgcc" "$crtbegin" 2> /dev/null; } | awk 'NF >= 3 { print $NF }' | sort -u > "$work/libraries"

# The foreign symbols of the files given: undefined and defined nowhere, or glibc's.
foreign_symbols() {
  "$nm" --defined-only -g "$@" 2> /dev/null | awk 'NF >= 3 { print $NF }' | sort -u > "$work/own"
  "$nm" -u "$@" 2> /dev/null | awk 'NF >= 2 && $(NF - 1) == "U" { print $NF }' | sort -u > "$work/undefined"
  {
    comm -23 "$work/undefined" <(sort -u "$work/libraries" "$work/own")
    grep -E '@GLIBC_' "$work/undefined"
  } | sort -u
}

# The probe: glibc's fortified printf and a glibc-only call.
printf '%s\n' 'int __printf_chk(int, const char*, ...);' 'const char* gnu_get_libc_version(void);' \
  'int probe(void) { return __printf_chk(1, "%s", gnu_get_libc_version()); }' > "$work/probe.c"
if ! "${compiler[@]}" -x c -c "$work/probe.c" -o "$work/probe.o" 2> "$work/probe.log"; then
  fail "the probe does not compile: $(cat "$work/probe.log")"
else
  found=$(foreign_symbols "$work/probe.o" | tr '\n' ' ')
  [ "$found" = "__printf_chk gnu_get_libc_version " ] || fail "the checker finds \"$found\" in the probe, not its two glibc calls"
fi

for input in "${inputs[@]}"; do [ -f "$input" ] || fail "$input is not built"; done
found=$(foreign_symbols "${inputs[@]}")
[ -z "$found" ] || fail "the reader's link needs what musl does not define: $(tr '\n' ' ' <<< "$found")"
finish "reader symbols: ${#inputs[@]} files, every undefined symbol defined by musl, the compiler's libgcc and start file, or the reader itself"
