#!/usr/bin/env bash
# Gathers the messages of the core and the command line (tr, trn, trc, N_) and merges them
# into every po/*.po: new messages arrive untranslated, vanished ones are kept as obsolete.
# Run after adding or rewording a message, then translate what is new.
set -euo pipefail
cd "$(dirname "$0")/.."
pot=$(mktemp --suffix=.pot)
trap 'rm -f "$pot"' EXIT
scripts/extract-messages.sh "$pot"
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-fuzzy-matching --add-location=file "$po" "$pot"
done
