#!/usr/bin/env python3
"""replace -E -g against perl: a table of patterns and replacements, each run by
lexoquill-batch over a file in its code page and by perl's s///g over the same text, must
give the same text. Where the two write a replacement differently (perl's $& for $0, \\$
for $$), the row gives both. A reference to a group the pattern lacks, which perl fills
with nothing, stops lexoquill-batch before the file is touched.

Usage: groups_against_perl.py LEXOQUILL_BATCH
"""

import os
import shutil
import subprocess
import sys
import tempfile

BATCH = os.path.abspath(sys.argv[1])
failures = []

# name, pattern, our replacement, perl's replacement, text, the file's code page
ROWS = [
    ("swap", r"(\w+)=(\w+)", "$2=$1", "$2=$1", "a=b;cd=ef 中=文", "utf-8"),
    ("backslash_refs", r"(\w+)=(\w+)", r"\2=\1", "$2=$1", "a=b;cd=ef", "gbk"),
    ("whole_match", r"[0-9]+", r"<$0|\0>", "<$&|$&>", "a12b3中4", "gb18030"),
    ("dollar_and_backslash", r"(b)", r"$$1 \$1 \\1", r"\$1 \$1 \\1", "abc", "utf-8"),
    ("braced_and_one_digit", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "${12}${1}$12",
     "${12}${1}${1}2", "abcdefghijklm", "utf-8"),
    ("group_not_taking_part", r"(a)|(b)", "[$1$2]", "[$1$2]", "xaby", "utf-8"),
    ("chinese_groups_gbk", r"(中)(文+)", "$2$1", "$2$1", "说中文文。", "gbk"),
    ("chinese_groups_big5", r"(中)(文)", r"\2\1", "$2$1", "這是中文", "big5"),
    ("trail_backslash_big5", r"(a)", r"許1\1", "許1$1", "xa", "big5"),
    ("lookbehind_group", r"(?<=(中))文", "[$1]", "[$1]", "x中文", "gbk"),
    ("lookahead_group", r"a(?=(文))", "$1", "$1", "a文", "utf-8"),
    ("four_byte_characters", r"(.)(𠀀)", "$2$1", "$2$1", "a𠀀b𠀀", "gb18030"),
    ("utf16_file", r"(\d+)年", "$1 年", "$1 年", "2024年", "utf-16le"),
]

ENCODING_NAMES = {"utf-8": "utf-8", "gbk": "gbk", "gb18030": "gb18030", "big5": "big5",
                  "utf-16le": "utf-16le"}


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what, file=sys.stderr)


def perl_replace(pattern, replacement, text):
    # Case-sensitive, "." takes line ends, \w \d \s ASCII: as lexoquill-batch -s matches.
    program = "s{%s}{%s}gsa; print" % (pattern, replacement)
    r = subprocess.run(["perl", "-CSD", "-Mutf8", "-ne", program], input=text.encode(),
                       capture_output=True)
    if r.returncode != 0:
        raise RuntimeError("perl: %s" % r.stderr.decode())
    return r.stdout.decode()


def ours(root, env, pattern, replacement, text, enc, name):
    path = os.path.join(root, name + ".txt")
    with open(path, "wb") as f:
        f.write(text.encode(ENCODING_NAMES[enc]))
    r = subprocess.run([BATCH, "replace", "-E", "-g", "-s", "-q", "--encoding", enc, pattern,
                        replacement, path], env=env, capture_output=True)
    with open(path, "rb") as f:
        return r, f.read().decode(ENCODING_NAMES[enc])


def main():
    if shutil.which("perl") is None:
        print("SKIP: no perl")
        return 0
    root = tempfile.mkdtemp(prefix="lqgroups.")
    try:
        env = dict(os.environ, LEXOQUILL_HOME=os.path.join(root, "home"), LANG="C",
                   LANGUAGE="", LC_ALL="")
        os.makedirs(env["LEXOQUILL_HOME"])
        for name, pattern, our_repl, perl_repl, text, enc in ROWS:
            text = text + "\n"
            want = perl_replace(pattern, perl_repl, text)
            r, got = ours(root, env, pattern, our_repl, text, enc, name)
            check(r.returncode == 0, "%s: exit %d %r" % (name, r.returncode, r.stderr))
            check(got == want, "%s: %r, perl %r" % (name, got, want))

        # perl fills a missing group with nothing; lexoquill-batch refuses before the run.
        text = "abc\n"
        check(perl_replace("(b)", "[$2]", text) == "a[]c\n", "perl fills a missing group")
        for replacement, named in (("[$2]", "$2"), (r"\3", r"\3"), ("${10}", "${10}")):
            r, got = ours(root, env, "(b)", replacement, text, "utf-8", "missing")
            err = r.stderr.decode()
            check(r.returncode != 0, "missing %s: exit %d" % (named, r.returncode))
            check(got == text, "missing %s: the file was touched: %r" % (named, got))
            check(named in err and "group" in err, "missing %s: %r" % (named, err))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    if failures:
        print("%d failure(s)" % len(failures), file=sys.stderr)
        return 1
    print("ok: %d rows and the missing groups agree with perl" % len(ROWS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
