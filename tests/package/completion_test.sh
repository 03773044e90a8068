#!/usr/bin/env bash
# The bash completion in a folder of files of every kind: each line typed so
# far offers exactly the commands, values and files (by extension, in any
# case, and folders) that fit there.
# usage: completion_test.sh BASH-COMPLETION
set -uo pipefail
export LC_ALL=C
completion=$(realpath "$1") && source "$completion" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir SUB
touch PORTAL.FRM beam.frm model.Json DESIGN.TXT frame.svg frame.PNG frame.pdf notes.md

# offered WORD...: the sorted completions of the last WORD (as bash splits the
# line: NAME=FILE is NAME, "=", FILE).
offered() {
  (
    source "$completion"
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _kestrel
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
  )
}

failures=0
# line|expected completions
while IFS='|' read -r line expected; do
  read -r -a words <<<"$line"
  [[ $line == *" " ]] && words+=("")
  actual=$(offered "${words[@]}")
  if [ "${actual% }" != "$expected" ]; then
    echo "'$line<TAB>' offers '${actual% }', not '$expected'" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
kestrel |PORTAL.FRM SUB beam.frm convert model.Json plot report solve
kestrel s|solve
kestrel -|--help --version -V -h
kestrel PORTAL.FRM |
kestrel solve |PORTAL.FRM SUB beam.frm model.Json
kestrel solve b|beam.frm
kestrel solve --j|--json
kestrel solve --combos |DESIGN.TXT SUB
kestrel solve --stations |
kestrel solve --json PORTAL.FRM |PORTAL.FRM SUB beam.frm model.Json
kestrel solve G =|PORTAL.FRM SUB beam.frm model.Json
kestrel solve G = b|beam.frm
kestrel solve --combo ULS =|
kestrel solve --combo ULS = 1.35*G|
kestrel report --paper |a4 letter
kestrel report --designation |
kestrel report -o |DESIGN.TXT PORTAL.FRM SUB beam.frm frame.PNG frame.pdf frame.svg model.Json notes.md
kestrel report --first-page 3 |PORTAL.FRM SUB beam.frm model.Json
kestrel plot --output |SUB frame.PNG frame.pdf frame.svg
kestrel plot --c|--case --combo --combos
kestrel convert -o |SUB model.Json
kestrel solve --case |
kestrel plot PORTAL.FRM -o frame.svg --envelope |PORTAL.FRM SUB beam.frm model.Json
CASES

[ "$failures" -eq 0 ] || exit 1
echo "the completion offers the commands, options, values and files that fit"
