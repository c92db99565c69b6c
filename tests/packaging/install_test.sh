#!/usr/bin/env bash
# Installs the build tree into a scratch root as the package does (prefix /usr under
# DESTDIR) and runs the package's smoke test there (packaging/smoke-test.sh: what a user of
# the installed program checks). Then the checks that need the source tree: every file
# carries the project's version, the shell completion and the manual pages know every
# option, scope and operation, and the program's own files go where the README says.
#
# usage: install_test.sh BUILD_DIR SOURCE_DIR [--no-gui]
set -uo pipefail

build_dir=$(cd "$1" && pwd)
src_dir=$(cd "$2" && pwd)
with_gui=1
[ "${3:-}" = --no-gui ] && with_gui=0
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
note() { echo "note: $*"; }

# The install copies what the last build made, so that build must be current: a test of
# yesterday's programs would pass for nothing. Asked of every build output that an install
# rule names (a dry run; the build file is named by its full path so that the dry run does
# not stop at regenerating it).
if [ -f "$build_dir/build.ninja" ] && command -v ninja >/dev/null; then
  ninja_dry() { ninja -C "$build_dir" -f "$build_dir/build.ninja" "$@"; }
  known=$(ninja_dry -t targets all 2>/dev/null | sed 's/: [^:]*$//')
  installed=$(find "$build_dir" -name cmake_install.cmake -exec grep -ho "\"$build_dir/[^\"\$]*\"" {} + |
    tr -d '"' | grep -v '/cmake_install\.cmake$' | sed "s|^$build_dir/||; s|//*|/|g" | sort -u)
  mapfile -t targets < <(grep -Fx -f <(echo "$known") <<<"$installed")
  # The install rules themselves come from the last configure.
  for input in $(sed -n 's/^build build\.ninja: RERUN_CMAKE [^|]*| //p' "$build_dir/build.ninja"); do
    if [[ $input == "$src_dir"/* && $input != "$build_dir"/* &&
      $input -nt $build_dir/build.ninja ]]; then
      echo "FAIL: ${input#"$src_dir"/} changed since $build_dir was configured; build first" >&2
      exit 1
    fi
  done
  if [ ${#targets[@]} -gt 0 ]; then
    pending=$(ninja_dry -n "${targets[@]}" 2>&1)
    if [[ $pending != *"no work to do"* ]]; then
      echo "$pending" | tail -5 >&2
      echo "FAIL: the build in $build_dir is not current; build first (scripts/build.sh)" >&2
      exit 1
    fi
  fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
root=$work/root
# Runs keep journals and settings in the user's directories: here, scratch ones.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
unset LEXOQUILL_HOME

if ! DESTDIR=$root cmake --install "$build_dir" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

usr=$root/usr
batch=$usr/bin/lexoquill-batch
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")

# --- what a user checks ------------------------------------------------------------------
smoke_args=()
[ $with_gui = 1 ] || smoke_args+=(--no-gui)
"$src_dir/packaging/smoke-test.sh" "${smoke_args[@]}" "$usr" || fail "packaging/smoke-test.sh"

# --- the installed tree ----------------------------------------------------------------
[ -s "$usr/share/doc/lexoquill/copyright" ] || fail "not installed: /usr/share/doc/lexoquill/copyright"
for f in "$src_dir"/data/*.txt; do
  [ -e "$f" ] || continue
  [ -e "$usr/share/lexoquill/$(basename "$f")" ] || fail "help text not installed: $f"
done

# Messages come from the installed catalogue, in the language the locale names.
out=$(env -u LC_ALL -u LC_MESSAGES LANGUAGE=zh_CN LANG=C.UTF-8 "$batch" "$work/no-such-file" 2>&1 || true)
[[ $out == *无法访问* ]] || fail "no Chinese messages from share/locale: $out"
out=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=C "$batch" "$work/no-such-file" 2>&1 || true)
[[ $out == *"cannot access"* ]] || fail "no English messages under LANG=C: $out"

# The PNG icons must be the size their directory claims (they are rendered from the SVG).
if [ $with_gui = 1 ]; then
  [ -s "$usr/share/icons/hicolor/scalable/apps/lexoquill.svg" ] || fail "no scalable icon"
  for png in "$usr"/share/icons/hicolor/*x*/apps/lexoquill.png; do
    dir=$(basename "$(dirname "$(dirname "$png")")")
    got=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$got" = "$dir" ] || fail "icon $dir/lexoquill.png is $got"
  done
fi

# --- every file carries the project's version ---------------------------------------------
out=$("$batch" --version 2>&1)
[[ $out == *"$version"* ]] || fail "lexoquill-batch --version says '$out', expected $version"
help=$("$batch" --help 2>&1)
if [ $with_gui = 1 ]; then
  grep -q "<release version=\"$version\"" "$usr/share/metainfo/lexoquill.metainfo.xml" ||
    fail "metainfo has no release entry for $version"
fi
for page in "$usr"/share/man/man1/*.gz "$usr"/share/man/zh_CN/man1/*.gz; do
  zcat "$page" | grep -q "^\.TH .*\"Lexoquill $version\"" ||
    fail "manual page ${page#"$usr"/} is not marked with version $version"
done
zcat "$usr/share/doc/lexoquill/changelog.gz" | head -1 | grep -q "^lexoquill ($version)" ||
  fail "changelog does not start with version $version"

# --- shell completion ------------------------------------------------------------------------
completion=$usr/share/bash-completion/completions/lexoquill-batch
bash -n "$completion" || fail "completion script has a syntax error"

# Its operation classes are exactly the catalogue's, and both manual pages name each one.
catalogue_classes=$(grep -o '"TControlForm_[A-Za-z0-9_]*"' \
  "$src_dir/src/core/operations/panel_class_names.h" | tr -d '"' | sort -u)
completion_classes=$(grep -o 'TControlForm_[A-Za-z0-9_]*' "$completion" | sort -u)
[ "$catalogue_classes" = "$completion_classes" ] ||
  fail "completion classes differ from the catalogue: $(diff <(echo "$catalogue_classes") \
    <(echo "$completion_classes") | grep '^[<>]' | tr '\n' ' ')"
for page in man1/lexoquill-batch.1.gz zh_CN/man1/lexoquill-batch.1.gz; do
  for cls in $catalogue_classes; do
    zcat "$usr/share/man/$page" | grep -q "$cls" || fail "man/$page does not name $cls"
  done
done

if [ -r /usr/share/bash-completion/bash_completion ]; then
  # Runs the completion function as bash would for the words of LINE and prints the
  # candidates, one per line.
  complete_words() {
    bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"
      COMP_LINE=$2 COMP_POINT=${#2}
      read -ra COMP_WORDS <<<"$COMP_LINE"
      [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      _lexoquill_batch lexoquill-batch "${COMP_WORDS[COMP_CWORD]}" \
        "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
      printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$1"
  }
  expect_completion() { # LINE EXPECTED (candidates joined by blanks, sorted)
    local got
    got=$(complete_words "$1" | sort | tr '\n' ' ' | sed 's/ $//')
    [ "$got" = "$2" ] || fail "completing '$1' gives '$got', expected '$2'"
  }
  expect_completion "lexoquill-batch --scope " "$(seq 1 15 | sort | tr '\n' ' ' | sed 's/ $//')"
  expect_completion "lexoquill-batch --op tcontrolform_BA" \
    "TControlForm_base64decode TControlForm_base64encode"
  expect_completion "lexoquill-batch --op 2" "2 20 21 22 23 24 25 26 27 28"
  expect_completion "lexoquill-batch --op TControlForm_th --set CheckBox_th_r" \
    "CheckBox_th_r1= CheckBox_th_r2="
  expect_completion "lexoquill-batch --op 21 --set RadioButton" \
    "RadioButton_ft2gb= RadioButton_gb2ft="
  expect_completion "lexoquill-batch --set Edit_line" "Edit_line1= Edit_line_m1= Edit_line_m2="
  expect_completion "lexoquill-batch --dry" "--dry-run"
  expect_completion "lexoquill-batch --encoding " "auto big5 gb18030 gbk utf-16be utf-16le utf-8"
  expect_completion "lexoquill-batch --eol " "crlf keep lf"

  # Every long option that the program's help names is completed and documented.
  offered=$(complete_words "lexoquill-batch -")
  for page in man1/lexoquill-batch.1.gz zh_CN/man1/lexoquill-batch.1.gz; do
    documented=$(zcat "$usr/share/man/$page" | sed 's/\\-/-/g')
    for opt in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
      [[ $documented == *"$opt"* ]] || fail "man/$page does not document $opt"
    done
  done
  for opt in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qx -- "$opt" <<<"$offered" || fail "completion does not offer $opt"
  done
else
  note "bash-completion not installed, completion not exercised"
fi

# --- a small batch with the installed program ----------------------------------------------
corpus=$work/corpus
mkdir -p "$corpus/sub"
printf 'one\ntwo' >"$corpus/a.txt"
printf '\xd6\xd0\xce\xc4\r\n' >"$corpus/b.txt" # GBK text passes through as bytes
printf 'keep\n' >"$corpus/c.htm"
printf 'deep\n' >"$corpus/sub/d.txt"
expect_file() { # FILE BYTES
  [ "$(od -An -c "$1")" = "$(printf "$2" | od -An -c)" ] ||
    fail "after the batch ${1#"$work"/} holds '$(od -An -c "$1" | tr -s ' ')'"
}
# Without an operation every file keeps its bytes, line ends included.
(cd "$work" && "$batch" -q -r --ext .txt corpus) || fail "batch run exits $?"
expect_file "$corpus/a.txt" 'one\ntwo'
expect_file "$corpus/b.txt" '\xd6\xd0\xce\xc4\r\n'
(cd "$work" && "$batch" -q -r --ext .txt --eol crlf corpus) || fail "batch run exits $?"
expect_file "$corpus/a.txt" 'one\r\ntwo\r\n'
expect_file "$corpus/b.txt" '\xd6\xd0\xce\xc4\r\n'
expect_file "$corpus/c.htm" 'keep\n'
expect_file "$corpus/sub/d.txt" 'deep\r\n'

# The program's own files ("ext1.txt" here): an installed program, whose directory the
# user cannot write, keeps them in $XDG_CONFIG_HOME/lexoquill/; a portable copy in a
# writable directory keeps them beside itself.
ext_check() { # EXE EXT_FILE_DIR EXPECTED_CHANGED [COMMAND PREFIX...]
  local exe=$1 ext_dir=$2 changed=$3 name
  shift 3
  printf 'x\n' >"$work/ext/x.txt"
  printf 'x\n' >"$work/ext/x.htm"
  env -u LEXOQUILL_HOME XDG_CONFIG_HOME="$work/config" HOME="$work/config" \
    "$@" "$exe" -q --eol crlf "$work/ext" || fail "batch run of $exe exits $?"
  for name in x.txt x.htm; do
    if [ "$name" = "$changed" ]; then
      expect_file "$work/ext/$name" 'x\r\n'
    else
      expect_file "$work/ext/$name" 'x\n'
    fi
  done
  [[ $(od -An -c "$work/ext/$changed") == *'\r'* ]] ||
    fail "$exe did not take its extension list from $ext_dir"
}
mkdir -p "$work/ext" "$work/config/lexoquill" "$work/portable"
touch "$work/ext/x.txt" "$work/ext/x.htm"
printf '.htm\n' >"$work/config/lexoquill/ext1.txt"
if [ "$(id -u)" = 0 ]; then
  # Root may write anywhere; a user may not write to the installed bin/ directory.
  chown -R 65534:65534 "$work/ext" "$work/config"
  ext_check "$batch" "\$XDG_CONFIG_HOME/lexoquill" x.htm \
    setpriv --reuid=65534 --regid=65534 --clear-groups
  chown -R "$(id -u):$(id -g)" "$work/ext" "$work/config"
else
  chmod a-w "$usr/bin"
  ext_check "$batch" "\$XDG_CONFIG_HOME/lexoquill" x.htm
  chmod u+w "$usr/bin"
fi
cp "$batch" "$work/portable/"
printf '.txt\n' >"$work/portable/ext1.txt"
ext_check "$work/portable/lexoquill-batch" "the portable directory" x.txt

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed tree OK"
