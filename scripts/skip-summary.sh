#!/usr/bin/env bash
# Says how many tests the last ctest run in the build folder given as first argument skipped, and why: each
# reason (the line a test gave when it skipped) with its count and the tests that gave it.
set -euo pipefail
log="${1:?usage: skip-summary.sh BUILD}/Testing/Temporary/LastTest.log"
[ -f "$log" ] || { echo "skip-summary: no test log at $log" >&2; exit 1; }
awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); reason = ""; next }
    /: Skipped$/ { take = 1; next }
    take { reason = $0; take = 0; next }
    /^Skip regular expression found in output/ {
        if (reason == "") reason = "no reason given"
        if (!(reason in count)) order[++reasons] = reason
        count[reason]++
        names[reason] = names[reason] "\n      " name
        total++
    }
    END {
        if (total == 0) { print "No test was skipped."; exit }
        printf "%d test%s skipped:\n", total, total == 1 ? " was" : "s were"
        for (i = 1; i <= reasons; i++)
            printf "  %d: %s%s\n", count[order[i]], order[i], names[order[i]]
    }' "$log"
