#!/usr/bin/env bash
# Every command that "kestrel --help" lists and every option that the help of
# the program and of each command prints must be
#  - in the manual page: a command in a section ".SS kestrel COMMAND", each of
#    its options in that section (the program's own under .SH OPTIONS) and in
#    one of the examples of the command under .SH EXAMPLES (help needs none);
#  - in the bash completion: offered after "kestrel COMMAND -", and its value
#    completed (or knowingly left alone) when it takes one, never when not.
# Each one missing is named with the place it is missing from.
# usage: documented_options_test.sh KESTREL MANUAL-PAGE BASH-COMPLETION
set -uo pipefail
kestrel=$1 page=$2 completion=$3
missing=0
report() {
  echo "$*" >&2
  missing=$((missing + 1))
}

# help_section [COMMAND] SECTION: the lines of the help under "SECTION:".
help_section() {
  local section=${!#}
  "$kestrel" "${@:1:$#-1}" --help | awk -v want="$section:" '
    /^[^ ]/ { inside = ($0 == want); next }
    inside && /^  [^ ]/ { print substr($0, 3) }'
}
# options_of [COMMAND]: "NAMES value" or "NAMES flag" per option, such as
# "-o,--output value" from "  -o,--output OUTFILE   Write ...".
options_of() {
  help_section "$@" Options | awk '{
    names = $0; sub(/ .*/, "", names)
    print names, (substr($0, length(names) + 1) ~ /^ [^ ]/ ? "value" : "flag") }'
}

# The page as text, one line each, "SECTION|SUBSECTION|text" with the font
# escapes and macro names taken out and \- as -.
page_text=$(awk '
  { line = $0
    gsub(/\\f\(../, "", line); gsub(/\\f./, "", line); gsub(/\\-/, "-", line)
    gsub(/\\\(../, " ", line); gsub(/\\&/, "", line); gsub(/"/, " ", line) }
  /^\.SH / { section = substr(line, 5); sub(/^ +/, "", section); sub(/ +$/, "", section)
             subsection = ""; next }
  /^\.SS / { subsection = substr(line, 5); gsub(/ +/, " ", subsection)
             sub(/^ /, "", subsection); sub(/ $/, "", subsection); next }
  /^\.[A-Za-z]+/ { sub(/^\.[A-Za-z]+ */, "", line) }
  { print section "|" subsection "|" line }' "$page")

# has_word TEXT WORD: WORD stands alone in TEXT (--combo is not in --combos).
has_word() {
  grep -qE -- "(^|[^-[:alnum:]])$2([^-[:alnum:]]|\$)" <<<"$1"
}

# completions WORD...: what the completion offers for the line "WORD... ",
# the last WORD being the one completed.
completions() {
  (
    source "$completion"
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _kestrel
    printf '%s\n' "${COMPREPLY[@]}"
  )
}
# completes_value COMMAND OPTION: whether the completion knows OPTION takes a value.
completes_value() {
  (
    source "$completion"
    cur=""
    COMPREPLY=()
    _kestrel_value "$1" "$2"
  )
}

commands=$(help_section Subcommands | awk '{ print $1 }')
[ -n "$commands" ] || report "kestrel --help lists no commands"
offered=$(completions kestrel "")
for command in $commands; do
  grep -qx "kestrel $command" <<<"$(cut -d'|' -f2 <<<"$page_text" | sort -u)" ||
    report "kestrel.1: the command '$command' has no section (.SS kestrel $command)"
  grep -qx -- "$command" <<<"$offered" ||
    report "completion: the command '$command' is not offered after 'kestrel '"
done

for command in "" $commands; do
  if [ -z "$command" ]; then
    name="kestrel" where="the section OPTIONS"
    section=$(awk -F'|' '$1 == "OPTIONS" { print $3 }' <<<"$page_text")
    examples=$(awk -F'|' '$1 == "EXAMPLES" && $3 ~ /^kestrel( +-|$)/ { print $3 }' <<<"$page_text")
  else
    name="kestrel $command" where="its section (.SS kestrel $command)"
    section=$(awk -F'|' -v s="kestrel $command" '$2 == s { print $3 }' <<<"$page_text")
    examples=$(awk -F'|' -v c="$command" '$1 == "EXAMPLES" && $3 ~ ("^kestrel +" c "( |$)") {
      print $3 }' <<<"$page_text")
  fi
  offered=$(completions kestrel $command -)
  options=$(options_of $command)
  [ -n "$options" ] || report "$name --help prints no options"
  while read -r names kind; do
    [ -n "$names" ] || continue
    in_example=0
    for option in ${names//,/ }; do
      if [ -z "$command" ] || [[ $option != -h && $option != --help ]]; then
        has_word "$section" "$option" ||
          report "kestrel.1: the option $option of '$name' is not in $where"
      fi
      has_word "$examples" "$option" && in_example=1
      grep -qx -- "$option" <<<"$offered" ||
        report "completion: the option $option of '$name' is not offered after '$name -'"
      if [ "$kind" = value ]; then
        completes_value "$command" "$option" ||
          report "completion: the option $option of '$name' takes a value, which" \
            "_kestrel_value does not know (the frame files are offered after it)"
      elif completes_value "$command" "$option"; then
        report "completion: the option $option of '$name' takes no value, but" \
          "_kestrel_value completes one after it"
      fi
    done
    if [[ $in_example -eq 0 && $names != *--help* ]]; then
      report "kestrel.1: the option ${names//,/ or } of '$name' is in none of its examples" \
        "(a line '$name ...' under .SH EXAMPLES)"
    fi
  done <<<"$options"
done

if [ "$missing" -gt 0 ]; then
  echo "$missing missing: keep data/kestrel.1 and data/completion/kestrel.bash with --help" >&2
  exit 1
fi
echo "every command and option of --help is in the manual page and the completion"
