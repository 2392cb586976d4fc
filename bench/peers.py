#!/usr/bin/env python3
"""Times whole processes of trovanka-cesta beside two peers on the map families, and checks the targets.

    bench/peers.py [--build DIR] [--rounds N] [--family NAME ...] [--quick] [--held-out]

A user runs `trovanka-cesta` as a process, so each run here is a whole process, start-up and reading
included: `trovanka-cesta MAP` (the route on standard output, as the peers give their answer),
`trovanka-cesta MAP ROUTE` (the route written to its file in a temporary folder, removed before each run,
with the durable write's two flushes to the disk), `peer_bfs MAP` (the plain breadth-first search) and
`peer_astar MAP` (A* with the bound along each axis). The ratios and the targets compare the peers with the
first, which does the same job they do; the second's times and ratios are printed beside them.
The maps are the families of bench/families.py (--held-out: its held-out maps, made from other seeds and
sizes, which no tuning has looked at). First every program runs once on every map and the number
of moves of all four runs must agree (the script stops with status 2 where they do not); then the programs
take turns, map by map and round by round, the order of the four runs turning with the round, so that a drift
of the shared machine falls on all of them alike. Each figure is the median over the rounds. Each process is
started by run_measured, a small static program that forks it, waits for it with wait4 and reports its wall
time and its ru_maxrss (a child forked from this Python would count Python's own memory in its peak); the
peak memory is the largest ru_maxrss over the rounds.

Prints each map's four times and the ratios, the geometric means of the ratios per family and over all
maps, and each target with its figure as "holds" or "fails". Exit status: 0 when every target holds, 1
when one fails, 2 when the programs disagree or one fails to run. --family keeps the 3 x 3 map, whose
times are the start-up that the net times take off.
"""
import argparse
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import families  # noqa: E402

ROOT = families.ROOT
# trovanka-cesta answers on standard output as the peers do ("trovanka"), and also writes its route file
# ("file"), whose durable write (two flushes to the disk) the peers do not make.
PROGRAMS = ("trovanka", "file", "bfs", "astar")
NAMES = {"trovanka": "trovanka-cesta", "file": "trovanka-cesta (route file)", "bfs": "peer_bfs",
         "astar": "peer_astar"}
TINY = "tiny"

# The targets.
TINY_RATIO = 1.5           # the 3 x 3 map in at most this times the plain BFS program's time
TINY_MEMORY_MB = 4.0       # and under this peak memory
PEER_MARGIN = 1.05         # no peer faster than trovanka-cesta by more than 5 %
OVERALL_VS_BFS = 3.0       # geometric mean over all maps, as processes
OVERALL_VS_ASTAR = 2.0
MEDIUM_NET_VS_ASTAR = 3.0  # the medium family's search net of start-up, against the A*
LARGE_MS = 30.0            # every 255 x 255 map within this, as a process
NET_FLOOR_MS = 0.01        # a net time below this is taken as this: the medians' own noise


def map_size(path):
    """(width, height) as the map reader measures them."""
    with open(path, "rb") as f:
        data = f.read()
    end = data.find(b"\x1a")
    if end >= 0:
        data = data[:end]
    first = re.search(rb"[\r\n]", data)
    width = max(1, first.start() if first else len(data))
    height = data.count(b"\n") + (0 if data.endswith(b"\n") else 1)
    return width, max(1, height)


