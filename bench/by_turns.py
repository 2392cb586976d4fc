#!/usr/bin/env python3
"""Times two or more builds of the search on one map by turns, and prints the median of each.

    bench/by_turns.py [--rounds N] [--runs R] MAP STEPS_BINARY [STEPS_BINARY ...]
    bench/by_turns.py [--rounds N] --bench NAME BENCH_BINARY [BENCH_BINARY ...]

The first form runs each `search_steps` binary in turn, `MAP R` (R searches of MAP in one process), N
rounds, and takes the median of its "whole search" lines. The second runs each `bench_search` binary in
turn on the benchmark `hledej/NAME` alone (for at least 0.6 s) and takes its mean time per search.

The development machine is a virtual machine on a shared host: its speed drifts by a third within the
hour, and by half from one day to the next. A figure compares only with one taken beside it, so the
binaries take turns, round by round, rather than running one after the other. Copy a build's binary
aside (say to /tmp) before changing the code, and give both. The environment passes through, so
`TROVANKA_SEARCH_THREADS=1 bench/by_turns.py ...` times them on one thread.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile


def whole_search_ms(binary, map_file, runs):
    """The median whole search of `runs` searches of `map_file`, as `binary` (search_steps) prints it."""
    out = subprocess.run([binary, map_file, str(runs)], capture_output=True, text=True, check=True).stdout
    found = re.search(r"^whole search\s+([0-9.]+)", out, re.MULTILINE)
    if not found:
        sys.exit(f"{binary}: no 'whole search' line in its output")
    return float(found.group(1))


def benchmark_ms(binary, name):
    """The mean time of one search of the benchmark hledej/`name`, as `binary` (bench_search) measures it."""
    # The benchmark's regular expressions know no escapes: names of letters, digits and "-" need none.
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(
            [binary, f"--benchmark_filter=^hledej/{name}$", "--benchmark_min_time=0.6",
             f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(out.name, encoding="utf-8") as f:
            text = f.read()
    report = json.loads(text) if text.strip() else {}
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for b in report.get("benchmarks", []):
        if b.get("run_type", "iteration") == "iteration":
            return b["real_time"] * scale[b["time_unit"]]
    sys.exit(f"{binary}: no benchmark hledej/{name}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=7, help="turns of every binary (default 7)")
    parser.add_argument("--runs", type=int, default=7, help="searches per search_steps run (default 7)")
    parser.add_argument("--bench", action="store_true", help="the binaries are bench_search, MAP a name")
    parser.add_argument("map", help="a map file, or with --bench a benchmark's map name (rooms, mapa-klikata)")
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    if not args.bench and not os.path.isfile(args.map):
        sys.exit(f"{args.map}: no such map file")

    times = {b: [] for b in args.binaries}
    for _ in range(args.rounds):
        for b in args.binaries:
            if args.bench:
                times[b].append(benchmark_ms(b, args.map))
            else:
                times[b].append(whole_search_ms(b, args.map, args.runs))

    first = statistics.median(times[args.binaries[0]])
    print(f"{os.path.basename(args.map)}: median ms of {args.rounds} turns (min .. max), against the first")
    for b in args.binaries:
        t = times[b]
        median = statistics.median(t)
        print(f"  {median:9.3f}  ({min(t):.3f} .. {max(t):.3f})  {median / first:6.3f}  {b}")


if __name__ == "__main__":
    main()
