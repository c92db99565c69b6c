#!/usr/bin/env bash
# Checks an installed Lexoquill the way its user would: a real batch operation gives the
# expected bytes, the help and the manual pages are there, the desktop entry is valid and
# names an installed program and icon, the help texts open, the window comes up and quits.
# It looks at what the installed files do, not at a list of them, so that new files need
# no change here.
#
# usage: packaging/smoke-test.sh [--no-gui] [--programs-only] PREFIX
#   PREFIX           the directory holding bin/ and share/: /usr for an installed
#                    package, ROOT/usr for one unpacked into ROOT, or a cmake --install
#                    prefix
#   --no-gui         the build has no window program: none of its files are expected
#   --programs-only  run the programs only; for a minimal system without man,
#                    desktop-file-validate, appstream-util or bash-completion
set -uo pipefail

with_gui=1
tools=1
prefix=
for arg in "$@"; do
  case $arg in
    --no-gui) with_gui=0 ;;
    --programs-only) tools=0 ;;
    -*)
      echo "usage: $0 [--no-gui] [--programs-only] PREFIX" >&2
      exit 2
      ;;
    *) prefix=$arg ;;
  esac
done
if [ -z "$prefix" ] || [ ! -d "$prefix" ]; then
  echo "usage: $0 [--no-gui] [--programs-only] PREFIX (an existing directory)" >&2
  exit 2