def read_build_type(build):
    """CMAKE_BUILD_TYPE of the build folder, None when it is not configured."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            found = re.search(r"^CMAKE_BUILD_TYPE:\w+=(.*)$", f.read(), re.MULTILINE)
    except OSError:
        return None
    return found.group(1).strip() if found else None


class Runner:
    """Runs one program on one map as a whole process: its wall time in ms, its peak memory in MB and
    what it answered (moves, or None for no route)."""

    def __init__(self, build, workdir):
        self.paths = {
            "trovanka": os.path.join(build, "src", "cli", "trovanka-cesta"),
            "file": os.path.join(build, "src", "cli", "trovanka-cesta"),
            "bfs": os.path.join(build, "bench", "peers", "peer_bfs"),
            "astar": os.path.join(build, "bench", "peers", "peer_astar"),
        }
        self.launcher = os.path.join(build, "bench", "peers", "run_measured")
        for path in list(self.paths.values()) + [self.launcher]:
            if not os.access(path, os.X_OK):
                sys.exit(f"{path}: not built (make bench-peers builds it)")
        self.route = os.path.join(workdir, "trasa.txt")
        self.out = os.path.join(workdir, "stdout.txt")
        self.err = os.path.join(workdir, "stderr.txt")

    def run(self, program, map_path):
        args = [self.paths[program], map_path] + ([self.route] if program == "file" else [])
        if program == "file" and os.path.lexists(self.route):
            os.unlink(self.route)
        done = subprocess.run([self.launcher, self.out, self.err] + args, capture_output=True, text=True)
        fields = done.stdout.split()
        if done.returncode != 0 or len(fields) != 3:
            fail(f"{self.launcher} {' '.join(args)}: {done.stderr.strip()}")
        elapsed_ns, peak_kb, code = (int(f) for f in fields)
        if code in (126, 127):
            fail(f"{' '.join(args)}: cannot be started")
        return elapsed_ns / 1e6, peak_kb / 1024.0, code

    def answer(self, program, map_path):
        """The number of moves the program finds on the map, None for no route; exits on a failure."""
        _, _, code = self.run(program, map_path)
        with open(self.out, encoding="utf-8", errors="replace") as f:
            out = f.read()
        with open(self.err, encoding="utf-8", errors="replace") as f:
            err = f.read()
        if program in ("trovanka", "file"):
            if code == 1:
                return None
            found = re.search(r"počet tahů: (\d+)\.", err)
            if code != 0 or not found:
                fail(f"{NAMES[program]} {map_path}: exit status {code}: {err.strip()}")
            moves = int(found.group(1))
            if program == "trovanka":
                lines = out.splitlines()
            else:
                with open(self.route, encoding="ascii") as f:
                    lines = f.read().splitlines()
            if len(lines) != moves + 1:
                fail(f"{NAMES[program]} {map_path}: says {moves} moves, its route has {len(lines) - 1}")
            return moves
        if code == 1:
            return None
        found = re.match(r"moves (\d+)$", out.strip())
        if code != 0 or not found:
            fail(f"{NAMES[program]} {map_path}: exit status {code}: {(out + err).strip()}")
        return int(found.group(1))


def fail(text):
    print(f"\nFAILED: {text}", flush=True)
    sys.exit(2)


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values)) if values else float("nan")


def moves_text(moves):
    return "none" if moves is None else str(moves)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the Release build (default build/)")
    parser.add_argument("--rounds", type=int, help="turns of each program on each map (default 21, --quick 3)")
    parser.add_argument("--family", action="append", help="only this family (more than once: several)")
    parser.add_argument("--quick", action="store_true", help="3 rounds, for a smoke test")
    parser.add_argument("--held-out", action="store_true",
                        help="the held-out maps: the same families from other seeds and sizes, to check a gain "
                             "on maps it was not tuned on")
    options = parser.parse_args()
    rounds = options.rounds or (3 if options.quick else 21)

    folder = "families-held-out" if options.held_out else "families"
    maps = families.write_all(os.path.join(options.build, "bench", folder), options.held_out)
    known = sorted({family for family, _ in maps})
    if options.family:
        for name in options.family:
            if name not in known:
                sys.exit(f"no family {name}; the families: {', '.join(known)}")
        maps = [(family, path) for family, path in maps if family in options.family or family == TINY]

    build_type = read_build_type(options.build)
    if build_type != "Release":
        sys.exit(f"{options.build} is a {build_type or 'unconfigured'} build; the benchmark times a Release build")
    workdir = tempfile.mkdtemp(prefix="trovanka-peers-")
    try:
        runner = Runner(options.build, workdir)
        results = measure(runner, maps, rounds)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    sys.exit(report(results, rounds))


def measure(runner, maps, rounds):
    print(f"{len(maps)} maps; the answers first, then {rounds} rounds of the four runs by turns", flush=True)
    results = []
    for family, path in maps:
        answers = {program: runner.answer(program, path) for program in PROGRAMS}
        if len(set(answers.values())) != 1:
            fail(f"{os.path.relpath(path, ROOT)}: the programs disagree: " +
                 ", ".join(f"{NAMES[p]} {moves_text(m)}" for p, m in answers.items()))
        results.append({"family": family, "path": path, "size": map_size(path), "moves": answers["trovanka"],
                        "ms": {p: [] for p in PROGRAMS}, "mb": {p: [] for p in PROGRAMS}})
    print("They agree on every map.", flush=True)
    started = time.perf_counter()
    for r in range(rounds):
        order = PROGRAMS[r % len(PROGRAMS):] + PROGRAMS[:r % len(PROGRAMS)]
        for result in results:
            for program in order:
                ms, mb, _ = runner.run(program, result["path"])
                result["ms"][program].append(ms)
                result["mb"][program].append(mb)
        print(f"  round {r + 1}/{rounds}, {time.perf_counter() - started:.0f} s", flush=True)
    for result in results:
        result["median"] = {p: statistics.median(result["ms"][p]) for p in PROGRAMS}
        result["peak"] = {p: max(result["mb"][p]) for p in PROGRAMS}
        result["peak"]["trovanka"] = max(result["peak"]["trovanka"], result["peak"]["file"])
    return results


def report(results, rounds):
    print()
    print(f"Whole processes, median of {rounds} rounds, ms; trovanka: the route on standard output, as the "
          "peers answer; file: the route written to its file; the ratios are each peer's time over "
          "trovanka-cesta's (standard output); peak memory in MB")
    header = (f"{'family':<11} {'map':<34} {'size':>7} {'moves':>5} {'trovanka':>9} {'file':>7} {'bfs':>9} "
              f"{'astar':>9} {'bfs/tr':>7} {'astar/tr':>8} {'MB tr':>6} {'MB bfs':>7} {'MB a*':>7}")
    print(header)
    print("-" * len(header))
    for r in results:
        m, p = r["median"], r["peak"]
        r["vs_bfs"] = m["bfs"] / m["trovanka"]
        r["vs_astar"] = m["astar"] / m["trovanka"]
        w, h = r["size"]
        name = os.path.splitext(os.path.basename(r["path"]))[0]
        print(f"{r['family']:<11} {name:<34} {f'{w}x{h}':>7} {moves_text(r['moves']):>5} {m['trovanka']:>9.2f} "
              f"{m['file']:>7.2f} {m['bfs']:>9.2f} {m['astar']:>9.2f} {r['vs_bfs']:>7.2f} {r['vs_astar']:>8.2f} "
              f"{p['trovanka']:>6.1f} {p['bfs']:>7.1f} {p['astar']:>7.1f}")

    print()
    print("Geometric means of the ratios (a peer's time over trovanka-cesta's)")
    by_family = {}
    for r in results:
        by_family.setdefault(r["family"], []).append(r)
    for family, rs in by_family.items():
        print(f"  {family:<11} {len(rs):>3} maps   bfs {geomean([r['vs_bfs'] for r in rs]):8.2f}x   "
              f"astar {geomean([r['vs_astar'] for r in rs]):8.2f}x")
    overall_bfs = geomean([r["vs_bfs"] for r in results])
    overall_astar = geomean([r["vs_astar"] for r in results])
    print(f"  {'all':<11} {len(results):>3} maps   bfs {overall_bfs:8.2f}x   astar {overall_astar:8.2f}x")
    file_bfs = geomean([r["median"]["bfs"] / r["median"]["file"] for r in results])
    file_astar = geomean([r["median"]["astar"] / r["median"]["file"] for r in results])
    extra = statistics.median([r["median"]["file"] - r["median"]["trovanka"] for r in results])
    print(f"  with the route file: bfs {file_bfs:.2f}x, astar {file_astar:.2f}x; the route file adds "
          f"{extra:.2f} ms to a run (median over the maps)")

    print()
    print("Targets")
    verdicts = []

    def verdict(ok, text):
        verdicts.append(ok)
        print(f"  {'holds' if ok else 'FAILS'}: {text}")

    tiny = next((r for r in results if r["family"] == TINY), None)
    if tiny:
        print(f"  (the 3 x 3 map with the route file: {tiny['median']['file']:.2f} ms, "
              f"{tiny['median']['file'] / tiny['median']['bfs']:.2f}x the plain BFS program's)")
        ratio = tiny["median"]["trovanka"] / tiny["median"]["bfs"]
        verdict(ratio <= TINY_RATIO,
                f"3 x 3 map in {tiny['median']['trovanka']:.2f} ms, {ratio:.2f}x the plain BFS program's "
                f"{tiny['median']['bfs']:.2f} ms (at most {TINY_RATIO}x)")
        verdict(tiny["peak"]["trovanka"] < TINY_MEMORY_MB,
                f"3 x 3 map at {tiny['peak']['trovanka']:.1f} MB peak memory (under {TINY_MEMORY_MB:g} MB; "
                f"peer_bfs {tiny['peak']['bfs']:.1f} MB)")

    worst = min(results, key=lambda r: min(r["vs_bfs"], r["vs_astar"]))
    worst_ratio = min(worst["vs_bfs"], worst["vs_astar"])
    worst_peer = "peer_bfs" if worst["vs_bfs"] <= worst["vs_astar"] else "peer_astar"
    beaten = [r for r in results if min(r["vs_bfs"], r["vs_astar"]) * PEER_MARGIN < 1.0]
    verdict(not beaten,
            f"no peer more than 5 % faster than trovanka-cesta: {len(beaten)} of {len(results)} maps where one is; "
            f"the worst, {os.path.basename(worst['path'])}: {worst_peer} takes {worst_ratio:.2f}x "
            "trovanka-cesta's time (at least 0.95x)")
    for r in beaten:
        peer = "peer_bfs" if r["vs_bfs"] <= r["vs_astar"] else "peer_astar"
        print(f"         {os.path.basename(r['path'])}: {peer} {min(r['vs_bfs'], r['vs_astar']):.2f}x")

    verdict(overall_bfs >= OVERALL_VS_BFS,
            f"geometric mean over all {len(results)} maps {overall_bfs:.2f}x the plain BFS (at least {OVERALL_VS_BFS:g}x)")
    verdict(overall_astar >= OVERALL_VS_ASTAR,
            f"geometric mean over all {len(results)} maps {overall_astar:.2f}x the A* (at least {OVERALL_VS_ASTAR:g}x)")

    medium = by_family.get("medium", [])
    if tiny and medium:
        print("  medium, net of start-up (each program's median on the 3 x 3 map taken off), ms:")
        nets = []
        for r in medium:
            net = {p: max(NET_FLOOR_MS, r["median"][p] - tiny["median"][p]) for p in ("trovanka", "bfs", "astar")}
            nets.append(net["astar"] / net["trovanka"])
            print(f"         {os.path.basename(r['path']):<34} trovanka {net['trovanka']:8.2f}  astar {net['astar']:8.2f}"
                  f"  {nets[-1]:6.2f}x")
        verdict(min(nets) >= MEDIUM_NET_VS_ASTAR,
                f"medium tracks, search net of start-up at least {MEDIUM_NET_VS_ASTAR:g}x faster than the A*: "
                f"the least {min(nets):.2f}x, geometric mean {geomean(nets):.2f}x over {len(nets)} maps")

    # Every 255 x 255 map counts, the long serpentines as much as the benchmark's own maps.
    large = [r for r in results if r["size"] == (255, 255)]
    if large:
        slowest = max(large, key=lambda r: r["median"]["trovanka"])
        over = [r for r in large if r["median"]["trovanka"] > LARGE_MS]
        verdict(not over,
                f"every 255 x 255 map within {LARGE_MS:g} ms as a process: {len(over)} of {len(large)} over; "
                f"the slowest, {os.path.basename(slowest['path'])}, {slowest['median']['trovanka']:.2f} ms")
        for r in over:
            print(f"         {os.path.basename(r['path'])}: {r['median']['trovanka']:.2f} ms")
    return 0 if all(verdicts) else 1


if __name__ == "__main__":
    main()
