#!/usr/bin/env bash
# The permission tests skip themselves under root, who may read and write anything. Run as root, this
# runs them again as the unprivileged user nobody, so that they check something there too, and with them
# the check that the dialogs leave nothing in the user's home.
#   tests/run-unprivileged.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
filter='*Permission*:*ReadOnly*:*UserHome*'

if [ "$(id -u)" != 0 ]; then
    echo "run-unprivileged: not root, the permission tests ran in the normal test run"
    exit 0
fi
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp TMPDIR=/tmp "$@"; }
if ! command -v setpriv > /dev/null || ! as_nobody test -x "$build/tests/map/test_map"; then
    echo "run-unprivileged: the user nobody cannot reach $build; permission tests left skipped"
    exit 0
fi
for test in tests/map/test_map tests/route/test_route tests/files/test_files tests/search/test_search tests/cli/test_cli tests/gui/test_gui; do
    [ -x "$build/$test" ] || continue
    # A failing filter run must fail the check, and a run that skipped everything must too.
    out=$(as_nobody env QT_QPA_PLATFORM=offscreen "$build/$test" --gtest_filter="$filter" 2>&1) || {
        echo "$out"
        exit 1
    }
    if grep -q "SKIPPED" <<< "$out"; then
        echo "$out"
        echo "run-unprivileged: $test still skipped a permission test as nobody"
        exit 1
    fi
    echo "$test: $(grep -E '^\[  PASSED  \]' <<< "$out")"
done
