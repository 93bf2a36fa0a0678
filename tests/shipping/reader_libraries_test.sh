#!/usr/bin/env bash
# The libraries the reader needs. A reader is sent to machines of any kind: the Release reader
# is one static program, with no interpreter and no shared library at all, so that it starts
# whatever C library the machine has, or none. Debug and sanitizer builds may be dynamic, but
# no build of the reader or of folio (which runs it for folio view) may need the print
# service's library: printing to a queue goes through the service's client, lp.
# Usage: reader_libraries_test.sh READER FOLIO BUILD_TYPE STATIC_READER
# (STATIC_READER: the Release reader, which a build of another kind makes beside its own.)
set -uo pipefail
reader=$1 folio=$2 build_type=${3:-} static=${4:-$1}
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# The libraries a program names, one a line.
needed() { readelf -d -W "$1" | sed -n 's/.*(NEEDED).*Shared library: \[\(.*\)\]/\1/p'; }

for program in "$reader" "$folio"; do
  [ -x "$program" ] || { fail "$program is not built"; continue; }
  list=$(needed "$program") || { fail "readelf cannot read $program"; continue; }
  if grep -qi cups <<<"$list"; then fail "$(basename "$program") needs the print service's library: $(tr '\n' ' ' <<<"$list")"; fi
  if strings -a "$program" | grep -q 'libcups\.so'; then fail "$(basename "$program") loads the print service's library"; fi
done

[ -x "$static" ] || fail "$static is not built"
[ -z "$(needed "$static")" ] || fail "the Release reader needs shared libraries: $(needed "$static" | tr '\n' ' ')"
readelf -l -W "$static" | grep -q 'INTERP' && fail "the Release reader names a program interpreter"
readelf -d "$static" 2>&1 | grep -q 'There is no dynamic section' || fail "the Release reader has a dynamic section"
file "$static" | grep -q 'statically linked' || fail "file does not call the Release reader statically linked: $(file -b "$static")"
finish "reader libraries: the Release reader is one static program ($(stat -c %s "$static") bytes); no print library ($build_type build)"
