# bash completion for leafbook: its commands, each command's options, the
# viewer names --viewer knows, the formats of render, and file names.
_leafbook() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local commands="build attach check dump unpack render view export import"
  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  case $prev in
    --viewer)
      COMPREPLY=($(compgen -W "terminal dos windows web" -- "$cur") $(compgen -f -- "$cur"))
      return ;;
    --format)
      COMPREPLY=($(compgen -W "text cells ansi png" -- "$cur"))
      return ;;
    --keys | --page | --lang)
      return ;;
    -o | --font)
      COMPREPLY=($(compgen -f -- "$cur"))
      return ;;
  esac
  if [[ ${COMP_WORDS[1]} == export ]] && ((COMP_CWORD == 2)); then
    COMPREPLY=($(compgen -W "web html" -- "$cur"))
    return
  fi
  local options
  case ${COMP_WORDS[1]} in
    build) options="-o --viewer --columns --rows --split-level --defaults --codepage --help" ;;
    import) options="-o --columns --rows --split-level --defaults --codepage --help" ;;
    attach) options="--viewer -o --help" ;;
    check) options="--help" ;;
    dump) options="--json --help" ;;
    unpack) options="-o --viewer --force --damaged --help" ;;
    render) options="--page --keys --mono --format -o --font --help" ;;
    view) options="--watch --help" ;;
    export)
      if [[ ${COMP_WORDS[2]} == html ]]; then
        options="-o --font --mono --lang --damaged --help"
      else
        options="-o --viewer --font --mouse --help"
      fi ;;
    *) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _leafbook leafbook
