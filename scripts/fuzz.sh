#!/bin/sh
# Runs every fuzz target of a fuzz build for a while.
#
#   scripts/fuzz.sh BUILD SECONDS [TARGET...]
#
# BUILD is a build tree configured with -DTRWK_FUZZ=ON (make fuzz makes
# build-fuzz); SECONDS is how long each target runs; without TARGETs every
# *_fuzz program of BUILD/tests/fuzz runs, one after the other.
#
# Each target works on a fresh copy of its seed corpus tests/fuzz/corpus/
# <target>/ (in BUILD/fuzz-work/<target>), so the committed corpus never
# grows here; the inputs the run found stay in that copy for a look
# afterwards. The seeds are run first, so a kept crash input that crashes
# again fails at once.
#
# Prints per target the inputs run, the coverage reached and the size of
# the working corpus. Any crash, leak, sanitizer report, timeout or running
# out of memory fails the run (exit status 1), with the file that holds the
# input printed; it is in BUILD/fuzz-artifacts/<target>/.

set -u

if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD SECONDS [TARGET...]" >&2
  exit 2
fi
build=$1
seconds=$2
shift 2

root=$(cd "$(dirname "$0")/.." && pwd)
fuzz_dir=$build/tests/fuzz
if [ ! -d "$fuzz_dir" ]; then
  echo "$0: no fuzz targets in $build (configure it with -DTRWK_FUZZ=ON)" >&2
  exit 2
fi

if [ $# -eq 0 ]; then
  for program in "$fuzz_dir"/*_fuzz; do
    [ -x "$program" ] && set -- "$@" "$(basename "$program" _fuzz)"
  done
fi
if [ $# -eq 0 ]; then
  echo "$0: no fuzz targets built in $fuzz_dir" >&2
  exit 2
fi

# Stop at the first fault and say where it is; leaks count as faults.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ASAN_OPTIONS UBSAN_OPTIONS

failed=""
for target in "$@"; do
  program=$fuzz_dir/${target}_fuzz
  seeds=$root/tests/fuzz/corpus/$target
  work=$build/fuzz-work/$target
  artifacts=$build/fuzz-artifacts/$target
  log=$build/fuzz-work/$target.log
  if [ ! -x "$program" ]; then
    echo "$target: $program is not built" >&2
    failed="$failed $target"
    continue
  fi
  rm -rf "$work"
  mkdir -p "$work" "$artifacts"
  if [ -d "$seeds" ]; then
    cp "$seeds"/* "$work"/ 2>/dev/null
  fi
  seed_count=$(find "$work" -mindepth 1 -maxdepth 1 | wc -l)

  "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" \
    >"$log" 2>&1
  status=$?

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | sed 's/cov: //')
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | sed 's/ft: //')
  corpus=$(find "$work" -mindepth 1 -maxdepth 1 | wc -l)
  printf '%-18s %4ss  runs %-10s cov %-6s ft %-6s corpus %s -> %s\n' \
    "$target" "$seconds" "${runs:-?}" "${cov:-?}" "${features:-?}" \
    "$seed_count" "$corpus"

  if [ $status -ne 0 ]; then
    failed="$failed $target"
    echo "$target: FAILED (exit status $status); the fuzzer said:" >&2
    grep -E 'ERROR: |SUMMARY: |runtime error|property failed|Test unit written to' \
      "$log" | head -n 20 >&2
    input=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
    if [ -n "$input" ]; then
      echo "$target: the input is $input" >&2
      echo "$target: run it again with: $program $input" >&2
    fi
    echo "$target: whole log: $log" >&2
  fi
done

if [ -n "$failed" ]; then
  echo "fuzzing failed:$failed" >&2
  exit 1
fi
echo "fuzzing: no faults found"
