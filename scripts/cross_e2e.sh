#!/usr/bin/env bash
# A build of the program for another processor, run under its emulator,
# against the native program, unattended: on the sample node, and on two
# logs from scripts/make_bench_log.py (no file requests; one on about 14% of
# the lines). The two runs of each must end with the same exit code and
# output and leave the same TRWK.CFG, bulletin (TRWK.ANS), picture and web
# page of it, and DBFreq.log, byte for byte; only the time of day in
# DBFreq.log's run-time row may differ (the runs are seconds apart and the
# emulated program's clock cannot be frozen), and it is checked apart for
# its form.
#
#   scripts/cross_e2e.sh build/tarnowick \
#     qemu-aarch64 build-arm64/tarnowick
#
# GENERATED_LINES sets the generated logs' length (default 100000).
set -euo pipefail
native=$(realpath "$1")
shift
other=("${@:1:$#-1}" "$(realpath "${!#}")") # the emulator, its options, the program
top=$(cd "$(dirname "$0")/.." && pwd)
lines=${GENERATED_LINES:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The drives each case maps to C:.
declare -A drive=([node]="$top/examples/node")
for share in 0 0.14; do
  mkdir -p "$work/logs/requests-$share"
  python3 "$top/scripts/make_bench_log.py" \
    "$work/logs/requests-$share/DBRIDGE.LOG" "$lines" "$share"
  drive[requests-$share]="$work/logs/requests-$share"
done

# run CASE SIDE PROGRAM...: one unattended run in $work/CASE/SIDE.
run() {
  local dir="$work/$1/$2" c=$1
  shift 2
  mkdir -p "$dir"
  local status=0
  (cd "$dir" && TRWK_DRIVE_C="${drive[$c]}" TRWK_DRIVE_D="$dir" \
    "$@" --keep-config --drive=C --png --html \
    </dev/null >"$dir.out" 2>"$dir.err") || status=$?
  echo "$status" >"$dir.status"
}

failed=0
same() {
  if cmp -s "$1" "$2"; then
    echo "same: ${1#"$work"/}"
  else
    echo "DIFFERENT: ${1#"$work"/} ${2#"$work"/}" >&2
    diff <(xxd "$1") <(xxd "$2") | head -20 >&2 || true
    failed=1
  fi
}

# The run-time row: a weekday, a date and "h:mm:ss a.m."; the time of day
# is left out of the comparison.
time_of_day='[0-9]{1,2}:[0-9]{2}:[0-9]{2} [ap]\.m\.'
masked_freq_log() {
  local row
  row=$(sed -n 2p "$1/DBFreq.log" | tr -d '\r')
  if ! grep -Eq "^ +[A-Z][a-z]+day [A-Z][a-z]+ [0-9]{1,2}, [0-9]{4} +$time_of_day\$" <<<"$row"; then
    echo "DIFFERENT: the run-time row in $1: '$row'" >&2
    failed=1
  fi
  sed -E "2s/$time_of_day/h:mm:ss/" "$1/DBFreq.log" >"$1.freq"
}

for c in node requests-0 requests-0.14; do
  run "$c" native "$native"
  run "$c" other "${other[@]}"
  [[ $(cat "$work/$c/native.status") == 0 ]] || {
    echo "the native run on $c ended with $(cat "$work/$c/native.status")" >&2
    cat "$work/$c/native.err" >&2
    failed=1
  }
  for what in status out err; do
    same "$work/$c/native.$what" "$work/$c/other.$what"
  done
  for f in TRWK.CFG TRWK.ANS TRWK.ANS.png TRWK.ANS.html; do
    same "$work/$c/native/$f" "$work/$c/other/$f"
  done
  masked_freq_log "$work/$c/native"
  masked_freq_log "$work/$c/other"
  same "$work/$c/native.freq" "$work/$c/other.freq"
  # So that the comparison covers them: a line in DBFreq.log for each file
  # request of the log.
  requests=$(find "${drive[$c]}" -iname dbridge.log -exec cat {} + |
    grep -c 'File(s) requested' || true)
  listed=$( (wc -l <"$work/$c/native/DBFreq.log") 2>/dev/null || echo 0)
  if ((listed < requests)); then
    echo "DBFreq.log of $c lists fewer than the log's $requests file requests" >&2
    failed=1
  fi
done
exit $failed
