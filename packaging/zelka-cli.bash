# bash completion for zelka-cli. The commands, each command's options and the
# choices of an option ("--coef fobs|fcalc|diff") are read from the program's
# own help, so that they follow the program; other values complete as files.

# The zelka-cli being completed is asked, as typed (build/zelka-cli too).
_zelka_cli() {
  local program=$1 cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local command=${COMP_WORDS[1]} words
  COMPREPLY=()
  if ((COMP_CWORD == 1)) || [[ $command == help && COMP_CWORD -eq 2 ]]; then
    words=$("$program" help 2>/dev/null | sed -n 's/^  \([a-z][a-z0-9-]*\)\( .*\)\{0,1\}$/\1/p')
    ((COMP_CWORD == 1)) && words+=" --help --version"
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
    return
  fi
  local help
  help=$("$program" help "$command" 2>/dev/null)
  if [[ $cur == -* ]]; then
    words=$(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u)
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
    return
  fi
  if [[ $prev == --* ]]; then
    # "  --coef fobs|fcalc|diff   ..." names the choices of --coef.
    local value
    value=$(sed -n "s/^ *${prev} \([^ ]*|[^ ]*\)\( .*\)\{0,1\}$/\1/p" <<<"$help" | head -n 1)
    if [[ -n $value ]]; then
      # Capitals name a value to type ("uff|bondi|FILE", "FILE.svg|FILE.png"):
      # those complete as files beside the listed words.
      local choice choices=() typed=0
      for choice in ${value//|/ }; do
        if [[ $choice == [A-Z]* ]]; then typed=1; else choices+=("$choice"); fi
      done
      COMPREPLY=($(compgen -W "${choices[*]}" -- "$cur"))
      if ((typed)); then
        COMPREPLY+=($(compgen -f -- "$cur"))
        compopt -o filenames 2>/dev/null
      fi
      return
    fi
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
  compopt -o filenames 2>/dev/null
}

complete -F _zelka_cli zelka-cli
