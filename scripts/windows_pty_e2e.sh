#!/usr/bin/env bash
# One interactive run of the Windows program under wine, in a pseudo-
# terminal (a tmux pane of 80x25): the title, the change question, the
# drive prompt, the report and the exit code, with the sample node as C:
# and the TRWK.CFG of an earlier, unattended run in the working directory
# (D:), which the bulletin goes to.
#
#   scripts/windows_pty_e2e.sh build-win/tarnowick.exe
#
# WINE names the wine to use (default wine); WINEPREFIX and WINEDEBUG are
# taken from the environment.
set -euo pipefail
exe=$(realpath "$1")
wine=${WINE:-wine}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
socket="trwk-pty-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

(cd "$work" && TRWK_DRIVE_C="$top/examples/node" TRWK_DRIVE_D="$work" \
  "$wine" "$exe" --keep-config --drive=C </dev/null >/dev/null)
mv "$work/TRWK.ANS" "$work/unattended.ans"
rm -f "$work/DBFreq.log"
cat >"$work/run.sh" <<RUN
#!/bin/sh
cd '$work'
TRWK_DRIVE_C='$top/examples/node' TRWK_DRIVE_D='$work' '$wine' '$exe'
echo "EXIT=\$?" >'$work/status'
sleep 600
RUN
chmod +x "$work/run.sh"
tmux -L "$socket" new-session -d -x 80 -y 25 "$work/run.sh"

screen() { tmux -L "$socket" capture-pane -p; }
# wait_for TEXT: until the pane shows TEXT (60 s at most: wine's start).
wait_for() {
  for _ in $(seq 600); do
    if screen | grep -qF -- "$1"; then echo "seen: $1"; return 0; fi
    sleep 0.1
  done
  echo "never seen: $1" >&2
  screen >&2
  exit 1
}
keys() { tmux -L "$socket" send-keys "$@"; }

wait_for "Tarnowick v2.01b"
wait_for "Would you like to change your configuration? (y/N):"
keys n Enter
wait_for "Drive to search in for Dbridge log"
keys c Enter
wait_for "Connection Totals of Calls Received"
wait_for "Program End."
for _ in $(seq 100); do [[ -s "$work/status" ]] && break; sleep 0.1; done
status=$(cat "$work/status" 2>/dev/null || echo "EXIT=none")
echo "$status"
[[ "$status" == "EXIT=0" ]] || exit 1
[[ -s "$work/DBFreq.log" ]] || { echo "no DBFreq.log written" >&2; exit 1; }
# The bulletin at the console is the bulletin of the unattended run.
cmp "$work/unattended.ans" "$work/TRWK.ANS"
