#!/usr/bin/env bash
# Runs the benchmarks against their references in one run and prints the
# ratios: the presenter against no terminal, the walk against find(1), the
# scan against grep -c.
set -euo pipefail
build=${1:-build-bench}
out="$build/bench-results"
mkdir -p "$out"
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
PY
