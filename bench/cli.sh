#!/usr/bin/env bash
# Whole-process timings of tokenar-cli: CPU time of listing a program, tokenising its listing and --version,
# against /bin/true and the floor (bench/floor.c) in alternating rounds; wall times of batches with hyperfine;
# peak memory on listings of 1, 10 and 15 MB (inputs over 16 MB are refused).
# Usage: bench/cli.sh [BUILD_DIR] (default: build; the bench targets floor and pair_cpu built there).
# PAIRS sets the number of rounds (default 40).
# Needs the outside corpus (../shared/corpus/coco, or TOKENAR_CORPUS_DIR) for its real program lines.
set -euo pipefail
. "$(dirname "$0")/common.sh"

# A listing of 2,000 real lines: the corpus listings' lines of up to 60 characters (about 57 KB in all, as
# ordinary programs' lines are), numbered anew 10, 20, ...
real_lines() {
    for f in "$corpus"/ah-*.txt; do
        case "$f" in *.rom.txt|*alllramp*) continue ;; esac
        tr -d '\r' <"$f"
    done | grep -E '^[0-9]+ ' | awk 'length($0) <= 60'
}
for _ in 1 2 3; do real_lines; done >"$work/lines.txt"
head -n 2000 "$work/lines.txt" | awk '{ sub(/^[0-9]+ /, ""); printf "%d %s\n", NR * 10, $0 }' >"$work/program.txt"
"$cli" export "$work/program.txt" --to ascii -o "$work/program.bas" >/dev/null 2>&1
"$cli" export "$work/program.bas" --basic-type "Super Extended Color BASIC" --to bin -o "$work/program.bin" \
    >/dev/null 2>&1 || true
printf 'listing: %s bytes, %s lines; tokenised: %s bytes\n' "$(wc -c <"$work/program.bas")" \
    "$(wc -l <"$work/program.txt")" "$(wc -c <"$work/program.bin")"

# CPU time (user + system) in rounds of /bin/true, the floor and tokenar-cli one after another; each ratio is
# the median over the rounds of the two runs' ratio in one round, so that the drift of a shared machine
# cancels. The floor must write what tokenar-cli writes, byte for byte.
floor="$build/bin/floor"
pair_cpu="$build/bin/pair_cpu"
[ -x "$floor" ] && [ -x "$pair_cpu" ] || { echo "no $floor or $pair_cpu: build the bench targets" >&2; exit 2; }
table="$build/bin/data/basic_code.dat"
type='Super Extended Color BASIC'
"$floor" list "$table" "$type" "$work/program.bin" "$work/out/floor.bas"
"$floor" tokenise "$table" "$type" "$work/program.bas" "$work/out/floor.bin"
"$cli" export "$work/program.bin" --to ascii -o "$work/out/program.bas" 2>/dev/null
"$cli" export "$work/program.bas" --basic-type "$type" --to bin -o "$work/out/program.bin" 2>/dev/null
cmp "$work/out/floor.bas" "$work/out/program.bas" && cmp "$work/out/floor.bin" "$work/out/program.bin" ||
    { echo "the floor's output differs from tokenar-cli's" >&2; exit 1; }
echo "CPU time, median of per-round ratios over ${PAIRS:-40} rounds (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
"$pair_cpu" "${PAIRS:-40}" \
    true -- /bin/true -- \
    version -- "$cli" --version -- \
    floor-list -- "$floor" list "$table" "$type" "$work/program.bin" "$work/out/floor.bas" -- \
    list -- "$cli" export "$work/program.bin" --to ascii -o "$work/out/program.bas" -- \
    floor-tokenise -- "$floor" tokenise "$table" "$type" "$work/program.bas" "$work/out/floor.bin" -- \
    tokenise -- "$cli" export "$work/program.bas" --basic-type "$type" --to bin -o "$work/out/program.bin"

# Mean wall time of each command and its ratio to /bin/true, from one hyperfine run per pair. With PREPARE
# set, it runs before every timed run (of /bin/true too) without being timed.
compare() {
    local name="$1"; shift
    local prepare=()
    [ -z "${PREPARE:-}" ] || prepare=(--prepare "$PREPARE")
    hyperfine -N --warmup 20 --min-runs 200 "${prepare[@]}" --export-json "$work/$name.json" "/bin/true" "$@" \
        >/dev/null
    python3 - "$work/$name.json" "$name" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
base, cmd = runs[0]["mean"], runs[1]["mean"]
print(f"{sys.argv[2]:<28} {cmd * 1000:8.2f} ms  /bin/true {base * 1000:6.2f} ms  ratio {cmd / base:5.2f}")
PY
}
# The batch is timed twice: replacing the outputs of the run before, and writing them anew. Replacing a file
# by renaming the complete new one over it makes some file systems write the new file out and discard the
# old one's blocks at once (ext4 mounted with "discard" takes milliseconds a file), which a new file does
# not pay.
batch="$cli export $(echo "$work"/batch/*.bas) --to ascii -o $work/out"
compare batch-100 "$batch"
PREPARE="find $work/out -name 'p*.bas' -delete" compare batch-100-new "$batch"

# Peak memory (maximum resident set, from GNU time's %M) of tokenising listings of ordinary lines.
# Such listings are too large for the machine's memory, so the export reports it and ends with status 1.
peak() { { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null || true; } | tail -n 1; }
for mb in 1 10 15; do
    : >"$work/big.txt"
    while [ "$(stat -c %s "$work/big.txt")" -lt $((mb * 1024 * 1024)) ]; do cat "$work/program.txt" >>"$work/big.txt"; done
    size="$(stat -c %s "$work/big.txt")"
    kb="$(peak "$cli" export "$work/big.txt" --basic-type 'Super Extended Color BASIC' --to bin -o "$work/out/big.bin")"
    python3 -c "import sys; s, k = int(sys.argv[1]), int(sys.argv[2]); print(f'peak RSS, {s / 2**20:5.1f} MB listing: {k / 1024:7.1f} MB = 8 MB + {(k * 1024 - 8 * 2**20) / s:4.2f} bytes per input byte')" "$size" "$kb"
done

# CPU time of a batch of 400 files against one of 100.
for i in $(seq 100 399); do cp "$work/batch/p$((i % 100)).bas" "$work/batch/p$i.bas"; done
echo "batch CPU time, 400 files against 100:"
"$pair_cpu" 10 \
    batch-100 -- "$cli" export $(ls "$work"/batch/p?.bas "$work"/batch/p??.bas) --to ascii -o "$work/out" -- \
    batch-400 -- "$cli" export "$work"/batch/*.bas --to ascii -o "$work/out"
