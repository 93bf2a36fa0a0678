# Sourced by the shipping tests: the failed checks counted, a temporary work directory, and
# the last line.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Makes $work, a directory /tmp/folio-NAME-XXXXXX that goes when the script ends.
make_work() {
  work=$(mktemp -d "/tmp/folio-$1-XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# Ends the script: the message when every check passed and exit code 0, else exit code 1.
finish() {
  [ "$failures" -eq 0 ] && echo "$1"
  exit $((failures > 0))
}
