#!/usr/bin/env bash
# Writes the template of the program's messages, from the sources of the core and the
# command line, to $1.
set -euo pipefail
cd "$(dirname "$0")/.."
find src/core src/cli \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort |
  xgettext --files-from=- --output="$1" --language=C++ --from-code=UTF-8 \
    -k --keyword=tr --keyword=trn:1,2 --keyword=trc:1c,2 --keyword=N_ \
    --add-location=file --sort-by-file --package-name=lexoquill
