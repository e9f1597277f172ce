# bash completion for lanxi(1)                             -*- shell-script -*-

_lanxi() {
  local cur prev words cword
  _init_completion || return

  local commands="email mobile excel scan merge"
  if [[ $cword -eq 1 ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$commands --help --version -h -V" -- "$cur")
    return
  fi

  local command=${words[1]}
  case $prev in
    --out)
      _filedir -d
      return
      ;;
    --mode)
      mapfile -t COMPREPLY < <(compgen -W "email mobile excel" -- "$cur")
      return
      ;;
    --encoding)
      mapfile -t COMPREPLY < <(compgen -W "gbk utf-8" -- "$cur")
      return
      ;;
    --interval | -j | --jobs | --memory)
      return
      ;;
    --report | --files-from | --files0-from | --output)
      _filedir
      return
      ;;
  esac

  local run="--out --interval -j --jobs -q --quiet --report -h --help"
  local lists="--files-from --files0-from"
  local options
  case $command in
    email | mobile) options="$run $lists" ;;
    excel) options="$run $lists --encoding" ;;
    scan) options="--mode $run --encoding --documents" ;;
    merge) options="--output --encoding --memory --sorted -h --help" ;;
    *) return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  if [[ $command == scan ]]; then
    _filedir -d
  else
    _filedir
  fi
}
complete -F _lanxi lanxi

# bash completion for lanxi-gui(1)
_lanxi_gui() {
  local cur prev words cword
  _init_completion || return
  mapfile -t COMPREPLY < <(compgen -W "--help --version -h -V" -- "$cur")
}
complete -F _lanxi_gui lanxi-gui
