#!/usr/bin/env bash
# The Debian package: cpack -G DEB builds it; lintian finds no error in it; it holds folio in
# /usr/bin (stripped), the manuals compressed in /usr/share/man/man1, the copyright and
# changelog in /usr/share/doc/folio and the user guide there as a reader, depends on what folio and the reader it carries need (and
# only recommends the print service's library, which the reader loads when it prints), and,
# unpacked into a temporary root, gives a folio that builds a reader that runs and passes
# folio check.
# Usage: debian_package_test.sh BUILD_DIR
set -uo pipefail
build=$1
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
make_work deb

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB failed"
  exit 1
fi
debs=("$work"/out/folio_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { ls -l "$work/out"; echo "FAIL: expected one folio_*.deb"; exit 1; }
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c cannot read $deb"
for path in ./usr/bin/folio ./usr/share/man/man1/folio.1.gz ./usr/share/man/man1/folio-reader.1.gz \
            ./usr/share/doc/folio/copyright ./usr/share/doc/folio/changelog.gz; do
  grep -qE " $path\$" <<<"$contents" || fail "the package lacks $path"
done
grep -qE '^-rwxr-xr-x .* \./usr/bin/folio$' <<<"$contents" || fail "/usr/bin/folio is not executable for all"

[ "$(dpkg-deb -f "$deb" Package)" = folio ] || fail "the package is not named folio"
grep -qE '^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$' <<<"$(dpkg-deb -f "$deb" Maintainer)" ||
  fail "the Maintainer is not NAME <ADDRESS>: $(dpkg-deb -f "$deb" Maintainer)"

# lintian's errors are what Debian refuses a package for; it runs as root only when told to.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/deps.sh test installs it)"
lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
status=$?
if grep -q '^E: ' "$work/lintian.log" || [ $status -ge 2 ]; then
  cat "$work/lintian.log"
  fail "lintian reports errors"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# The print service is reached through its client, lp: recommended, not required; its library never.
if grep -qE "(^|, )libcups2( |,|$)" <<<"$depends"; then fail "Depends requires libcups2: $depends"; fi
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qE "(^|, )cups-client( |,|$)" <<<"$recommends" || fail "Recommends lacks cups-client: $recommends"
# The reader inside is static: nothing of the terminal's libraries is needed.
if grep -qE "(^|, )libncursesw6( |,|$)" <<<"$depends"; then fail "Depends requires libncursesw6: $depends"; fi

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x failed"
mkdir "$work/elsewhere"
printf 'First line\nSecond line\n' > "$work/elsewhere/doc.txt"
(
  cd "$work/elsewhere" || exit 1
  # On PATH, as the installed package puts it.
  PATH="$work/root/usr/bin:$PATH" folio build -o reader doc.txt || exit 2
  [ "$(./reader)" = "$(printf 'First line\nSecond line')" ] || exit 3
  PATH="$work/root/usr/bin:$PATH" folio check reader >/dev/null || exit 4
) || fail "the packaged folio did not build a working reader (step $?)"
# The user guide, a reader that the packaged folio made: it runs where it lies, holds the
# guide's parts and passes the packaged folio's check.
guide="$work/root/usr/share/doc/folio/guide"
grep -qE '^-rwxr-xr-x .* \./usr/share/doc/folio/guide$' <<<"$contents" || fail "the package lacks the guide, executable for all"
if [ -x "$guide" ]; then
  "$guide" --list >"$work/guide.list" 2>&1 || fail "the packaged guide's --list failed: $(cat "$work/guide.list")"
  for part in Introduction "Reading a document" Troubleshooting; do
    grep -q "  $part\$" "$work/guide.list" || fail "the packaged guide lacks \"$part\": $(cat "$work/guide.list")"
  done
  grep -q "folio $(dpkg-deb -f "$deb" Version)" <<<"$("$guide" --version)" ||
    fail "the packaged guide was not made by the packaged folio: $("$guide" --version)"
  "$work/root/usr/bin/folio" check "$guide" >/dev/null || fail "the packaged guide fails folio check"
fi
MANPATH="$work/root/usr/share/man" man -w folio-reader >/dev/null 2>&1 || fail "man does not find the packaged folio-reader(1)"

finish "debian package: all checks passed ($(basename "$deb"))"
