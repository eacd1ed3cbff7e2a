#!/usr/bin/env python3
"""Writes the seed corpus of parsurf's fuzz targets into fuzz/corpus/<target>/.

The seeds are the cases the tests use: expression texts, numeric field texts,
whole runs as panel texts, and compiled programs; the evaluator target gets
the programs and the expression texts. Each file is named after a
hash of its content, so running this again changes nothing. Reproducers of
findings are added to the same folders by hand and are kept.
"""
import hashlib
import pathlib
import random
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent / "fuzz" / "corpus"

EXPRESSIONS = [
    "sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)",
    "-R^2", "-R*S", "-R+S", "-(R+S)*2", "2^3^2", "R/S/2", "R-S-1", "R-(-S)",
    "-SIN(R)", "ABS(-R)", "EXP(-R^2)", "SQRT(R*R+S*S)", "FA(3)+1", "1/(1+R^2)",
    "2*PI*R", "PI", "1,5*R", "(((R)))", "1..2", "1.2.3", ")R(", "1E5", "SIN R",
    "()", "+", "(+R)", "", "R+", "*R", "-", "2R", "SIN(R)COS(S)", "PI(2)",
    "TAN(PI/2)", "LN(0)", "LN(R)", "ARCSIN(R/7)", "ARCCOS(S/7)", "ARCTAN(R*S)",
    "SQR(1e155)", "EXP(710)", "EXP(-1000)", "FA(13)", "FA(2.5)", "FA(-3000000000)",
    "0^-1", "(-2)^3", "2^-2", "0^0.5", "R^0.5", "2^2147483648", "1^-2147483648",
    "K+N+T+X+Y+Z", "1/0.000000000000001", "((((((((((R))))))))))",
    "sin(r)+cos(s)+tan(r/8)+arcsin(s/8)+arccos(r/8)+arctan(s)+exp(r/4)+ln(s)+sqr(r)"
    "+sqrt(s)+abs(r-s)+fa(3)-r^2+s^0.5",
    "1" * 400, "R+" * 130 + "R", "(" * 300 + "R" + ")" * 300, "\xe8\xed\xb9la",
]

FIELDS = [
    "-0.6", "8", ".5", "5.", "2.5e-3", "1E+05", "1099511627777", "1e39", "1e-40",
    "6.28", "3.14", "0.1", "1,5", " 6.28 ", "", " ", "abc", "1.5 ", "-2x", "3,14",
    "1e4932", "1e-4951", "-", "+.e5", ".", "e5", "0" * 60 + "1", "9" * 40, "1e999999999",
    "1.7e38", "1.7014118346046923e38", "2.9e-39",
]

DEFAULTS = ["-0.6", "-0.6", "1", "0", "0", "1", "-8", "8", "-5", "5",
            "0", "6.28", "3.14", "6.28"]

RUNS = [
    [],                                                   # the defaults
    ["="] * 10 + ["0", "1", "0", "1"],                    # 40 x 40 curves
    ["="] * 10 + ["6.28", "0"],                           # reversed r bounds
    ["="] * 12 + ["6.28", "3.14"],                        # reversed s bounds
    ["="] * 10 + ["1", "1"],                              # equal r bounds
    ["="] * 12 + ["2", "2"],                              # equal s bounds
    ["="] * 6 + ["0", "0"],                               # zero-width window
    ["="] * 8 + ["1", "1"],                               # zero-height window
    ["="] * 6 + ["8", "-8", "5", "-5"],                   # mirrored window
    ["1e39"],                                             # overflowing field
    ["1e-40"], ["1.5 "], ["abc"], ["", "="], ["3,14"],
    ["="] * 14 + ["1/(r-1)", "=", "="],                   # evaluation message later
    ["="] * 14 + ["1/r", "=", "="],                       # message at the first point
    ["="] * 14 + ["sin(", "=", "="], ["="] * 14 + ["=", "=", "1..2"],
    ["="] * 14 + ["r*1e200", "r*1e200", "="],             # far outside: EInvalidOp
    ["="] * 14 + ["exp(r*200)", "=", "="],                # overflow during the run
    ["="] * 14 + ["x+y+z+k+t+n", "=", "="],
    ["1e30", "1e30"] + ["="] * 12,
]

PROGRAMS = [
    # (r, s, items); a number is a float, any other item a kind character or code.
    (0.0, 3.14, ["R", 200, 4.0, 2.0, "S", 201, "*", "+", "*"]),
    (1.0, 4.0, [2.0, "S", 200, "*"]),
    (1.0, 2.0, [2.0, 3.0, "^", 2.0, "^"]),
    (1.0, 2.0, ["R", 2.0, "^", 199]),
    (1.0, 2.0, [3.0, 211, 1.0, "+"]),
    (1.0, 2.0, [2.0, "R"]),
    (1.0, 2.0, ["+"]),
    (1.0, 2.0, [199]),
    (1.0, 2.0, []),
    (1.0, 2.0, [1.0, 0.0, "/"]),
    (1.0, 2.0, [0.0, -1.0, "^"]),
    (1.0, 2.0, [2.0, 2147483648.0, "^"]),
    (0.5, 2.0, ["R", 1e9, "^"]),
    (1.0, 2.0, [1e155, 206]),
    (1.0, 2.0, [710.0, 202]),
    (1.0, 2.0, [1.5707963267948966, 205]),
    (1.0, 2.0, [3000000000.0, 211]),
    (1.0, 2.0, [-1.0, 209, 1.0, 210, "+"]),
    (1.0, 2.0, [0.0, 203]),
    (1.0, 2.0, [-1.0, 207]),
    (1.0, 2.0, ["R", ord("?")]),
]


def write(target, data):
    folder = ROOT / target
    folder.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    name = hashlib.sha1(data).hexdigest()[:16]
    (folder / name).write_bytes(data)


def program_bytes(r, s, items, flag=1):
    out = bytearray([flag]) + struct.pack("<dd", r, s)
    for item in items:
        if isinstance(item, float):
            out += b"$" + struct.pack("<d", item)
        elif isinstance(item, str):
            out += item.encode("latin-1")
        else:
            out.append(item)
    return bytes(out)


def main():
    for text in EXPRESSIONS:
        write("expression", text)
    for text in FIELDS:
        write("numeric_field", text)
    for lines in RUNS:
        write("run", "\n".join(lines))
    for r, s, items in PROGRAMS:
        write("program", program_bytes(r, s, items))
        write("evaluator", program_bytes(r, s, items))
    # The evaluator target reads an expression text after a first byte of
    # 0x80 or more and r and s.
    for text in EXPRESSIONS:
        for r, s in [(1.5, -0.25), (0.0, 3.14)]:
            write("evaluator", bytes([0x80]) + struct.pack("<dd", r, s) + text.encode("latin-1"))
    write("program", program_bytes(1.0, 2.0, [1.0] * 10, flag=0))  # no end mark
    for base, n in [(2.0, 10), (0.5, 1100), (-1.0, 7), (-1.0, -8), (0.0, -1), (-0.0, 3),
                    (1.0000000001, 100000), (0.9, 5000), (-0.5, 1075), (-0.5, 1076),
                    (1e-300, -2), (5e-324, 2), (1e308, 2), (-1e-200, -3), (2.0, -1074),
                    (2.0, -1075), (-2.0, -1075), (float("nan"), 3), (float("-inf"), 2)]:
        write("integer_power", struct.pack("<di", base, n))
    rng = random.Random(20240101)
    for size in (16, 64, 256, 1024):
        for _ in range(4):
            write("polyline", bytes(rng.randrange(256) for _ in range(size)))


if __name__ == "__main__":
    main()
