#!/usr/bin/env python3
"""Writes the test fixtures of tests/fixtures/ from the shipped code tables.

Each program is composed from pieces, a keyword of data/basic_code.dat or plain text, and both forms come from
the same pieces: the tokenised file (a keyword as its code, with a ':' byte in front when it has the "colon"
attribute; text byte for byte) and its listing (a keyword as its text; text as it is). The file is laid out
as the machine saves it: FF, the program's length in two bytes, the lines linked from 0x2601 (Disk BASIC's
usual start), the end marker 00 00. Listings are written as the machine saves them as text: a leading CR and
a CR after every line. UTF-8 listings show each code as its character type in data/char_code.dat shows it,
with LF line ends.

    scripts/make-fixtures.py            writes the fixtures
    scripts/make-fixtures.py --check    only compares them with what it would write; non-zero when they differ
"""
import argparse
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FIXTURES = ROOT / "tests" / "fixtures"

START_ADDRESS = 0x2601   # where Disk BASIC keeps the first line
LINE_WIDTH = 100         # characters of listing text per line of a keyword program
ROM_LISTING_WIDTH = 249  # the longest line text the machine lists whole
LINE_BUFFER = 512        # token bytes of one line that the encoder keeps
PADDING = 87             # zero bytes after the end marker of the padded file (a file that fills its sector)

BASIC_TYPES = {           # file name part -> section of basic_code.dat ("" is Color BASIC, the common one)
    "color-basic": "",
    "extended": "Extended Color BASIC",
    "disk": "Disk Extended Color BASIC",
    "super": "Super Extended Color BASIC",
}
CHAR_TYPES = {            # file name part -> section of char_code.dat
    "screen32": "Color Computer 32-column screen",
    "screen40": "Color Computer 3 40/80-column screen",
    "plain": "Plain bytes (ISO-8859-1)",
}


ASCII_BLANKS = " \t\r\v\f"


def read_sections(path, entry):
    """The sections of a code table: name -> list of what `entry` makes of each entry line. Lines end at LF
    only and lose ASCII blanks only: entries hold characters that Unicode counts as line ends or spaces."""
    sections, current = {}, None
    for raw in path.read_text(encoding="utf-8").split("\n"):
        line = raw.strip(ASCII_BLANKS)
        if not line or line.startswith("#"):
            continue
        if line.startswith("["):
            current = sections.setdefault(line[1:line.index("]")], [])
        else:
            current.append(entry(line))
    return sections


def keyword_entry(line):
    code, text, *attrs = line.split(",", 2)
    return {"code": bytes.fromhex(code), "text": text.strip(ASCII_BLANKS), "attrs": attrs[0].split() if attrs else []}


def char_entry(line):
    code, text, attrs = re.fullmatch(r"([0-9A-Fa-f]+),'(.*)'(?:,(.*))?", line).groups()
    return {"code": int(code, 16), "text": text, "attrs": attrs or ""}


class Keyword:
    def __init__(self, entry):
        self.entry = entry

    def stored(self):
        colon = b":" if "colon" in self.entry["attrs"] else b""
        return colon + self.entry["code"]

    def listed(self):
        return self.entry["text"].encode("latin-1")

    def is_comment(self):
        return "comment" in self.entry["attrs"]


class Text:
    def __init__(self, text):
        self.bytes = text if isinstance(text, bytes) else text.encode("latin-1")

    def stored(self):
        return self.bytes

    def listed(self):
        return self.bytes


class Program:
    """Numbered lines of pieces, written as a tokenised file and as its listing."""

    def __init__(self):
        self.lines = []

    def add(self, number, pieces):
        self.lines.append((number, pieces))

    def token_lines(self):
        return [(number, b"".join(p.stored() for p in pieces)) for number, pieces in self.lines]

    def body(self):
        """The program lines and the end marker, as they lie after the header."""
        out, address = bytearray(), START_ADDRESS
        for number, tokens in self.token_lines():
            address += 5 + len(tokens)
            out += address.to_bytes(2, "big") + number.to_bytes(2, "big") + tokens + b"\0"
        return bytes(out + b"\0\0")

    def file(self):
        body = self.body()
        return b"\xff" + len(body).to_bytes(2, "big") + body

    def listing_lines(self):
        return [str(number).encode() + b" " + b"".join(p.listed() for p in pieces) for number, pieces in self.lines]

    def listing(self):
        return b"\r" + b"".join(line + b"\r" for line in self.listing_lines())


