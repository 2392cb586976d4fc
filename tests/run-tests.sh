#!/usr/bin/env bash
# Runs every test with CTest and prints what needs reading: each test that did not pass with its whole
# output, how many were skipped and why, and CTest's own summary line last ("100% tests passed, 0 tests
# failed out of N"), which CI reads. The full output stays in BUILD_DIR/Testing/ctest-output.txt.
#   tests/run-tests.sh BUILD_DIR JOBS
set -uo pipefail
build=${1:-build}
jobs=${2:-2}
full="$build/Testing/ctest-output.txt"
mkdir -p "$build/Testing"

(cd "$build" && ctest --output-on-failure -j "$jobs") > "$full" 2>&1
status=$?

# Why each skipped test skipped: GoogleTest prints the reason on the line after "file:line: Skipped".
reasons=$(awk 'skip { print; skip = 0 } / Skipped$/ { skip = 1 }' "$build/Testing/Temporary/LastTest.log" 2> /dev/null |
    sort | uniq -c | sort -rn | awk '{ n = $1; $1 = ""; printf "%s%s (%d)", sep, substr($0, 2), n; sep = ", " }')
skipped=$(grep -c '^ *[0-9]*/[0-9]* Test *#[0-9]*: .*\*\*\*Skipped ' "$full")

# Every line but the starts and the passes of single tests, the list of the skipped ones (summed up
# below) and the blank lines between; a failing test's output stays whole. The summary line goes last.
awk -v skipped="$skipped" -v reasons="$reasons" -v root="$([ "$(id -u)" = 0 ] && echo 1)" '
    /^ *Start +[0-9]+: / { next }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { failing = 0 }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .*(Passed|\*\*\*Skipped) +[0-9.]+ sec$/ { next }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { failing = 1; print; next }
    /^The following tests did not run:/ { listing = 1; next }
    listing && /\(Skipped\)$/ { next }
    listing && /^\t/ { if (!header++) print "The following tests did not run:"; print; next }
    { listing = 0 }
    /tests passed, [0-9]+ tests? failed out of [0-9]+/ { summary = $0; failing = 0; next }
    /^$/ && !failing { next }
    { print }
    END {
        if (skipped > 0) {
            print skipped " skipped: " reasons "."
            if (root) print "As root, `make test-unprivileged` runs the permission tests again as the user nobody."
        }
        if (summary != "") print summary
    }' "$full"
exit $status
