#!/usr/bin/env bash
# The manuals: each renders through groff and man without a single warning, and folio.1
# names every command and option that folio's --help texts offer, and nothing they lack.
# Usage: manuals_test.sh MANDIR FOLIO
set -uo pipefail
mandir=$1 folio=$2
. "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

for page in "$mandir/folio.1" "$mandir/folio-reader.1"; do
  [ -f "$page" ] || { fail "$page is missing"; continue; }
  warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
  warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) || fail "man -l failed on $page"
  [ -z "$warnings" ] || fail "man -l warns on $page: $warnings"
done

# What the page says, as plain text, and the option names in it.
text=$(MANWIDTH=200 man -E UTF-8 -l "$mandir/folio.1" 2>/dev/null | col -b)
page_options=$(grep -oE -- '--[a-z][a-z-]*' <<<"$text" | sort -u)

help_options=""
for command in build view list check extract; do
  help=$("$folio" "$command" --help) || fail "folio $command --help failed"
  grep -qE "^ {7}$command( |$)" <<<"$text" || fail "folio.1 has no entry for the command $command"
  help_options+=$(grep -oE -- '--[a-z][a-z-]*' <<<"$help")$'\n'
done
top=$("$folio" --help) || fail "folio --help failed"
help_options+=$(grep -oE -- '--[a-z][a-z-]*' <<<"$top")
help_options=$(sort -u <<<"$help_options" | sed '/^$/d')
# Every command folio --help lists is one that was checked above.
for command in $(sed -n '/^Subcommands:/,$p' <<<"$top" | awk '/^  [a-z]/ { print $1 }'); do
  case " build view list check extract " in *" $command "*) ;; *) fail "folio --help lists $command, which this test does not know" ;; esac
done

missing=$(comm -23 <(echo "$help_options") <(echo "$page_options"))
[ -z "$missing" ] || fail "folio.1 lacks options that --help offers: $missing"
extra=$(comm -13 <(echo "$help_options") <(echo "$page_options"))
[ -z "$extra" ] || fail "folio.1 names options that no --help offers: $extra"

# The reader's manual names its printer setting and the print queue form.
reader=$(MANWIDTH=200 man -E UTF-8 -l "$mandir/folio-reader.1" 2>/dev/null | col -b)
for must in FOLIO_PRINTER cups:NAME "Printer not ready" "EXIT STATUS" "KEYS IN THE MENU"; do
  grep -qF -- "$must" <<<"$reader" || fail "folio-reader.1 does not mention $must"
done

finish "manuals: all checks passed"
