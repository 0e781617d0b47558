#!/usr/bin/env bash
# Both programs answer --help and --version on standard output with status 0; every
# subcommand and option that `klq --help` lists is in the manual page and in the bash
# completion; both manual pages read without a warning.
#   cli_docs_test.sh <klq> <klq-se> <packaging source folder> <packaging build folder>
set -uo pipefail
klq=$1 editor=$2 source=$3 built=$4
failed=0
for program in "$klq" "$editor"; do
  name=$(basename "$program")
  for option in --help --version; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$program" $option 2>/dev/null)
    rc=$?
    [[ $rc -eq 0 ]] || { echo "$name $option: exit status $rc"; failed=1; }
    case $option in
      --help) [[ "$out" == "usage: $name "* ]] || { echo "$name --help: \"$out\""; failed=1; } ;;
      --version) [[ "$out" =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "$name --version: \"$out\""; failed=1; } ;;
    esac
  done
  # Output that cannot be written is an error.
  if "$program" --version >/dev/full 2>/dev/null; then echo "$name --version >/dev/full succeeded"; failed=1; fi
done
help=$("$klq" --help) || { echo "klq --help failed"; exit 1; }
page=$(LC_ALL=C MANWIDTH=200 man -l "$built/klq.1" 2>/dev/null)
completion=$(cat "$source/klq.bash-completion")
while read -r _ command usage; do
  [[ "$command" == --* ]] && continue
  grep -qE "^ +$command( |$)" <<<"$page" || { echo "klq.1 does not describe \"$command\""; failed=1; }
  grep -qw -- "$command" <<<"$completion" || { echo "the completion does not offer \"$command\""; failed=1; }
  for option in $(grep -oE -- '(^| |\[)--?[a-z][a-z-]*' <<<"$usage" | tr -d ' ['); do
    grep -qF -- "${option//-/\\-}" "$source/klq.1.in" || { echo "klq.1 lacks $command's $option"; failed=1; }
    grep -qw -- "$option" <<<"$completion" || { echo "the completion lacks $command's $option"; failed=1; }
  done
done < <(grep '^  klq ' <<<"$help")
for p in klq klq-se; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$built/$p.1" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || { echo "$p.1: $warnings"; failed=1; }
done
exit $failed
