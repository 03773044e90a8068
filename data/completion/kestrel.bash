# bash completion for kestrel                               -*- shell-script -*-
# Completes the commands, each command's options, and file arguments by their
# extension in either case: frame files (.FRM) and model files (.json) where a
# frame is read, combination files (.txt) after --combos, pictures after plot -o.
# Needs nothing beyond bash itself.

# _kestrel_files EXT...: the files (and directories) matching the word being
# completed that end in .EXT, in any case; with no EXT, every file.
_kestrel_files() {
  local IFS=$'\n' name ext
  compopt -o filenames 2>/dev/null
  for name in $(compgen -f -- "$cur"); do
    if [[ $# -eq 0 || -d $name ]]; then
      COMPREPLY+=("$name")
      continue
    fi
    for ext; do
      if [[ ${name,,} == *."${ext,,}" ]]; then
        COMPREPLY+=("$name")
        break
      fi
    done
  done
}

_kestrel_commands="solve report plot convert"

# _kestrel_options COMMAND: the options of COMMAND ("" for the program itself).
_kestrel_options() {
  case $1 in
    "") echo "-h --help -V --version" ;;
    solve) echo "-h --help --json --stations --combo --combos --envelope --case --group --units
                 --buckling --second-order --modes" ;;
    report) echo "-h --help -o --output --first-page --designation --paper --combo --combos
                  --envelope --case --group --checked-by --revision --units --buckling
                  --second-order --modes" ;;
    plot) echo "-h --help -o --output --deformed --moment --shear --axial --combo --combos
                --envelope --case --group --deflection-scale --diagram-scale --separate
                --paper --landscape --units --terminal --width --buckling-mode
                --vibration-mode" ;;
    convert) echo "-h --help -o --output --combos --combo" ;;
  esac
}

# _kestrel_value COMMAND OPTION: completes the value of OPTION; fails when
# OPTION takes no value.
_kestrel_value() {
  case $1:$2 in
    *:--combos) _kestrel_files txt ;;
    report:-o | report:--output) _kestrel_files ;;
    plot:-o | plot:--output) _kestrel_files svg pdf png ;;
    convert:-o | convert:--output) _kestrel_files json ;;  # a model file, or a directory
    report:--paper | plot:--paper) COMPREPLY=($(compgen -W "a4 letter" -- "$cur")) ;;
    solve:--units | report:--units | plot:--units) COMPREPLY=($(compgen -W "kN,m N,mm kip,in lbf,ft" -- "$cur")) ;;
    *:--stations | *:--first-page | *:--designation | *:--combo | *:--case | *:--group) ;;  # a number, a text, a name
    report:--checked-by | report:--revision) ;;                      # a text
    plot:--deflection-scale | plot:--diagram-scale) ;;               # a factor
    *:--buckling | *:--modes | *:--buckling-mode | *:--vibration-mode) ;;  # a number
    plot:--width) ;;                                                   # a number
    *) return 1 ;;
  esac
}

_kestrel() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local command="" word i
  COMPREPLY=()

  # The command is the first word that is not an option; a frame file there
  # means the program itself with no command.
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    [[ $word == -* ]] && continue
    [[ " $_kestrel_commands " == *" $word "* ]] && command=$word
    break
  done

  # bash splits NAME=FILE and NAME=EXPR at the "=": complete what follows it.
  if [[ $cur == "=" ]]; then
    cur=""
    prev="="
    ((i = COMP_CWORD - 1))
  else
    ((i = COMP_CWORD - 1))
    [[ $prev == "=" ]] && ((i--))
  fi
  if [[ $prev == "=" ]]; then
    # NAME=FILE names a load case's frame file; --combo NAME=EXPR is a formula.
    [[ ${COMP_WORDS[i - 1]} == --combo ]] || _kestrel_files frm json
    return 0
  fi

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_kestrel_options "$command")" -- "$cur"))
    return 0
  fi
  _kestrel_value "$command" "$prev" && return 0

  if [[ -z $command ]]; then
    # kestrel FILE opens the frame file; kestrel COMMAND runs the command.
    for ((i = 1; i < COMP_CWORD; i++)); do
      [[ ${COMP_WORDS[i]} == -* ]] || return 0
    done
    COMPREPLY=($(compgen -W "$_kestrel_commands" -- "$cur"))
  fi
  _kestrel_files frm json
  return 0
}

complete -F _kestrel kestrel
