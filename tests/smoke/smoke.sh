#!/usr/bin/env bash
# Smoke run of the desktop program: start it under Xvfb, wait for its main window, save
# a screenshot to <build>/smoke-main-window.png, end it with SIGTERM (which ends it
# without questions, as a logout does) and check that it ended with exit code 0 and wrote
# its shutdown settings.
#   smoke.sh <path to klq-se> <build folder>
set -euo pipefail
exe=$1
build=$2
shot="$build/smoke-main-window.png"

if [[ -z "${KLQ_SMOKE_INNER:-}" ]]; then
  for tool in xvfb-run xwininfo import; do
    command -v "$tool" >/dev/null || { echo "smoke: $tool is not installed"; exit 1; }
  done
  export KLQ_SMOKE_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/klq-se" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
store="$XDG_CONFIG_HOME/klq-se/registry.reg"
# Not the first run: the first run opens the settings dialog over the window.
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_LOCAL_MACHINE\SOFTWARE\Oakrest\Vaelcrown III\3.5\KLQ Script Editor\v01\Settings]' \
  '"StartNum"=dword:00000004' > "$store"

"$exe" >"$work/out.log" 2>&1 &
pid=$!

found=
for _ in $(seq 1 120); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"KLQ Script Editor v\.'; then found=1; break; fi
  if ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.25
done
if [[ -z "$found" ]]; then
  echo "smoke: the main window did not appear"
  cat "$work/out.log"
  kill "$pid" 2>/dev/null || true
  exit 1
fi
sleep 1.5   # let the first paint finish
import -window root "$shot"
echo "smoke: screenshot $shot"

kill -TERM "$pid"
rc=0
for _ in $(seq 1 80); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
if kill -0 "$pid" 2>/dev/null; then
  echo "smoke: the program did not close"
  kill -KILL "$pid"
  exit 1
fi
wait "$pid" || rc=$?
if [[ $rc -ne 0 ]]; then
  echo "smoke: exit code $rc"
  cat "$work/out.log"
  exit 1
fi
grep -q '"MWinWidth"' "$store" || { echo "smoke: shutdown settings were not written"; cat "$store"; exit 1; }
grep -q '"StartNum"=dword:00000005' "$store" || { echo "smoke: the start was not counted"; exit 1; }
[[ -s "$shot" ]] || { echo "smoke: empty screenshot"; exit 1; }
echo "smoke: passed"
