#!/usr/bin/env bash
# A short, deterministic run of every fuzz target (fixed number of inputs, seed 1, from the seeds alone).
# The number of inputs per target can be given as first argument.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-2000}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
for target in $("$here/fuzz/run.sh" --list); do
    start=$SECONDS
    if "$here/fuzz/run.sh" "$target" --runs "$runs" >"$log" 2>&1; then
        echo "fuzz_$target ($((SECONDS - start)) s): $(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)"
    else
        cat "$log" >&2
        echo "fuzz_$target failed" >&2
        exit 1
    fi
done
