#!/usr/bin/env bash
# The Windows program under wine against the Linux program, unattended on
# the sample node: drive C: is examples/node, the working directory is D:.
# Both runs must end with the same exit code and trailer and leave the same
# TRWK.CFG, bulletin (TRWK.ANS) and DBFreq.log, byte for byte; only the
# time of day in DBFreq.log's run-time row may differ (the two runs are
# seconds apart), and it is checked apart for its form.
#
#   scripts/windows_e2e.sh build/tarnowick build-win/tarnowick.exe
#
# WINE names the wine to use (default wine); WINEPREFIX and WINEDEBUG are
# taken from the environment.
set -euo pipefail
linux=$(realpath "$1")
exe=$(realpath "$2")
wine=${WINE:-wine}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME PROGRAM...: one unattended run in $work/NAME.
run() {
  local dir="$work/$1"
  shift
  mkdir -p "$dir"
  local status=0
  (cd "$dir" && TRWK_DRIVE_C="$top/examples/node" TRWK_DRIVE_D="$dir" \
    "$@" --keep-config --drive=C </dev/null >"$work/$(basename "$dir").out") ||
    status=$?
  echo "$status" >"$work/$(basename "$dir").status"
}

run linux "$linux"
run windows "$wine" "$exe"

failed=0
same() {
  if cmp -s "$1" "$2"; then
    echo "same: ${1#"$work"/}"
  else
    echo "DIFFERENT: $1 $2" >&2
    diff <(xxd "$1") <(xxd "$2") | head -20 >&2 || true
    failed=1
  fi
}

same "$work/linux.status" "$work/windows.status"
same "$work/linux.out" "$work/windows.out"
for f in TRWK.CFG TRWK.ANS; do
  same "$work/linux/$f" "$work/windows/$f"
done

# The run-time row: a weekday, a date and "h:mm:ss a.m."; the time of day
# is left out of the comparison.
time_of_day='[0-9]{1,2}:[0-9]{2}:[0-9]{2} [ap]\.m\.'
for side in linux windows; do
  row=$(sed -n 2p "$work/$side/DBFreq.log" | tr -d '\r')
  if ! grep -Eq "^ +[A-Z][a-z]+day [A-Z][a-z]+ [0-9]{1,2}, [0-9]{4} +$time_of_day\$" <<<"$row"; then
    echo "DIFFERENT: $side's run-time row: '$row'" >&2
    failed=1
  fi
  sed -E "2s/$time_of_day/h:mm:ss/" "$work/$side/DBFreq.log" >"$work/$side.freq"
done
same "$work/linux.freq" "$work/windows.freq"

# This build has no picture library: --png is refused with one line and
# exit code 64, touching nothing, and --help does not offer it.
status=0
err=$(cd "$work/windows" && "$wine" "$exe" --png 2>&1 </dev/null >/dev/null) ||
  status=$?
if [[ $status != 64 || $err != *"this build has no picture library"* ||
  $(wc -l <<<"$err") != 1 ]]; then
  echo "DIFFERENT: --png in the Windows build: $status '$err'" >&2
  failed=1
fi
if "$wine" "$exe" --help </dev/null | grep -q -- --png; then
  echo "DIFFERENT: the Windows build's --help offers --png" >&2
  failed=1
fi

# A page named on the command line is a path from the working directory.
mkdir -p "$work/windows/web"
(cd "$work/windows" && TRWK_DRIVE_C="$top/examples/node" \
  TRWK_DRIVE_D="$work/windows" "$wine" "$exe" --keep-config --drive=C \
  --html=web\\node.html </dev/null >/dev/null) || {
  echo "DIFFERENT: the run with --html=web\\node.html failed" >&2
  failed=1
}
if ! grep -q "<title>" "$work/windows/web/node.html" 2>/dev/null; then
  echo "DIFFERENT: no page in web\\node.html" >&2
  failed=1
fi

[[ $(cat "$work/linux.status") == 0 ]] || {
  echo "the Linux run ended with $(cat "$work/linux.status")" >&2
  failed=1
}
exit $failed