class Tables:
    def __init__(self):
        self.basic = read_sections(ROOT / "data" / "basic_code.dat", keyword_entry)
        self.chars = read_sections(ROOT / "data" / "char_code.dat", char_entry)

    def keywords(self, section):
        """Every keyword a program of this BASIC type may use, in table order; of two items with one code
        (PRINT and ?), the first, which is what a listing shows."""
        seen, keywords = set(), []
        for entry in self.basic[""] + (self.basic[section] if section else []):
            if entry["code"] not in seen:
                seen.add(entry["code"])
                keywords.append(Keyword(entry))
        return keywords

    def keyword(self, text):
        return next(Keyword(e) for e in self.basic[""] if e["text"] == text)


def keyword_program(tables, section):
    """Every keyword once, in table order, separated by ':'; a remark keyword ends its line with a remark."""
    program, pieces, width, number = Program(), [], 0, 10
    for keyword in tables.keywords(section):
        if pieces:
            pieces.append(Text(":"))
        pieces.append(keyword)
        width += len(keyword.listed()) + 1
        if keyword.is_comment():
            pieces.append(Text(" every keyword once, in the order of its code"))
        if keyword.is_comment() or width >= LINE_WIDTH:
            program.add(number, pieces)
            pieces, width, number = [], 0, number + 10
    if pieces:
        program.add(number, pieces)
    return program


def shown_glyph(section, code):
    """The text a code shows as in a character type, or None when the type cannot show it."""
    for entry in section:
        if entry["code"] == code and "<" not in entry["attrs"]:
            return entry["text"]
    return chr(code) if code < 0x80 else None


def read_back_code(section, glyph):
    """The code a shown glyph reads back as: characters below 80 as themselves, others through the first
    entry that is not for showing only."""
    if ord(glyph) < 0x80:
        return ord(glyph)
    return next(e["code"] for e in section if e["text"] == glyph and ">" not in e["attrs"])


# Codes that no line of a listing can hold: 00 ends a program line, LF and CR end a text line, and the
# double quote ends the string constant the characters stand in. A code whose glyph reads back as one of
# them is left out too (on the 40-column screen 8A, 8D and A2 show as 0A, 0D and 22 do).
UNLISTABLE = {0x00, 0x0A, 0x0D, 0x22}


def listable(section, code):
    glyph = shown_glyph(section, code)
    return code not in UNLISTABLE and glyph is not None and read_back_code(section, glyph) not in UNLISTABLE


