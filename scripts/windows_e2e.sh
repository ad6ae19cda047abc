#!/usr/bin/env bash
# The Windows program under wine against the Linux program, unattended on
# the sample node: drive C: is examples/node, the working directory is D:.
# Each case's two runs must end with the same exit code and trailer and
# leave the same TRWK.CFG, bulletin and DBFreq.log, byte for byte; only the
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
# wine keeps Windows' Unicode names in the locale's character set: without
# a UTF-8 locale it can make no file whose name is outside ASCII.
export LC_ALL=C.UTF-8

# The cases: a name, the bulletin's file name as the host spells it, the
# options and standard input. "defaults" takes the first run's defaults
# (--keep-config); "accented" answers the first run's questions (UTF-8 on
# standard input), naming the bulletin é.ANS, which TRWK.CFG stores in
# code page 437.
cases=(defaults accented)
declare -A bulletin=([defaults]=TRWK.ANS [accented]=$'\xc3\xa9.ANS')
declare -A options=([defaults]="--keep-config --drive=C" [accented]="--drive=C")
declare -A input=([defaults]="" [accented]=$'\r\r\r\xc3\xa9.ANS\rY\r')

# run CASE SIDE PROGRAM...: one unattended run in $work/CASE/SIDE.
run() {
  local c=$1 dir="$work/$1/$2"
  shift 2
  mkdir -p "$dir"
  local status=0
  # shellcheck disable=SC2086 # the options are words
  (cd "$dir" && printf '%s' "${input[$c]}" |
    TRWK_DRIVE_C="$top/examples/node" TRWK_DRIVE_D="$dir" \
      "$@" ${options[$c]} >"$dir.out") || status=$?
  echo "$status" >"$dir.status"
}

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

# The run-time row: a weekday, a date and "h:mm:ss a.m."; the time of day
# is left out of the comparison.
time_of_day='[0-9]{1,2}:[0-9]{2}:[0-9]{2} [ap]\.m\.'
for c in "${cases[@]}"; do
  run "$c" linux "$linux"
  run "$c" windows "$wine" "$exe"
  same "$work/$c/linux.status" "$work/$c/windows.status"
  same "$work/$c/linux.out" "$work/$c/windows.out"
  for f in TRWK.CFG "${bulletin[$c]}"; do
    same "$work/$c/linux/$f" "$work/$c/windows/$f"
  done
  for side in linux windows; do
    row=$(sed -n 2p "$work/$c/$side/DBFreq.log" | tr -d '\r')
    if ! grep -Eq "^ +[A-Z][a-z]+day [A-Z][a-z]+ [0-9]{1,2}, [0-9]{4} +$time_of_day\$" <<<"$row"; then
      echo "DIFFERENT: $c: $side's run-time row: '$row'" >&2
      failed=1
    fi
    sed -E "2s/$time_of_day/h:mm:ss/" "$work/$c/$side/DBFreq.log" >"$work/$c/$side.freq"
  done
  same "$work/$c/linux.freq" "$work/$c/windows.freq"
  [[ $(cat "$work/$c/linux.status") == 0 ]] || {
    echo "$c: the Linux run ended with $(cat "$work/$c/linux.status")" >&2
    failed=1
  }
done

# This build has no picture library: --png is refused with one line and
# exit code 64, touching nothing, and --help does not offer it.
status=0
err=$(cd "$work/defaults/windows" && "$wine" "$exe" --png 2>&1 </dev/null >/dev/null) ||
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
mkdir -p "$work/defaults/windows/web"
(cd "$work/defaults/windows" && TRWK_DRIVE_C="$top/examples/node" \
  TRWK_DRIVE_D="$work/defaults/windows" "$wine" "$exe" --keep-config --drive=C \
  --html=web\\node.html </dev/null >/dev/null) || {
  printf '%s\n' 'DIFFERENT: the run with --html=web\node.html failed' >&2
  failed=1
}
if ! grep -q "<title>" "$work/defaults/windows/web/node.html" 2>/dev/null; then
  printf '%s\n' 'DIFFERENT: no page in web\node.html' >&2
  failed=1
fi

exit $failed
