#!/usr/bin/env bash
# `klq lsp` under neovim's own client, headless: diagnostics, an edit, hover, completion,
# semantic tokens and symbols for a script.
#   neovim_test.sh <klq> <program folder> <folder of this script>
set -uo pipefail
klq=$1 program=$2 here=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'XJQE\n!?FU1;\n!!QQ:S1;\n!!VR1:S2;\n' >"$work/test.klq"
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
export KLQ=$klq KLQ_PROGRAM=$program KLQ_SCRIPT=$work/test.klq
out=$(timeout 60 nvim --headless -u NONE -i NONE -n -c "luafile $here/neovim_client.lua" 2>&1)
rc=$?
echo "$out"
[[ $rc -eq 0 ]] && ! grep -q '^FAIL' <<<"$out" && grep -q '^ok document symbols' <<<"$out"