fi
prefix=$(cd "$prefix" && pwd)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
need_tool() {
  command -v "$1" >/dev/null && return 0
  fail "$1 is not installed (scripts/setup.sh installs it), so $2 is not checked"
  return 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The programs keep their settings, journals and sockets in the user's directories: here,
# fresh ones.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_STATE_HOME=$work/home/.local/state
export XDG_RUNTIME_DIR=$work/runtime
unset LEXOQUILL_HOME LEXOQUILL_NO_HANDOFF LEXOQUILL_TEST LEXOQUILL_GRAB

batch=$prefix/bin/lexoquill-batch
gui=$prefix/bin/lexoquill
if [ ! -x "$batch" ]; then
  echo "FAIL: $batch is not installed" >&2
  exit 1
fi

# --- the batch program ---------------------------------------------------------------
out=$("$batch" --version 2>&1) || fail "lexoquill-batch --version exits $?"
[[ $out =~ [0-9]+\.[0-9]+ ]] || fail "lexoquill-batch --version names no version: '$out'"
help=$("$batch" --help 2>&1) || fail "lexoquill-batch --help exits $?"
[[ $help == "Usage: lexoquill-batch"* && $help == *upper* ]] ||
  fail "lexoquill-batch --help prints no usage"

# upper over a GBK file with CR LF and a UTF-8 file with mixed line ends and no last one:
# letters change, every other byte stays, the second byte of a GBK character included
# (亂 is 81 79, "y"; 碼 is B4 61, "a"), and each file keeps its code page and line ends.
expect_file() { # FILE EXPECTED_BYTES (with \r, \n and \xHH escapes)
  local got want
  got=$(od -An -tx1 -v "$1" | tr -s ' \n' ' ')
  want=$(printf '%b' "$2" | od -An -tx1 -v | tr -s ' \n' ' ')
  [ "$got" = "$want" ] || fail "${1##*/} holds [$got], expected [$want]"
}
mkdir "$work/corpus"
printf 'abc \xd6\xd0\xce\xc4 \x81\x79\xb4\x61\r\nxyz\r\n' >"$work/corpus/gbk.txt"
printf 'stra\xc3\x9fe abc \xe4\xb8\xad\xe6\x96\x87\r\nmixed\nend' >"$work/corpus/utf8.txt"
if "$batch" upper "$work/corpus/gbk.txt" "$work/corpus/utf8.txt" >"$work/upper.log" 2>&1; then
  expect_file "$work/corpus/gbk.txt" 'ABC \xd6\xd0\xce\xc4 \x81\x79\xb4\x61\r\nXYZ\r\n'
  expect_file "$work/corpus/utf8.txt" 'STRA\xc3\x9fE ABC \xe4\xb8\xad\xe6\x96\x87\r\nMIXED\nEND'
else
  fail "lexoquill-batch upper exits $?: $(cat "$work/upper.log")"
fi
# A run without an operation leaves the bytes as they are.
printf 'one\r\ntwo\nthree' >"$work/corpus/plain.txt"
"$batch" -q "$work/corpus/plain.txt" >"$work/plain.log" 2>&1 ||
  fail "lexoquill-batch without an operation exits $?: $(cat "$work/plain.log")"
[ "$(od -An -c "$work/corpus/plain.txt")" = "$(printf 'one\r\ntwo\nthree' | od -An -c)" ] ||
  fail "a run without an operation changed plain.txt"
# Undo takes the files back; the journal it reads lives in the user's directory, never
# beside the installed programs.
"$batch" --undo-last >"$work/undo.log" 2>&1 ||
  fail "lexoquill-batch --undo-last exits $?: $(cat "$work/undo.log")"
expect_file "$work/corpus/gbk.txt" 'abc \xd6\xd0\xce\xc4 \x81\x79\xb4\x61\r\nxyz\r\n'
[ ! -e "$prefix/bin/batch" ] || fail "the run journal was written into ${prefix}/bin/"

# --- help texts ------------------------------------------------------------------------
# 帮助 → 用户帮助 and 编辑器特性 open these; they are GBK text.
if [ $with_gui = 1 ]; then
  for name in 帮助文件.txt 编辑器特性.txt; do
    f=$prefix/share/lexoquill/$name
    if [ ! -s "$f" ]; then
      fail "help text $name is not installed in ${prefix}/share/lexoquill/"
    elif ! iconv -f GBK -t UTF-8 "$f" >/dev/null 2>&1; then
      fail "help text $name is not GBK text"
    fi
  done
fi

# --- manual pages, the desktop entry, completion ------------------------------------
if [ $tools = 1 ]; then
  programs=(lexoquill-batch)
  [ $with_gui = 1 ] && programs+=(lexoquill)
  if need_tool man "the manual pages"; then
    for prog in "${programs[@]}"; do
      for lang in "" zh_CN; do
        page=$(MANPATH=$prefix/share/man man ${lang:+-L "$lang"} -w "$prog" 2>/dev/null)
        if [[ $page != "$prefix"/share/man/${lang:+$lang/}man1/"$prog".1* ]]; then
          fail "man ${lang:+-L $lang }$prog finds no page of the installed program ('$page')"
          continue
        fi
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man ${lang:+-L $lang }$prog renders with warnings: $warnings"
      done
    done
  fi

  if [ $with_gui = 1 ]; then
    entries=("$prefix"/share/applications/*.desktop)
    [ -e "${entries[0]}" ] || fail "no desktop entry in ${prefix}/share/applications/"
    for entry in "${entries[@]}"; do
      [ -e "$entry" ] || continue
      if need_tool desktop-file-validate "the desktop entry"; then
        desktop-file-validate "$entry" >"$work/validate.log" 2>&1 ||
          fail "desktop-file-validate ${entry##*/}: $(cat "$work/validate.log")"
      fi
      # The menu starts the installed program and shows an installed icon.
      exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry" | head -1)
      [ -x "$prefix/bin/${exe##*/}" ] || fail "${entry##*/} starts '$exe', which is not installed"
      icon=$(sed -n 's/^Icon=//p' "$entry" | head -1)
      icons=("$prefix"/share/icons/hicolor/*/apps/"$icon".{png,svg})
      found=0
      for i in "${icons[@]}"; do [ -s "$i" ] && found=1; done
      [ $found = 1 ] || fail "${entry##*/} shows icon '$icon', which is not installed"
    done
    if need_tool appstream-util "the software-centre metadata"; then
      for meta in "$prefix"/share/metainfo/*.xml; do
        [ -e "$meta" ] || {
          fail "no software-centre metadata in ${prefix}/share/metainfo/"
          continue
        }
        appstream-util validate-relax --nonet "$meta" >"$work/appstream.log" 2>&1 ||
          fail "appstream-util validate-relax ${meta##*/}: $(cat "$work/appstream.log")"
      done
    fi
  fi

  # Tab after "--sc" completes the option.
  completion=$prefix/share/bash-completion/completions/lexoquill-batch
  if [ ! -s "$completion" ]; then
    fail "bash completion for lexoquill-batch is not installed"
  elif [ ! -r /usr/share/bash-completion/bash_completion ]; then
    fail "bash-completion is not installed (scripts/setup.sh installs it), so completion is not checked"
  else
    got=$(bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"
      COMP_LINE="lexoquill-batch --sc" COMP_POINT=20 COMP_WORDS=(lexoquill-batch --sc) COMP_CWORD=1
      _lexoquill_batch lexoquill-batch --sc lexoquill-batch 2>/dev/null
      printf "%s\n" "${COMPREPLY[@]}"' _ "$completion")
    grep -qx -- --scope <<<"$got" || fail "bash completion of 'lexoquill-batch --sc' offers '$got'"
  fi
fi

# --- the window ------------------------------------------------------------------------
if [ $with_gui = 1 ]; then
  if [ ! -x "$gui" ]; then
    fail "$gui is not installed"
  else
    # LEXOQUILL_GRAB: once the window is up it saves a picture of itself and quits.
    status=0
    QT_QPA_PLATFORM=offscreen LEXOQUILL_GRAB=$work/window.png timeout 60 "$gui" \
      >"$work/gui.log" 2>&1 || status=$?
    if [ $status != 0 ]; then
      fail "lexoquill on the offscreen platform ended with status $status: $(tail -5 "$work/gui.log")"
    elif [ ! -s "$work/window.png" ]; then
      fail "lexoquill quit without showing its window"
    else
      size=$(od -An -tu1 -j16 -N8 "$work/window.png" |
        awk '{ printf "%d %d", $3 * 256 + $4, $7 * 256 + $8 }')
      read -r w h <<<"$size"
      if [ "$w" -lt 400 ] || [ "$h" -lt 300 ]; then
        fail "lexoquill's window is only ${w}x${h}"
      fi
    fi
  fi
fi

if [ $failures -gt 0 ]; then
  echo "smoke test of $prefix: $failures check(s) failed" >&2
  exit 1
fi
echo "smoke test of $prefix: OK"
