# Bash completion for vxutil: its commands, and each command's options as
# that command's own help lists them, so that the two cannot disagree; the
# options of every command also before the command.
# After an option whose value is a FILE, file names; after one that takes
# any other value (a level, a date, a pattern), nothing is offered. A
# command whose operands are files (diff's OLD and NEW) gets file names
# for them.
# Installed as share/bash-completion/completions/vxutil; to try it from a
# checkout: source cli/vxutil-completion.bash

# The command names, from the program's help ("Commands:" up to a blank line).
_vxutil_commands() {
  local line in_list=0
  while IFS= read -r line; do
    if [[ $line == Commands: ]]; then
      in_list=1
    elif [[ $in_list == 1 && -z $line ]]; then
      break
    elif [[ $in_list == 1 && $line =~ ^\ \ ([a-z]+)\  ]]; then
      printf '%s\n' "${BASH_REMATCH[1]}"
    fi
  done < <("$1" --help 2>/dev/null)
}

_vxutil() {
  local program=${COMP_WORDS[0]}
  [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
  command -v -- "$program" >/dev/null 2>&1 || return 0

  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--users=FI": readline splits at "=", giving "--users" "=" "FI".
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()

  # The command: the first word before the cursor that is neither an
  # option nor the value of -u, --users, -o or --output, which may come
  # before it ("--users=FILE" reaches here as "--users" "=" "FILE").
  local i=1 word command=
  while ((i < COMP_CWORD)); do
    word=${COMP_WORDS[i]}
    case $word in
      -u | --users | -o | --output)
        ((i += 2))
        [[ ${COMP_WORDS[i - 1]} == = ]] && ((i++))
        ;;
      -*) ((i++)) ;;
      *)
        command=$word
        break
        ;;
    esac
  done

  if [[ -z $command ]]; then
    case $prev in
      -u | --users | -o | --output)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        ;;
      *)
        if [[ $cur == -* ]]; then
          mapfile -t COMPREPLY < <(compgen -W "--users --output --help --version" -- "$cur")
        else
          mapfile -t COMPREPLY < <(compgen -W "$(_vxutil_commands "$program") --help --version" -- "$cur")
        fi
        ;;
    esac
    return 0
  fi
  if [[ $command == help ]]; then
    ((COMP_CWORD == i + 1)) && mapfile -t COMPREPLY < <(compgen -W "$(_vxutil_commands "$program")" -- "$cur")
    return 0
  fi

  # Option lines of the command's help: "  -u, --users FILE   ...",
  # "      --version   ..." (a long option set under the short ones) or
  # "  --sort   ..."; a word in capitals after the option is its value.
  # The usage line names the command's operands after [OPTIONS]: files
  # when they are OLD, NEW or FILE.
  local line short long value options=() operand_files=0
  while IFS= read -r line; do
    if [[ $line == "Usage: "* && $line =~ \ (OLD|NEW|FILE)( |$) ]]; then
      operand_files=1
      continue
    fi
    [[ $line =~ ^\ {2,6}(-([a-zA-Z]),\ )?(--[a-z0-9-]+)(\ ([A-Z][A-Z-]*))? ]] || continue
    short=${BASH_REMATCH[2]} long=${BASH_REMATCH[3]} value=${BASH_REMATCH[5]}
    options+=("$long")
    if [[ -n $value && ($prev == "$long" || (-n $short && $prev == "-$short")) ]]; then
      if [[ $value == FILE ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      fi
      return 0
    fi
  done < <("$program" help "$command" 2>/dev/null)

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
  elif ((operand_files)); then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
  return 0
}

complete -F _vxutil vxutil
