#!/usr/bin/env bash
# cmake --install to a temporary prefix, and to a staging root through DESTDIR: folio, its
# manuals and the user guide (a reader) land where they belong, and the installed folio, run from another directory, builds
# a reader that runs, and views one.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail
build=$1
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_work install

# A document of two lines, and the text a reader writes of it into a pipe.
mkdir "$work/elsewhere"
printf 'Caf\xc3\xa9 au lait\n\tindented\n' > "$work/elsewhere/notes.txt"
printf 'One more line\n' > "$work/elsewhere/more.txt"
expected=$(printf 'Caf\xc3\xa9 au lait\n        indented\nX')
expected=${expected%X}

# Checks an installed tree: its files, then a build and a view from another directory.
check_tree() {
  local bin=$1 man=$2 what=$3
  for f in "$bin/folio" "$man/man1/folio.1.gz" "$man/man1/folio-reader.1.gz"; do
    [ -f "$f" ] || fail "$what: $f is not installed"
  done
  [ -x "$bin/folio" ] || { fail "$what: $bin/folio cannot be run"; return; }
  if ldd "$bin/folio" | grep -qF "$build"; then fail "$what: folio links a library of the build tree"; fi
  (
    cd "$work/elsewhere" || exit 1
    rm -f reader
    "$bin/folio" build -o reader notes.txt || exit 2
    got=$(./reader | od -c; echo "status ${PIPESTATUS[0]}")
    want=$(printf '%s' "$expected" | od -c; echo "status 0")
    [ "$got" = "$want" ] || { echo "reader wrote:"; ./reader | od -c; exit 3; }
    got=$("$bin/folio" view notes.txt | od -c; echo "status ${PIPESTATUS[0]}")
    [ "$got" = "$want" ] || { echo "folio view wrote:"; "$bin/folio" view notes.txt | od -c; exit 4; }
    # A catalogue writes each document under its title.
    "$bin/folio" build -o catalogue notes.txt more.txt || exit 5
    got=$(./catalogue | od -c; echo "status ${PIPESTATUS[0]}")
    want=$(printf 'notes\n\n%s\nmore\n\nOne more line\n' "$expected" | od -c; echo "status 0")
    [ "$got" = "$want" ] || { echo "the catalogue wrote:"; ./catalogue | od -c; exit 6; }
  ) || fail "$what: the installed folio did not build a working reader (step $?)"
  # The user guide, packed at install time by the folio installed.
  local guide="${man%/man}/doc/folio/guide"
  [ -x "$guide" ] || fail "$what: $guide is not installed as a program"
  [ -x "$guide" ] && { "$guide" --list | grep -q "  Troubleshooting$"; } || fail "$what: $guide does not list the guide's parts"
  MANPATH=$man man -w folio >/dev/null 2>&1 || fail "$what: man does not find folio(1) under $man"
  MANPATH=$man man -w folio-reader >/dev/null 2>&1 || fail "$what: man does not find folio-reader(1) under $man"
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install --prefix failed"; }
check_tree "$work/prefix/bin" "$work/prefix/share/man" "--prefix"

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/folio >"$work/stage.log" 2>&1 || { cat "$work/stage.log"; fail "cmake --install with DESTDIR failed"; }
check_tree "$work/stage/opt/folio/bin" "$work/stage/opt/folio/share/man" "DESTDIR"

finish "install: all checks passed"
