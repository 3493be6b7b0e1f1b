#!/usr/bin/env bash
# Peak memory (maximum resident set, GNU time's %M) and wall time of tokenar-cli on inputs near the 16 MB limit
# that the size of a single input drives: check of one 16 MB line of RESTORE tokens, and show and export to
# UTF-8 text of a 15 MB listing of ordinary lines. Each figure is set against the bound 8 MB + 12 bytes per
# byte of the input, and 10 s.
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
# A 15 MB listing of ordinary lines from the batch's programs.
"$cli" export "$work"/batch/p1.bas --to ascii -o "$work/one.txt" >/dev/null 2>&1 || true
python3 - "$work/one.txt" "$work/big.txt" <<'PY'
import sys
one = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(one * (15 * 2**20 // len(one) + 1))
PY
measure() {
    local name="$1" input="$2"; shift 2
    local line
    line="$({ /usr/bin/time -f '%M %e' "$@" 2>&1 >/dev/null || true; } | tail -n 1)"
    python3 - "$name" "$(stat -c %s "$input")" $line <<'PY'
import sys
name, size, kb, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
bound = 8 * 2**20 + 12 * size
verdict = "within" if kb * 1024 <= bound and seconds <= 10 else "OVER"
print(f"{name:<30} input {size / 2**20:5.1f} MB  peak {kb / 1024:7.1f} MB (bound {bound / 2**20:6.1f} MB)  "
      f"{seconds:5.1f} s  {verdict}")
PY
}
measure "check, 16 MB RESTORE line" "$work/restore.bin" "$cli" check "$work/restore.bin"
measure "show, 15 MB listing" "$work/big.txt" "$cli" show "$work/big.txt"
measure "export --to utf8, 15 MB" "$work/big.txt" "$cli" export "$work/big.txt" --to utf8 -o "$work/big.utf8"
