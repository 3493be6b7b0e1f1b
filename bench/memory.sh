#!/usr/bin/env bash
# Peak memory (maximum resident set, GNU time's %M) and wall time of tokenar-cli, command by command, on
# inputs near the 16 MB limit that the size of a single input drives: one 16 MB program line of RESTORE
# tokens (each byte lists as seven characters), a 15 MB listing of ordinary lines (as Ascii text and as
# UTF-8 text), a disk image of 80 tracks filled with copies of a program, and a batch of listings full of
# problems reported as JSON. Each figure is set against the bound 8 MB + 12 bytes per byte of the input,
# and 10 s.
# Usage: bench/memory.sh [BUILD_DIR] (default: build). Needs the outside corpus, as bench/cli.sh does.
set -euo pipefail
. "$(dirname "$0")/common.sh"

# A tokenised program whose one line holds 16 MB less a few bytes of RESTORE tokens (0x8F).
python3 - "$work/restore.bin" <<'PY'
import sys
size = 16 * 1024 * 1024 - 16
with open(sys.argv[1], "wb") as out:
    out.write(bytes([0xFF, 0xFF, 0xFF, 0x26, 0x01, 0x00, 0x0A]) + b"\x8F" * size + bytes([0, 0, 0]))
PY
# A 15 MB listing of ordinary lines from the batch's programs, as Ascii text and as UTF-8 text.
"$cli" export "$work"/batch/p1.bas --to ascii -o "$work/one.txt" >/dev/null 2>&1 || true
python3 - "$work/one.txt" "$work/big.txt" <<'PY'
import sys
one = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(one * (15 * 2**20 // len(one) + 1))
PY
"$cli" export "$work/big.txt" --to utf8 -o "$work/big.utf8" >/dev/null 2>&1
# A disk image of 80 tracks holding copies of the batch's first programs until it is full.
"$cli" format --tracks 80 "$work/image.dsk" >/dev/null
for n in $(seq 0 99); do
    "$cli" export "$work/batch/p$n.bas" --to bin -o "$work/image.dsk,P$n.BAS" >/dev/null 2>&1 || break
done

measure() {
    local name="$1" input="$2"; shift 2
    local line
    line="$({ /usr/bin/time -f '%M %e' "$@" 2>&1 >/dev/null || true; } | tail -n 1)"
    python3 - "$name" "$(stat -c %s "$input")" $line <<'PY'
import sys
name, size, kb, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
bound = 8 * 2**20 + 12 * size
verdict = "within" if kb * 1024 <= bound and seconds <= 10 else "OVER"
print(f"{name:<34} input {size / 2**20:5.1f} MB  peak {kb / 1024:7.1f} MB (bound {bound / 2**20:6.1f} MB)  "
      f"{seconds:5.1f} s  {verdict}")
PY
}
restore="$work/restore.bin"
measure "check, 16 MB RESTORE line" "$restore" "$cli" check "$restore"
measure "show, 16 MB RESTORE line" "$restore" "$cli" show "$restore"
measure "info, 16 MB RESTORE line" "$restore" "$cli" info "$restore"
measure "export --to ascii, RESTORE line" "$restore" "$cli" export "$restore" --to ascii -o "$work/out.txt"
measure "export --to utf8, RESTORE line" "$restore" "$cli" export "$restore" --to utf8 -o "$work/out.utf8"
measure "show, 15 MB listing" "$work/big.txt" "$cli" show "$work/big.txt"
measure "check, 15 MB listing" "$work/big.txt" "$cli" check "$work/big.txt"
measure "export --to utf8, 15 MB listing" "$work/big.txt" "$cli" export "$work/big.txt" --to utf8 -o "$work/out.utf8"
measure "export --to bin, 15 MB listing" "$work/big.txt" "$cli" export "$work/big.txt" --to bin -o "$work/out.bas"
measure "show, 15 MB UTF-8 listing" "$work/big.utf8" "$cli" show "$work/big.utf8"
measure "export --to ascii, UTF-8 listing" "$work/big.utf8" "$cli" export "$work/big.utf8" --to ascii -o "$work/out.txt"
measure "ls, 80-track image" "$work/image.dsk" "$cli" ls "$work/image.dsk"
measure "show, program in the image" "$work/image.dsk" "$cli" show "$work/image.dsk,P0.BAS"
# A batch of 40 listings of 30,000 invalid characters each, reported as JSON: the report is written file by
# file, so the batch is bounded by its largest input (one file's figure beside it).
mkdir -p "$work/faults" "$work/faults-out"
python3 - "$work/faults" <<'PY'
import sys
text = "".join(f"{n} " + "\xe9" * 100 + "\n" for n in range(300)).encode("latin-1")
for i in range(40):
    open(f"{sys.argv[1]}/f{i}.txt", "wb").write(text)
PY
measure "export --report json, 1 x 30,000 problems" "$work/faults/f0.txt" \
    "$cli" export "$work/faults/f0.txt" --to bin -o "$work/faults-out" --report json
measure "export --report json, 40 x 30,000 problems" "$work/faults/f0.txt" \
    "$cli" export "$work"/faults/f*.txt --to bin -o "$work/faults-out" --report json
