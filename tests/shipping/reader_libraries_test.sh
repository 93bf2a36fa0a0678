#!/usr/bin/env bash
# The libraries the reader needs: a reader is sent to machines that may lack the print
# service's library, so neither the reader nor folio (which runs it for folio view) may need
# libcups to start; the reader loads it when a print queue is first wanted. The reader needs
# the terminal's libraries, the C and C++ runtimes, and in a sanitizer build the sanitizers'.
# Usage: reader_libraries_test.sh READER FOLIO
set -uo pipefail
reader=$1 folio=$2
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# The libraries a program names, one a line.
needed() { readelf -d -W "$1" | sed -n 's/.*(NEEDED).*Shared library: \[\(.*\)\]/\1/p'; }

allowed='^(libncursesw|libtinfo|libstdc\+\+|libgcc_s|libc|libm|libdl|libpthread|librt|ld-linux[a-z0-9_-]*|libasan|libubsan)\.so(\.[0-9]+)*$'
for program in "$reader" "$folio"; do
  [ -x "$program" ] || { fail "$program is not built"; continue; }
  list=$(needed "$program") || { fail "readelf cannot read $program"; continue; }
  [ -n "$list" ] || fail "readelf found no libraries in $program"
  if grep -qi cups <<<"$list"; then fail "$(basename "$program") needs the print service's library: $(tr '\n' ' ' <<<"$list")"; fi
  # Nothing the program needs may bring the library in either.
  if ldd "$program" | grep -qi libcups; then fail "a library that $(basename "$program") needs brings in libcups"; fi
  # A weak reference would leave the calls unresolved instead of failing at start-up.
  undefined=$(readelf --dyn-syms -W "$program" | awk '$7 == "UND" && $8 ~ /^cups/ { print $8 }' | tr '\n' ' ')
  [ -z "$undefined" ] || fail "$(basename "$program") refers to the library's calls directly: $undefined"
done

while read -r library; do
  [ -z "$library" ] || grep -qE "$allowed" <<<"$library" || fail "the reader needs $library"
done < <(needed "$reader")

finish "reader libraries: all checks passed ($(needed "$reader" | tr '\n' ' '))"