def characters_programs(tables, section_name):
    """Every code that the character type shows, 32 to a string constant; the program as tokenised, and the
    same program after its UTF-8 listing has been read back (codes that only show become the code their
    glyph reads back as)."""
    section = tables.chars[section_name]
    codes = [c for c in range(0x01, 0x100) if listable(section, c)]
    print_keyword = tables.keyword("PRINT")
    shown, back = Program(), Program()
    for i in range(0, len(codes), 32):
        chunk = codes[i:i + 32]
        number = 10 * (i // 32 + 1)
        read_back = [read_back_code(section, shown_glyph(section, c)) for c in chunk]
        shown.add(number, [print_keyword, Text(b'"' + bytes(chunk) + b'"')])
        back.add(number, [print_keyword, Text(b'"' + bytes(read_back) + b'"')])
    return shown, back


def utf8_listing(tables, section_name, program):
    section = tables.chars[section_name]
    lines = []
    for line in program.listing_lines():
        lines.append("".join(shown_glyph(section, b) for b in line))
    return "".join(line + "\n" for line in lines).encode("utf-8")


def rules_program(tables):
    """The storing rules of a line: DATA verbatim up to a ':' outside quotes, remarks, the colon stored before
    ELSE and ', keyword texts inside strings, DATA and remarks, lower case where it is kept, the lowest and
    highest line number the machine takes."""
    k = tables.keyword
    program = Program()
    program.add(0, [k("REM"), Text(" line 0: DATA keeps its text up to a colon outside quotes")])
    program.add(10, [k("DATA"), Text(' 1,"A:B",PRINT,if'), Text(":"), k("PRINT"), Text('"X"')])
    program.add(20, [k("DATA"), Text(" 1,2'NOT A REMARK,ELSE"), Text(":"), k("'"), Text("a remark: PRINT")])
    program.add(30, [k("DATA"), Text(' "UNCLOSED:STRING,GOTO')])
    program.add(40, [k("DATA"), Text(":"), k("PRINT"), Text('"EMPTY DATA"')])
    program.add(50, [k("IF"), Text(" A"), k("="), Text("1 "), k("THEN"), Text(" 60 "), k("ELSE"), Text(" 70")])
    program.add(60, [k("PRINT"), Text('"REM:DATA:ELSE"'), Text(":"), k("REM"), Text(' "quoted" in a remark')])
    program.add(70, [Text("A$"), k("="), Text('"lower case":'), k("ELSE"), Text(":"), k("'")])
    program.add(63999, [k("END")])
    return program


def long_lines_program(tables):
    """Line text of 249 characters (the longest the machine lists whole), and lines of 512 and 513 token
    bytes (the encoder keeps 512)."""
    print_keyword = tables.keyword("PRINT")
    filler = b"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 "

    def string_line(length):
        text = (filler * (length // len(filler) + 1))[:length]
        return [print_keyword, Text(b'"' + text + b'"')]

    listed_overhead = len(b"PRINT") + 2   # keyword text and both quotes
    stored_overhead = 1 + 2               # keyword code and both quotes
    program = Program()
    program.add(10, string_line(ROM_LISTING_WIDTH - listed_overhead))
    program.add(20, string_line(LINE_BUFFER - stored_overhead))
    program.add(30, string_line(LINE_BUFFER + 1 - stored_overhead))
    return program


def fixtures():
    """File name -> bytes of every fixture."""
    tables = Tables()
    files = {}
    for name, section in BASIC_TYPES.items():
        program = keyword_program(tables, section)
        files[f"keywords-{name}.bas"] = program.file()
        files[f"keywords-{name}.txt"] = program.listing()
    for name, section in CHAR_TYPES.items():
        shown, back = characters_programs(tables, section)
        files[f"chars-{name}.bas"] = shown.file()
        files[f"chars-{name}.txt"] = shown.listing()
        files[f"chars-{name}.utf8.txt"] = utf8_listing(tables, section, shown)
        files[f"chars-{name}.back.txt"] = back.listing()
    rules = rules_program(tables)
    files["rules.bas"] = rules.file()
    files["rules.txt"] = rules.listing()
    files["rules-padded.bas"] = rules.file() + bytes(PADDING)
    # Without the end marker, and with only its first byte: the length counts what the file holds.
    for name, cut in (("rules-no-end-marker.bas", 2), ("rules-half-end-marker.bas", 1)):
        body = rules.body()[:-cut]
        files[name] = b"\xff" + len(body).to_bytes(2, "big") + body
    long_lines = long_lines_program(tables)
    files["long-lines.bas"] = long_lines.file()
    files["long-lines.txt"] = long_lines.listing()
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare only; non-zero when a fixture differs")
    args = parser.parse_args()
    stale = []
    for name, data in sorted(fixtures().items()):
        path = FIXTURES / name
        if args.check:
            if not path.is_file() or path.read_bytes() != data:
                stale.append(name)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
    for name in stale:
        print(f"{FIXTURES / name}: differs from what scripts/make-fixtures.py writes; run it again", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
