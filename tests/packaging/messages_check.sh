#!/usr/bin/env bash
# Every message the core and the command line can show has a Chinese translation that
# takes the same printf values, so a run in Chinese never turns English half-way.
# Usage: messages_check.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$src/scripts/extract-messages.sh" "$work/lexoquill.pot"
for po in "$src"/po/*.po; do
  msgfmt --check -o /dev/null "$po"
  # Untranslated and fuzzy entries count as missing.
  if ! msgcmp "$po" "$work/lexoquill.pot"; then
    echo "FAIL: ${po#"$src"/} lacks translations: run scripts/update-po.sh and translate them" >&2
    exit 1
  fi
done
