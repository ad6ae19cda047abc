#!/usr/bin/env bash
# Runs the benchmarks against their references in one run and prints the
# ratios.
#
# In process (Google Benchmark): the presenter against no terminal, the walk
# against find(1), the scan against grep -c; and whether the machine can
# overlap the log's read in one thread with work in another.
#
# Whole program (hyperfine): the real binary in an unattended run,
#   tarnowick <KEYS >/dev/null
# (KEYS holding the keys n Enter c Enter: one process under the shell, as
# the reference is, so that hyperfine's taking off of the shell's own cost
# leaves each command's alone) in a working directory (drive D:) with a TRWK.CFG and drive C: mapped to a
# directory holding the log, against `grep -c CONNECT LOG` on the same log
# (1,000,000 CR LF lines: without file requests, and with one on about 14%
# of the lines; 1,000 lines; and about 1 GB, the request-heavy log 26 times
# over); and the program's walk of the walk benchmark's 200,000-file tree
# against `find ROOT -xdev -iname dbridge.log`. The two commands of a pair
# alternate in rounds; each wall time is the median of all its runs, each
# CPU time (user + system, hyperfine's accounting of the process and its
# children) the median of the rounds' means. On the logs, the same rounds
# also time what reading the log costs any program: `dd` to /dev/null (the
# read alone) and `wc -l` (the read with every line end found). Then the
# program's peak memory on the 1 GB log (/usr/bin/time -v).
#
# The three smaller logs are generated once in $TRWK_BENCH_DIR
# (/tmp/trwk-bench-v1) and reused; the 1 GB log is made anew by every run
# there and removed at its end, with the working directories.
# Each run's drives are exported in a subshell of its own, on purpose.
# shellcheck disable=SC2030,SC2031
set -euo pipefail
started=$(date +%s)
build=${1:-build-bench}
out="$build/bench-results"
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "$build/tarnowick")
data=${TRWK_BENCH_DIR:-/tmp/trwk-bench-v1}
tree=/tmp/trwk-walk-tree-v1  # made by walk_bench
rounds=${BENCH_ROUNDS:-7}
mkdir -p "$out" "$data"
out=$(cd "$out" && pwd)
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -n): $(nproc) cores," \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
for b in presenter_bench walk_bench scan_bench; do
  echo "== $b"
  "$build/bench/$b" --benchmark_format=console \
    --benchmark_out="$out/$b.json" --benchmark_out_format=json
done
python3 - "$out" <<'PY'
import json, sys, os
out = sys.argv[1]
def load(name):
    with open(os.path.join(out, name + ".json")) as f:
        return {b["name"]: b for b in json.load(f)["benchmarks"]}
def ms(b, key="real_time"):
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b[key] * unit
p = load("presenter_bench")
w = load("walk_bench")
s = load("scan_bench")
def find(d, prefix):
    return next(v for k, v in d.items() if k.startswith(prefix))
null = find(p, "BM_ProgressNullTerminal")
pty = find(p, "BM_ProgressPseudoTerminal")
walk = find(w, "BM_WalkAgainstFind")
grep = find(s, "BM_GrepCountConnect")
scan10 = find(s, "BM_ScanLog/10")
scan0 = find(s, "BM_ScanLog/0")
rows = [
    ("presenter: 1M progress updates, pty vs none",
     ms(pty, "cpu_time"), ms(null, "cpu_time"), 2.0),
    ("walk: 200k files / 20k dirs vs find -iname",
     ms(walk), walk["find_ms"], 1.0),
    ("scan: 1M lines, a request per ~10 calls, vs grep -c",
     ms(scan10), ms(grep), 2.0),
    ("scan: 1M lines, no requests, vs grep -c",
     ms(scan0), ms(grep), 2.0),
]
print()
print("%-52s %10s %10s %7s %6s" % ("", "ours ms", "ref ms", "ratio", "goal"))
for name, ours, ref, goal in rows:
    print("%-52s %10.1f %10.1f %7.2f %6s" % (name, ours, ref, ours / ref,
                                             "<=%.0fx" % goal))
print("scan peak memory: %.1f MiB" % (scan10["peak_KiB"] / 1024))
read = ms(find(s, "BM_ReadBesideMarking/read_mark_both:0"))
mark = ms(find(s, "BM_ReadBesideMarking/read_mark_both:1"))
both = ms(find(s, "BM_ReadBesideMarking/read_mark_both:2"))
print("two threads: the log's read beside marking: %.1f ms; read %.1f + mark"
      " %.1f = %.1f ms one after the other: %.2f (full overlap: %.2f)"
      % (both, read, mark, read + mark, both / (read + mark),
         max(read, mark) / (read + mark)))
PY

# --- The whole program.

# A generated log in a drive directory of its own: $data/NAME/drive.
make_log() {
  local name=$1 lines=$2 share=$3 log="$data/$1/drive/DBRIDGE.LOG"
  if [ ! -f "$log" ]; then
    echo "making the $name log in $data/$name ..." >&2
    mkdir -p "$(dirname "$log")"
    python3 "$top/scripts/make_bench_log.py" "$log.tmp" "$lines" "$share"
    mv "$log.tmp" "$log"
  fi
}
make_log plain 1000000 0
make_log heavy 1000000 0.14
make_log small 1000 0.14  # a log of a few days: what every run costs

