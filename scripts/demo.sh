#!/usr/bin/env bash
# Runs Tarnowick on the bundled sample node in a fresh working directory,
# with the bulletin's picture, its web page and the JSON report.
#
#   drive C: is the sample node (examples/node), read only as a drive;
#   drive D: is the working directory out/demo, where TRWK.CFG, DBFreq.log,
#   TRWK.ANS, TRWK.ANS.png, TRWK.ANS.html and TRWK.ANS.json are left.
set -euo pipefail
bin=$(realpath "${1:-build/tarnowick}")
top=$(cd "$(dirname "$0")/.." && pwd)
work="$top/out/demo"
rm -rf "$work"
mkdir -p "$work"
export TRWK_DRIVE_C="$top/examples/node"
export TRWK_DRIVE_D="$work"
cd "$work"

status=0
if [ -t 0 ] && [ -t 1 ]; then
  cat <<'MSG'
Tarnowick demo. Drive C: is the sample node, D: this working directory.
First comes the configuration: press Enter at each of the four questions to
take the defaults, then type Y and Enter to confirm them. At the drive
question type C and Enter.
Starting in 3 seconds...
MSG
  sleep 3
  "$bin" --png --html --json || status=$?
else
  # No terminal: the same answers from the command line.
  "$bin" --keep-config --drive=C --png --html --json </dev/null || status=$?
fi

echo
echo "tarnowick exited with code $status"
echo "Files left in $work:"
ls -l "$work"
exit "$status"
