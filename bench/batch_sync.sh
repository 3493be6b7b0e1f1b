#!/usr/bin/env bash
# The cost of making replaced outputs durable: a batch export of 100 corpus programs and an export into a disk
# image, timed with hyperfine as built (each output synced before its rename, its folder after) and with the
# syncs made no-ops by a preloaded library, which is how outputs were written before they were synced.
# Usage: bench/batch_sync.sh [BUILD_DIR] (default: build). Needs the outside corpus (../shared/corpus/coco, or
# TOKENAR_CORPUS_DIR), hyperfine and a C compiler.
set -euo pipefail
. "$(dirname "$0")/common.sh"

cat >"$work/nosync.c" <<'C'
int fsync(int fd) { (void)fd; return 0; }
int fdatasync(int fd) { (void)fd; return 0; }
int syncfs(int fd) { (void)fd; return 0; }
C
cc -shared -fPIC -o "$work/nosync.so" "$work/nosync.c"

"$cli" format "$work/image.dsk" >/dev/null
first="$(ls "$work"/batch/*.bas | head -n 1)"

# Mean wall time of a command with and without the syncs, and their ratio, from one hyperfine run.
compare() {
    local name="$1" command="$2"
    hyperfine -N --warmup 10 --min-runs 60 --export-json "$work/$name.json" \
        -n unsynced "env LD_PRELOAD=$work/nosync.so $command" -n synced "env $command" >/dev/null
    python3 - "$work/$name.json" "$name" <<'PY'
import json, sys
runs = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
before, now = runs["unsynced"], runs["synced"]
print(f"{sys.argv[2]:<24} unsynced {before * 1000:8.2f} ms  synced {now * 1000:8.2f} ms  ratio {now / before:5.2f}")
PY
}
compare batch-100 "$cli export $(echo "$work"/batch/*.bas) --to ascii -o $work/out"
compare into-image "$cli export $first --to ascii -o $work/image.dsk,P.BAS --replace"
