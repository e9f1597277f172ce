#!/usr/bin/env bash
# The manual pages render without a warning, and the shell completions parse
# and complete: docs_test.sh MAN_DIR COMPLETIONS_DIR
set -uo pipefail
man_dir=$1
completions=$2
fail=0

for page in "$man_dir"/*.1; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page: $warnings" >&2
    fail=1
  fi
done

bash -n "$completions/lanxi.bash" || fail=1
if [ -r /usr/share/bash-completion/bash_completion ]; then
  # complete LINE: what bash-completion offers for the last word of LINE.
  complete_line() {
    bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$1"
      read -r -a COMP_WORDS <<<"$2"
      [[ $2 == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE=$2
      COMP_POINT=${#COMP_LINE}
      _lanxi lanxi "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}"
    ' _ "$completions/lanxi.bash" "$1" | sort | tr '\n' ' '
  }
  expect() {  # expect LINE OFFERED
    local got
    got=$(complete_line "$1")
    if [ "$got" != "$2" ]; then
      echo "FAIL: '$1<TAB>' offers '$got', wanted '$2'" >&2
      fail=1
    fi
  }
  expect "lanxi sc" "scan "
  expect "lanxi scan --mode e" "email excel "
  expect "lanxi excel --enc" "--encoding "
  expect "lanxi excel --encoding " "gbk utf-8 "
  expect "lanxi email --files0" "--files0-from "
else
  echo "bash-completion missing: completing skipped" >&2
fi

if command -v zsh >/dev/null; then zsh -n "$completions/_lanxi" || fail=1; fi
if command -v fish >/dev/null; then fish -n "$completions/lanxi.fish" || fail=1; fi
exit $fail
