#!/usr/bin/env bash
# Runs the bash completion of klq on a few command lines and compares what it offers.
#   completion_test.sh <completion file>
set -uo pipefail
completion=$1
source /usr/share/bash-completion/bash_completion || { echo "bash-completion is not installed"; exit 1; }
source "$completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir scripts archives
touch a.klq b.TXT c.klql notes.md scripts/d.KLQ archives/H3.lod

failed=0
# expect "<command line>" "<sorted offers, blank-separated>"
expect() {
  local line=$1 want=$2
  read -ra COMP_WORDS <<<"$line"
  [[ "$line" == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _klq klq "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
  if [[ "$got" != "$want" ]]; then
    echo "completion: \"$line\": offered \"$got\", expected \"$want\""
    failed=1
  fi
}

expect "klq " "--help --version check convert describe find flags info inslist library lod lookup lsp reference-html replace search syntax-log textres to-klq tokens version"
expect "klq re" "reference-html replace"
expect "klq lsp -" "--program-dir"
expect "klq check -" "--program-dir"
expect "klq syntax-log --" "--fast --program-dir"
expect "klq find --" "--backward --match-case --range --whole-word"
expect "klq replace -" "--match-case --range --whole-word -o"
expect "klq to-klq " "a.klq archives b.TXT scripts"
expect "klq lod " "def extract list pcx"
expect "klq lod list " "archives scripts"
expect "klq lod list archives/" "archives/H3.lod"
expect "klq convert s" "scripts"
expect "klq convert scripts/" "scripts/d.KLQ"
expect "klq library " "list show write"
expect "klq library show " "archives c.klql scripts"
expect "klq library write x.klql --" "--description-file --script-file --title"
expect "klq reference-html --program-dir " "archives scripts"
expect "klq tokens --" "--count"
exit $failed
