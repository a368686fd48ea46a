# bash completion for ezerozade-cli. The subcommands, their options and the options' choices
# are read from the program's own --help while completing, so whatever it learns later
# completes without a change here. Needs nothing but bash.

# Prints NAMES, TYPE, CHOICES and DESCRIPTION, split by the unit separator (0x1F: unlike a tab,
# empty fields survive read), for every option of a --help text. NAMES are comma-separated;
# TYPE is empty for a flag.
_ezerozade_cli_options() {
  local line rest names type choices description pending=""
  while IFS= read -r line; do
    if [[ -n $pending && $line =~ ^\ {3,}([^ ].*)$ ]]; then
      printf '%s%s\n' "$pending" "${BASH_REMATCH[1]}"
      pending=""
      continue
    fi
    [[ -n $pending ]] && printf '%s\n' "$pending"
    pending=""
    [[ $line =~ ^\ \ (-[^ ]+)(\ .*)?$ ]] || continue
    names=${BASH_REMATCH[1]}
    rest=${BASH_REMATCH[2]}
    type="" choices="" description=""
    if [[ $rest =~ ^\ ([A-Z]+)(:\{([^}]*)\})? ]]; then
      type=${BASH_REMATCH[1]}
      choices=${BASH_REMATCH[3]}
    fi
    if [[ $rest =~ \ {2,}([^ ].*)$ ]]; then
      printf '%s\x1f%s\x1f%s\x1f%s\n' "$names" "$type" "$choices" "${BASH_REMATCH[1]}"
    else
      pending="$names"$'\x1f'"$type"$'\x1f'"$choices"$'\x1f'
    fi
  done
  [[ -n $pending ]] && printf '%s\n' "$pending"
}

# Completes the value of an option from what its help says: its choices, a port, or a file.
_ezerozade_cli_value() {
  local type=$1 choices=$2 description=$3 cur=$4
  if [[ -n $choices ]]; then
    mapfile -t COMPREPLY < <(compgen -W "${choices//,/ }" -- "$cur")
  elif [[ $description =~ [Pp]ort ]]; then
    local devices
    devices=$(compgen -G '/dev/tty[SA]*'; compgen -G '/dev/ttyUSB*'; compgen -G '/dev/rfcomm*')
    mapfile -t COMPREPLY < <(compgen -W "pty $devices" -- "$cur")
  elif [[ $description =~ [Ff]ile || $type == FILE || $type == PATH ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

_ezerozade_cli() {
  local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # --option=value arrives as three words: the option, "=", the value.
  if [[ $cur == = ]]; then
    cur=""
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()

  local subcommands subcommand="" word
  subcommands=$("$program" --help 2>/dev/null |
    sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p')
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    if [[ $'\n'$subcommands$'\n' == *$'\n'$word$'\n'* ]]; then
      subcommand=$word
      break
    fi
  done

  local help options
  if [[ -z $subcommand ]]; then
    help=$("$program" --help 2>/dev/null)
  else
    help=$("$program" "$subcommand" --help 2>/dev/null)
  fi
  options=$(_ezerozade_cli_options <<<"$help")

  local names type choices description name
  if [[ $prev == -* ]]; then
    while IFS=$'\x1f' read -r names type choices description; do
      for name in ${names//,/ }; do
        if [[ $name == "$prev" && -n $type ]]; then
          _ezerozade_cli_value "$type" "$choices" "$description" "$cur"
          return
        fi
      done
    done <<<"$options"
  fi

  if [[ $cur == -* ]]; then
    local all=""
    while IFS=$'\x1f' read -r names type choices description; do
      [[ $names == -* ]] && all+=" ${names//,/ }"
    done <<<"$options"
    mapfile -t COMPREPLY < <(compgen -W "$all" -- "$cur")
  elif [[ -z $subcommand ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$subcommands" -- "$cur")
  elif [[ $help == *$'\nPositionals:\n'* ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

complete -F _ezerozade_cli ezerozade-cli
