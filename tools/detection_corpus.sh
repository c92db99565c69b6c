#!/usr/bin/env bash
# Builds a corpus for measuring automatic code-page detection (tools/measure_detection.py)
# from the Chinese texts that Debian packages ship in UTF-8: the zh_CN and zh_TW manual pages
# of manpages-zh and the HTML and text pages of debian-reference-zh-cn/-zh-tw.
#
#   DIR/utf8/zh_CN, DIR/utf8/zh_TW  the texts as shipped (decompressed)
#   DIR/gb18030, DIR/big5           the zh_CN texts in GB18030, the zh_TW ones in Big5; a text
#                                   with a character Big5 lacks is left out (counted)
#   DIR/lines/PAGE_BUCKET.txt       single lines, each to be detected on its own, by how many
#                                   Chinese characters they have (2-5, 6-20, 21-50, 50+); kept
#                                   when they have 2 or more non-ASCII characters and convert
#                                   whole, each distinct line once per file
# Texts without a byte above ASCII are left out: every page reads them alike.
#
# Usage: tools/detection_corpus.sh [DIR]   (default: a new temporary directory)
set -euo pipefail

packages=(manpages-zh debian-reference-zh-cn debian-reference-zh-tw)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
command -v iconv >/dev/null || { echo "detection_corpus.sh needs iconv" >&2; exit 2; }

out=${1:-$(mktemp -d)}
mkdir -p "$out"
# Only what this script makes is replaced, so DIR may be an existing directory.
rm -rf "${out:?}/utf8" "$out/gb18030" "$out/big5" "$out/lines"
mkdir -p "$out/utf8/zh_CN" "$out/utf8/zh_TW" "$out/gb18030" "$out/big5" "$out/lines"

# Prints "LANG NAME SOURCE" for every text: LANG zh_CN or zh_TW, NAME unique within LANG.
list_texts() {
  local f lang
  while IFS= read -r f; do
    if [ ! -f "$f" ] || [ -L "$f" ]; then continue; fi  # links only repeat another page
    case $f in
      */zh_CN/*) lang=zh_CN ;;
      */zh_TW/*) lang=zh_TW ;;
      *) continue ;;
    esac
    local sect=${f%/*}
    echo "$lang ${sect##*/}_$(basename "$f" .gz) $f"
  done < <(dpkg -L manpages-zh | grep -E '/man/zh_(CN|TW)/man[^/]*/[^/]+\.gz$')
  for pair in zh-cn:zh_CN zh-tw:zh_TW; do
    while IFS= read -r f; do
      [ -f "$f" ] || continue
      local name
      name=$(basename "$f" .gz)
      echo "${pair#*:} debian-reference_${name/.${pair%%:*}/} $f"
    done < <(dpkg -L "debian-reference-${pair%%:*}" | grep -E "\\.${pair%%:*}\\.(html|txt\\.gz)$")
  done
}

declare -A converted=() failed=()
ascii_only=0
while read -r lang name src; do
  dest=$out/utf8/$lang/$name
  case $src in
    *.gz) gzip -dc "$src" >"$dest" ;;
    *) cp "$src" "$dest" ;;
  esac
  if ! LC_ALL=C grep -q -P '[\x80-\xff]' "$dest"; then
    rm "$dest"
    ascii_only=$((ascii_only + 1))
    continue
  fi
  if [ "$lang" = zh_CN ]; then page=gb18030 charset=GB18030; else page=big5 charset=BIG5; fi
  if iconv -f UTF-8 -t "$charset" "$dest" >"$out/$page/$name" 2>/dev/null; then
    converted[$page]=$((${converted[$page]:-0} + 1))
  else
    rm -f "$out/$page/$name"
    failed[$page]=$((${failed[$page]:-0} + 1))
  fi
done < <(list_texts)

for page in gb18030 big5; do
  echo "$page/: ${converted[$page]:-0} files, ${failed[$page]:-0} left out (iconv could not convert them)"
done
for lang in zh_CN zh_TW; do
  echo "utf8/$lang/: $(find "$out/utf8/$lang" -type f | wc -l) files"
done
echo "texts without non-ASCII bytes left out: $ascii_only"

# Lines are converted a whole bucket at a time, dropping what the code page lacks (iconv -c),
# and a line is kept only when it reads back unchanged: one iconv per bucket, not per line.
python3 - "$out" <<'PY'
import os
import subprocess
import sys

out = sys.argv[1]
BUCKETS = [("2-5", 2, 5), ("6-20", 6, 20), ("21-50", 21, 50), ("50+", 51, None)]


def han_count(line):
    return sum(
        1
        for c in line
        if 0x3400 <= ord(c) <= 0x4DBF
        or 0x4E00 <= ord(c) <= 0x9FFF
        or 0xF900 <= ord(c) <= 0xFAFF
        or 0x20000 <= ord(c) <= 0x3FFFF
    )


def bucket_of(line):
    if sum(1 for c in line if ord(c) > 0x7F) < 2:
        return None
    n = han_count(line)
    for name, low, high in BUCKETS:
        if n >= low and (high is None or n <= high):
            return name
    return None


def lines_of(lang):
    """Distinct bucketed lines of one language's texts, in order of first appearance."""
    found = {name: {} for name, _, _ in BUCKETS}
    folder = os.path.join(out, "utf8", lang)
    for file in sorted(os.listdir(folder)):
        with open(os.path.join(folder, file), "rb") as f:
            for raw in f.read().split(b"\n"):
                try:
                    line = raw.rstrip(b"\r").decode("utf-8")
                except UnicodeDecodeError:
                    continue
                bucket = bucket_of(line)
                if bucket:
                    found[bucket][line] = None
    return {name: list(lines) for name, lines in found.items()}


def iconv(data, source, target, drop):
    args = ["iconv"] + (["-c"] if drop else []) + ["-f", source, "-t", target]
    # With -c iconv exits 1 whenever it dropped a character; that is expected here.
    return subprocess.run(args, input=data, capture_output=True).stdout


def write_bucket(page, charset, bucket, lines):
    data = "".join(line + "\n" for line in lines).encode("utf-8")
    encoded = iconv(data, "UTF-8", charset, True).split(b"\n")[:-1]
    back = iconv(b"\n".join(encoded) + b"\n", charset, "UTF-8", False).split(b"\n")[:-1]
    if len(encoded) != len(lines) or len(back) != len(lines):
        sys.exit(f"iconv lost lines converting to {charset}")
    kept = [e for line, e, b in zip(lines, encoded, back) if b == line.encode("utf-8")]
    with open(os.path.join(out, "lines", f"{page}_{bucket}.txt"), "wb") as f:
        f.write(b"".join(e + b"\n" for e in kept))
    return len(kept), len(lines) - len(kept)


cn, tw = lines_of("zh_CN"), lines_of("zh_TW")
for name, _, _ in BUCKETS:
    both = list(dict.fromkeys(cn[name] + tw[name]))
    for page, charset, lines in [
        ("gb18030", "GB18030", cn[name]),
        ("big5", "BIG5", tw[name]),
        ("utf8", "UTF-8", both),
    ]:
        kept, dropped = write_bucket(page, charset, name, lines)
        note = f" ({dropped} with characters {charset} lacks left out)" if dropped else ""
        print(f"lines/{page}_{name}.txt: {kept} lines{note}")
PY

echo "corpus: $out"
