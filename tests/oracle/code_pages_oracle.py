#!/usr/bin/env python3
"""Every code page: lexoquill-batch against a reference that decodes each file with its codec.

The same seeded random text is written as GBK, GB18030, Big5, UTF-8 and UTF-16 (both byte
orders, with a byte-order mark), with CR LF or LF lines; each page keeps the characters it
holds. The text is full of what byte-level shortcuts get wrong: characters whose second
byte is "@", "[", "\\", "|" or a letter, GB18030's four-byte characters (their second and
fourth bytes are digits) beside digits and letters. Each operation runs over one file at a
time; the reference decodes the file, does the same on code points, and encodes back.
Bytes must be identical, and a file the operation does not apply to must stay untouched and
be named.

Usage: code_pages_oracle.py LEXOQUILL_BATCH
"""

import json
import os
import random
import re
import subprocess
import sys
import tempfile

BATCH = sys.argv[1]

# Characters whose second byte looks like ASCII: in GBK (癅 @, 癧 [, 癨 \, 皘 |, 癆 A, 癮 a,
# 癥 Y, 皔 y) and in Big5 (一 @, 久 [, 么 \, 弋 |, 乙 A, 兀 a, 丸 Y, 巾 y, 許 功 蓋 \).
TRAIL_LOOKALIKES = list("癅癧癨皘癆癮癥皔一久么弋乙兀丸巾許功蓋")
COMMON = list("中文件世界后台里爱国愛國後裡")
FOUR_BYTE = ["㐀", "😀", "𠮷", "╴"]  # four bytes in GB18030; 㐀 😀 𠮷 not in GBK nor Big5
ASCII = ["3", "42", "7", "Ab", "ab", "AB", "x", " ", " ", ",", "@", "[", "]", "\\", "|", "=",
         "a1", "Z9"]
POOL = TRAIL_LOOKALIKES + COMMON + FOUR_BYTE * 3 + ASCII * 3

# name: (codec, byte-order mark, line end, the page lexoquill reports)
FILES = {
    "gbk.txt": ("gbk", b"", "\r\n"),
    "gb18030.txt": ("gb18030", b"", "\n"),
    "big5.txt": ("big5", b"", "\r\n"),
    "utf8.txt": ("utf-8", b"", "\n"),
    "u16le.txt": ("utf-16-le", b"\xff\xfe", "\r\n"),
    "u16be.txt": ("utf-16-be", b"\xfe\xff", "\n"),
}
UTF16 = {"u16le.txt", "u16be.txt"}
GB = {"gbk.txt", "gb18030.txt"}


def holds(codec, c):
    try:
        b = c.encode(codec)
    except UnicodeEncodeError:
        return False
    if codec == "big5":
        # The characters both readings of Big5 agree on.
        for other in ("cp950", "big5hkscs"):
            try:
                if c.encode(other) != b or b.decode(other) != c:
                    return False
            except (UnicodeEncodeError, UnicodeDecodeError):
                return False
    return True


def make_lines():
    rng = random.Random(20240611)
    lines = []
    for _ in range(40):
        tokens = [rng.choice(POOL) for _ in range(rng.randint(1, 14))]
        lines.append(tokens)
    # Repeated lines, one in other letter case, for dedupe.
    lines.append(list(lines[3]))
    lines.append([t.swapcase() for t in lines[5]])
    lines.append(list(lines[0]))
    return lines


LINES = make_lines()


def text_lines(name):
    codec = FILES[name][0]
    out = []
    for tokens in LINES:
        line = "".join(t for t in tokens if all(holds(codec, c) for c in t)).strip(" ")
        out.append(line)
    return out


def encode(name, lines, codec=None, bom=None, eol=None):
    c, b, e = FILES[name]
    codec, bom, eol = codec or c, b if bom is None else bom, eol or e
    return bom + "".join(l + eol for l in lines).encode(codec, errors="replace")


def fold(s):
    return s.translate(str.maketrans("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"))


def caseless_replace(line, search, repl):
    hay, needle, out, at = fold(line), fold(search), [], 0
    while (k := hay.find(needle, at)) >= 0:
        out += [line[at:k], repl]
        at = k + len(needle)
    return "".join(out) + line[at:]


SAME = object()


