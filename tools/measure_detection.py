#!/usr/bin/env python3
"""How often automatic code-page detection is right, over a corpus of tools/detection_corpus.sh.

    tools/measure_detection.py CORPUS_DIR [DETECT_PAGE]

DETECT_PAGE defaults to $LQ_BUILD_DIR/detect_page (LQ_BUILD_DIR: build). Prints Markdown
confusion tables: one for whole files, one per short-line bucket; rows are the page a text
is really in, columns the page detected. A detected name is right when it is the true page's
name, letter case and hyphens aside.
"""

import os
import subprocess
import sys

PAGES = [("GB18030", "gb18030"), ("Big5", "big5"), ("UTF-8", "utf8")]
BUCKETS = ["2-5", "6-20", "21-50", "50+"]


def run(tool, args):
    result = subprocess.run([tool] + args, capture_output=True, check=True)
    return [line.split(b"\t")[-1].decode() for line in result.stdout.splitlines()]


def whole_files(tool, corpus, folder):
    paths = sorted(
        os.path.join(root, name)
        for root, _, names in os.walk(os.path.join(corpus, folder))
        for name in names
    )
    found = []
    for start in range(0, len(paths), 500):  # well within the argument-list limit
        found += run(tool, paths[start : start + 500])
    return found


def same_page(a, b):
    def key(name):
        return name.lower().replace("-", "").replace("_", "")

    return key(a) == key(b)


def table(title, unit, counts):
    """counts: true page -> list of detected names."""
    columns = sorted({name for found in counts.values() for name in found})
    lines = [
        f"### {title}",
        "",
        f"| true page | {unit} | " + " | ".join(columns) + " | right |",
        "|---|--:|" + "--:|" * len(columns) + "--:|",
    ]
    for page, _ in PAGES:
        found = counts[page]
        right = sum(1 for name in found if same_page(name, page))
        # Rounded down, so that a single miss never shows as 100%.
        share = f"{10000 * right // len(found) / 100:.2f}%" if found else "–"
        cells = [str(found.count(name)) for name in columns]
        lines.append(f"| {page} | {len(found)} | " + " | ".join(cells) + f" | {share} |")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__.strip())
    corpus = sys.argv[1]
    default_tool = os.path.join(os.environ.get("LQ_BUILD_DIR", "build"), "detect_page")
    tool = sys.argv[2] if len(sys.argv) == 3 else default_tool
    if not os.access(tool, os.X_OK):
        sys.exit(f"no {tool}: build it first (cmake --build build --target detect_page)")

    print("## Code-page detection\n")
    files = {page: whole_files(tool, corpus, folder) for page, folder in PAGES}
    print(table("Whole files", "files", files))
    for bucket in BUCKETS:
        lines = {}
        for page, folder in PAGES:
            path = os.path.join(corpus, "lines", f"{folder}_{bucket}.txt")
            lines[page] = run(tool, ["--lines", path]) if os.path.exists(path) else []
        print(table(f"Single lines, {bucket} Chinese characters", "lines", lines))


if __name__ == "__main__":
    main()
