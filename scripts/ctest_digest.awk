# Reads the output of ctest --output-on-failure and keeps what a person needs of it: a line for
# each test that did not pass, followed by its output in full, then ctest's closing lines
# ("100% tests passed, 0 tests failed out of N", the total time and the list of failures).
# Passing tests are counted, not shown; with -v terminal=1 the count is one line that changes
# in place.
#   ctest --output-on-failure ... | awk -v terminal=1 -f scripts/ctest_digest.awk

function clear_count() {
  if (terminal && counted) { printf "\r\033[K"; counted = 0 }
}

function show_count() {
  if (!terminal) return
  printf "\r\033[K  %d of %d tests done, %d failed", done, total, failed
  counted = 1
  fflush()
}

BEGIN { failing = 0; done = 0; failed = 0; total = 0; closing = 0; labels = 0 }

# A test's result: "  12/415 Test  #12: unit.text.cp437 ......   Passed    0.01 sec".
!closing && /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
  failing = 0
  split($1, counts, "/")
  done = counts[1] + 0
  total = counts[2] + 0
  line = $0
  sub(/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: /, "", line)
  # The outcome and time end the line ("Passed    0.01 sec", "***Failed    2.00 sec"); the name
  # before them may hold spaces (a parameter's description), and dots lead up to the outcome.
  outcome = ""
  if (match(line, /[ .](\*\*\*)?[A-Za-z][A-Za-z :()]* +[0-9.]+ sec *$/)) {
    outcome = substr(line, RSTART + 1)
    line = substr(line, 1, RSTART)
  }
  name = line
  sub(/[ .]+$/, "", name)
  sub(/^\*+/, "", outcome)
  gsub(/ +/, " ", outcome)
  # A skipped test is no failure: ctest's closing lines name it among those that did not run.
  if (outcome ~ /^(Passed|Skipped)/) {
    show_count()
    next
  }
  failed++
  clear_count()
  print "FAILED: " name " (" outcome "); its output:"
  failing = 1
  fflush()
  next
}

# The start of a test ends the output of the one before.
!closing && /^ *Start +[0-9]+: / { failing = 0; next }

# The closing lines: ctest's summary, the time, and the failures by name; the time summary of
# each label is left out.
/^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ {
  clear_count()
  failing = 0
  closing = 1
  print
  fflush()
  next
}
closing && /^Label Time Summary:/ { labels = 1; next }
closing && labels && /sec\*proc/ { next }
closing && /^$/ { labels = 0; next }
closing { print; fflush(); next }

failing { print; fflush(); next }

# Anything else ctest says before the summary (a test that could not be run, no tests at all);
# the banner and blank lines are left out.
/^Test project / || /^Internal ctest changing into directory/ || /^ *$/ { next }
{ clear_count(); print; fflush() }

END { clear_count() }
