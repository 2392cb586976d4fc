#!/usr/bin/env bash
# Lints manual pages: packaging/check-man.sh PAGE... (plain or gzipped). groff with every warning on, and
# man-db's own rendering as `man` shows it, must both stay silent.
set -euo pipefail
status=0
for page in "$@"; do
    text=$(mktemp)
    case $page in *.gz) gzip -dc "$page" > "$text" ;; *) cat "$page" > "$text" ;; esac
    warnings=$( { LC_ALL=C.UTF-8 groff -k -t -ww -man -Tutf8 -z "$text"; } 2>&1)
    warnings+=$( { LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -l "$page" > /dev/null; } 2>&1)
    rm -f "$text"
    if [ -n "$warnings" ]; then
        echo "man check: $page:" >&2
        echo "$warnings" >&2
        status=1
    else
        echo "man check: $page shows without warnings"
    fi
done
exit $status