def decode_big5(data, errors="replace"):
    """Big5 as the program reads it: code page 950's characters (裏 is F9 F9), and Hong
    Kong's where 950 has none (t2s may write 国, 98 C7)."""
    out, i = [], 0
    while i < len(data):
        if data[i] < 0x80:
            out.append(chr(data[i]))
            i += 1
            continue
        pair = data[i:i + 2]
        for codec in ("cp950", "big5hkscs"):
            try:
                out.append(pair.decode(codec))
                break
            except UnicodeDecodeError:
                pass
        else:
            if errors == "strict":
                raise UnicodeDecodeError("big5", data, i, i + 2, "no Big5 character")
            out.append("\ufffd")
        i += 2
    return "".join(out)


def reading(codec):
    """How a converted file is read back."""
    return "lq-big5" if codec == "big5" else codec


def held_codec(name):
    """The code page the text is held in: UTF-16 is held as UTF-8."""
    return "utf-8" if name in UTF16 else FILES[name][0]


def main():
    failures = []
    with tempfile.TemporaryDirectory() as work:
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(os.environ, LEXOQUILL_HOME=home, LC_ALL="C.UTF-8")

        def path(name):
            return os.path.join(work, name)

        def write(name):
            with open(path(name), "wb") as f:
                f.write(encode(name, text_lines(name)))

        def read(name):
            with open(path(name), "rb") as f:
                return f.read()

        def run(args, name):
            cmd = [BATCH] + args + ["--no-journal", path(name)]
            return subprocess.run(cmd, env=env, capture_output=True)

        def check(title, args, expect, names=None):
            """expect(name, lines) -> the file's bytes; None: left alone and named; SAME:
            left alone."""
            for name in names or FILES:
                write(name)
                before = read(name)
                done = run(args, name)
                want = expect(name, text_lines(name))
                got = read(name)
                err = done.stderr.decode(errors="replace")
                if done.returncode != 0:
                    failures.append("%s: %s: exit %d: %s" % (title, name, done.returncode, err))
                    continue
                if want is SAME:
                    if got != before:
                        failures.append("%s: %s changed" % (title, name))
                elif want is None:
                    if got != before:
                        failures.append("%s: %s changed though the operation does not apply"
                                        % (title, name))
                    if name not in err:
                        failures.append("%s: %s not named: %s" % (title, name, err))
                elif got != want:
                    failures.append("%s: %s:\n  got  %r\n  want %r" % (title, name, got, want))

        def each(fn):
            return lambda name, lines: encode(name, [fn(l) for l in lines])

        check("replace", ["replace", "-s", "Ab", "xY"], each(lambda l: l.replace("Ab", "xY")))
        check("replace caseless", ["replace", "-i", "ab", "Q"],
              each(lambda l: caseless_replace(l, "ab", "Q")))
        check("replace chinese", ["replace", "-s", "世", "中"], each(lambda l: l.replace("世", "中")))
        check("replace trail-like", ["replace", "-s", "\\", "/"],
              each(lambda l: l.replace("\\", "/")))
        check("replace @", ["replace", "-i", "@", "at"], each(lambda l: l.replace("@", "at")))
        check("regex digits", ["replace", "-E", "[0-9]+", "#"],
              each(lambda l: re.sub("[0-9]+", "#", l)))
        check("regex letters", ["replace", "-E", "-s", "[A-Z]+", "_"],
              each(lambda l: re.sub("[A-Z]+", "_", l)))
        check("regex class", ["replace", "-E", "[|\\[\\]@]", "."],
              each(lambda l: re.sub(r"[|\[\]@]", ".", l)))
        check("wildcards", ["replace", "-w", "-s", "a?", "-"], each(lambda l: re.sub("a.", "-", l)))
        check("upper", ["upper"], each(lambda l: "".join(c.upper() if c.isascii() else c
                                                         for c in l)))
        check("lower", ["lower"], each(lambda l: fold(l)))

        def dedupe(name, lines):
            seen, out = set(), []
            for l in lines:
                key = fold(l.strip(" \t"))
                if key not in seen:
                    seen.add(key)
                    out.append(l)
            return encode(name, out)
        check("dedupe", ["dedupe"], dedupe)

        # Find: lines, byte columns of the text as held (UTF-16 as UTF-8) and character columns.
        for needle in ["3", "世", "a", "\\", "㐀"]:
            for name in FILES:
                codec = FILES[name][0]
                if not holds(codec, needle):
                    continue
                write(name)
                done = run(["find", "--json", "-s", needle], name)
                got = []
                for row in done.stdout.decode().splitlines():
                    r = json.loads(row)
                    got.append((r["line"], r["column"], r["char_column"]))
                want = []
                for i, line in enumerate(text_lines(name)):
                    at = 0
                    while (k := line.find(needle, at)) >= 0:
                        want.append((i + 1, len(line[:k].encode(held_codec(name))) + 1, k + 1))
                        at = k + len(needle)
                if sorted(got) != sorted(want):
                    failures.append("find %r in %s: %r, want %r: %s"
                                    % (needle, name, got, want, done.stderr.decode()))

        # UTF-8 and GBK conversions: a file already there stays; the others lose their mark,
        # and GBK writes "?" for what it lacks (GB18030's four-byte characters too).
        def to_utf8(name, lines):
            if name == "utf8.txt":
                return SAME
            return encode(name, lines, codec="utf-8", bom=b"")
        check("to-utf8", ["to-utf8"], to_utf8)

        def to_gbk(name, lines):
            if name == "gbk.txt":
                return SAME
            return encode(name, lines, codec="gbk", bom=b"")
        check("to-gbk", ["to-gbk"], to_gbk)

        # GB <-> Big5: ASCII and the characters that are their own counterpart stay; the rest
        # is some character of the target page, two blanks where it has none.
        same = set("中文件世界一久乙兀丸巾功弋")

        def table_check(title, verb, sources, target):
            for name in FILES:
                write(name)
                before = read(name)
                done = run([verb], name)
                got = read(name)
                err = done.stderr.decode(errors="replace")
                if name not in sources:
                    if got != before or name not in err:
                        failures.append("%s: %s not left alone and named" % (title, name))
                    continue
                try:
                    text = (decode_big5(got, errors="strict") if reading(target) == "lq-big5"
                            else got.decode(target))
                    out_lines = text.split(FILES[name][2])
                except UnicodeDecodeError as e:
                    failures.append("%s: %s is not %s: %s" % (title, name, target, e))
                    continue
                for src, dst in zip(text_lines(name), out_lines):
                    k, ok = 0, True
                    for c in src:
                        ok = True
                        if c.isascii() or c in same:
                            ok = dst[k:k + 1] == c
                            k += 1
                        elif not holds(target, c) and c in FOUR_BYTE:
                            ok = dst[k:k + 2] == "  "
                            k += 2
                        elif dst[k:k + 2] == "  ":
                            k += 2  # no counterpart
                            ok = True
                        else:
                            ok = k < len(dst) and not dst[k].isascii()
                            k += 1
                        if not ok:
                            break
                    if not ok or k != len(dst):
                        failures.append("%s: %s: %r became %r" % (title, name, src, dst))
        table_check("gb2big5", "gb2big5", GB, "big5")
        table_check("big52gb", "big52gb", {"big5.txt"}, "gbk")

        # Simplified <-> traditional by the tables: only Chinese characters change, one for
        # one; in Big5 後 and 裡 become 后 and 里, and 愛 stays (Big5 lacks 爱).
        for verb in ("t2s", "s2t"):
            for name in FILES:
                write(name)
                done = run([verb], name)
                codec = FILES[name][0]
                raw = read(name)[len(FILES[name][1]):]
                got = decode_big5(raw) if reading(codec) == "lq-big5" else raw.decode(
                    codec, errors="replace")
                out_lines = got.split(FILES[name][2])
                for src, dst in zip(text_lines(name), out_lines):
                    if len(src) != len(dst) or any(
                            (c.isascii() or c in FOUR_BYTE) and c != d for c, d in zip(src, dst)):
                        failures.append("%s: %s: %r became %r" % (verb, name, src, dst))
                        break
                if verb == "t2s" and name == "big5.txt":
                    if "後" in got or "裡" in got or ("愛" in "".join(text_lines(name))
                                                     and "愛" not in got):
                        failures.append("t2s: big5.txt: %r" % got[:200])

    for f in failures:
        print(f)
    print("%d checks failed" % len(failures) if failures else "all checks agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