keys="$out/keys"
printf 'n\rc\r' >"$keys"

works=()
cleanup() { if [ ${#works[@]} -gt 0 ]; then rm -rf "${works[@]}"; fi; }
trap cleanup EXIT

# About 1 GB: the request-heavy log over and over, made for this run only
# (a gigabyte left in /tmp between runs is too much to ask).
big_copies=26
rm -rf "$data/big"  # left by an older version of this script
big_dir=$(mktemp -d "$data/big.XXXXXX")
works+=("$big_dir")
echo "making the 1 GB log in $big_dir ..." >&2
mkdir -p "$big_dir/drive"
for _ in $(seq "$big_copies"); do cat "$data/heavy/drive/DBRIDGE.LOG"; done \
  >"$big_dir/drive/DBRIDGE.LOG"

# A fresh working directory, made drive D:, with the TRWK.CFG that a first
# run taking every default writes; drive C: is $1. Sets $work.
new_work() {
  work=$(mktemp -d "$data/work.XXXXXX")
  works+=("$work")
  (cd "$work" && export TRWK_DRIVE_C="$1" TRWK_DRIVE_D="$work" &&
    printf '\r\r\r\ry\rc\r' | "$bin" >/dev/null 2>&1) || true
  # (A tree whose logs hold no connects ends that run with exit code 4;
  # what matters here is the TRWK.CFG it leaves.)
  [ -f "$work/TRWK.CFG" ] || { echo "no TRWK.CFG made in $work" >&2; exit 1; }
}

# The program against a reference command, alternated in $pair_rounds
# rounds of $pair_runs runs each (after a warm-up run); the commands in
# $floors (name=command) are timed in the same rounds.
floors=()
pair_rounds=$rounds
pair_runs=3
pair() {
  local name=$1 drive=$2 ref=$3 ignore_exit=${4:-}
  local more=() floor
  for floor in "${floors[@]}"; do more+=(-n "${floor%%=*}" "${floor#*=}"); done
  rm -f "$out/whole-$name".*.json
  for round in $(seq "$pair_rounds"); do
    (cd "$work" && export TRWK_DRIVE_C="$drive" TRWK_DRIVE_D="$work" &&
      hyperfine --style none --output pipe --warmup 1 --runs "$pair_runs" \
        ${ignore_exit:+--ignore-failure} \
        --export-json "$out/whole-$name.$round.json" \
        -n ours "'$bin' <'$keys' >/dev/null" \
        -n ref "$ref" "${more[@]}" >/dev/null)
  done
}

# Beside grep, what the log costs any program that reads it whole: the read
# alone (dd), and the read with every line end found (wc -l), which an
# exact scan does before any rule.
log_pair() {
  local name=$1 drive=$2 log="$2/DBRIDGE.LOG"
  new_work "$drive"
  floors=("read=dd if='$log' of=/dev/null bs=64k status=none"
          "lines=wc -l '$log'")
  pair "$name" "$drive" "grep -c CONNECT '$log'"
}
for name in plain heavy small; do
  echo "== whole program: $name log"
  log_pair "$name" "$data/$name/drive"
done
floors=()
echo "== whole program: walk"
[ -d "$tree" ] || { echo "no walk tree in $tree (walk_bench makes it)" >&2; exit 1; }
new_work "$tree"
# The tree's planted logs hold no connects: the run ends with exit code 4
# after the walk and the scans, which is what is timed here.
pair walk "$tree" "find '$tree' -xdev -iname dbridge.log" ignore-exit

# A run on the 1 GB log takes seconds: fewer rounds of fewer runs.
echo "== whole program: the 1 GB log"
pair_rounds=${BENCH_BIG_ROUNDS:-3}
pair_runs=1
log_pair big "$big_dir/drive"
pair_rounds=$rounds
pair_runs=3

# What every run costs the system, counted rather than timed: the system
# calls (strace -c, the program's threads with it) and the page faults
# (minor and major, /usr/bin/time) of one run on the 1,000-line log,
# against grep -c on the same log.
echo "== whole program: system calls and page faults of the 1,000-line run"
new_work "$data/small/drive"
small_log="$data/small/drive/DBRIDGE.LOG"
(cd "$work" && export TRWK_DRIVE_C="$data/small/drive" TRWK_DRIVE_D="$work" &&
  strace -f -c -o "$out/calls-ours.txt" "$bin" <"$keys" >/dev/null &&
  strace -f -c -o "$out/calls-ref.txt" grep -c CONNECT "$small_log" >/dev/null &&
  /usr/bin/time -f '%R %F' -o "$out/faults-ours.txt" "$bin" <"$keys" >/dev/null &&
  /usr/bin/time -f '%R %F' -o "$out/faults-ref.txt" \
    grep -c CONNECT "$small_log" >/dev/null)

echo "== whole program: peak memory on the 1 GB log"
new_work "$big_dir/drive"
(cd "$work" && export TRWK_DRIVE_C="$big_dir/drive" TRWK_DRIVE_D="$work" &&
  /usr/bin/time -v -o "$out/whole-peak.txt" \
    sh -c "printf 'n\\rc\\r' | '$bin' >/dev/null")

python3 - "$out" "$rounds" "$(stat -c %s "$big_dir/drive/DBRIDGE.LOG")" <<'PY'
import glob, json, os, re, statistics, sys
out, rounds, big_bytes = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def results(name, command):
    found = []
    for path in sorted(glob.glob(os.path.join(out, "whole-%s.*.json" % name))):
        with open(path) as f:
            found += [r for r in json.load(f)["results"]
                      if r["command"] == command]
    return found
def wall_ms(name, command):
    times = [t for r in results(name, command) for t in r["times"]]
    return statistics.median(times) * 1000, len(times)
def cpu_ms(name, command):
    # hyperfine gives each round's mean user and system time, less what
    # starting the shell costs (so a command that costs less than that can
    # show as 0).
    return statistics.median(r["user"] + r["system"]
                             for r in results(name, command)) * 1000
def ratio(ours, ref):
    return "%.2f" % (ours / ref) if ref > 0 else "-"
# (label, name, goal); no goal for the walk's CPU, which is find's kind of
# work in the kernel either way.
rows = [
    ("whole: 1M lines, no requests, vs grep -c CONNECT", "plain", 1.25),
    ("whole: 1M lines, a request on ~14%, vs grep -c", "heavy", 1.5),
    ("whole: walk of 200k files vs find -xdev -iname", "walk", 1.0),
    ("whole: 1,000 lines, requests on ~14%, vs grep -c", "small", 1.2),
    ("whole: 1 GB log, requests on ~14%, vs grep -c", "big", 1.9),
]
print()
print("%-50s %9s %9s %6s %9s %9s %6s %6s" % (
    "", "ours ms", "ref ms", "wall", "ours cpu", "ref cpu", "cpu", "goal"))
for label, name, goal in rows:
    ours, runs = wall_ms(name, "ours")
    ref, _ = wall_ms(name, "ref")
    ours_cpu = cpu_ms(name, "ours")
    ref_cpu = cpu_ms(name, "ref")
    print("%-50s %9.1f %9.1f %6s %9.1f %9.1f %6s %6s" % (
        label, ours, ref, ratio(ours, ref), ours_cpu, ref_cpu,
        ratio(ours_cpu, ref_cpu), "<=%gx" % goal))
print("(wall: medians of all runs; cpu: user + system, medians of the rounds'"
      " means; the commands alternated in %d rounds, 3 runs each, the 1 GB"
      " log's in fewer rounds of 1 run)" % rounds)
print()
print("%-30s %15s %15s %15s %7s %7s" % (
    "the same logs, the same rounds", "ref ms (cpu)", "read ms (cpu)",
    "lines ms (cpu)", "ours/", "ours/"))
print("%-30s %15s %15s %15s %7s %7s" % ("", "", "", "", "lines", "lines"))
print("%-30s %15s %15s %15s %7s %7s" % ("", "", "", "", "wall", "cpu"))
for label, name in (("1M lines, no requests", "plain"),
                    ("1M lines, a request on ~14%", "heavy"),
                    ("1,000 lines", "small"),
                    ("1 GB, requests on ~14%", "big")):
    cells = []
    for command in ("ref", "read", "lines"):
        cells.append("%7.1f (%5.1f)" % (wall_ms(name, command)[0],
                                        cpu_ms(name, command)))
    print("%-30s %15s %15s %15s %7s %7s" % (
        label, cells[0], cells[1], cells[2],
        ratio(wall_ms(name, "ours")[0], wall_ms(name, "lines")[0]),
        ratio(cpu_ms(name, "ours"), cpu_ms(name, "lines"))))
print("(ref: grep -c CONNECT; read: dd bs=64k to /dev/null, the read alone;"
      " lines: wc -l, the read with every line end found)")
with open(os.path.join(out, "whole-peak.txt")) as f:
    report = f.read()
peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", report)
user = re.search(r"User time \(seconds\): ([\d.]+)", report)
system = re.search(r"System time \(seconds\): ([\d.]+)", report)
def calls(name):
    # strace -c's last line: "100.00 seconds usecs/call CALLS [ERRORS] total"
    with open(os.path.join(out, "calls-%s.txt" % name)) as f:
        total = [l for l in f if l.rstrip().endswith(" total")][-1].split()
    return int(total[3])
def faults(name):
    with open(os.path.join(out, "faults-%s.txt" % name)) as f:
        minor, major = f.read().split()[-2:]
    return int(minor) + int(major)
print("1,000-line run: %d system calls (grep -c: %d), %d page faults"
      " (grep -c: %d)" % (calls("ours"), calls("ref"), faults("ours"),
                          faults("ref")))
print("whole program peak memory on a %.2f GB log: %.1f MiB (goal <= 8 MiB;"
      " that run: %.2f s CPU)"
      % (big_bytes / 1e9, int(peak.group(1)) / 1024,
         float(user.group(1)) + float(system.group(1))))
PY
echo "(bench.sh took $(( $(date +%s) - started )) s)"
