#!/usr/bin/env python3
"""Route-search throughput: simulated attempts per CPU second, through the route tool's own runner.

Each attempt is what tools/make_replays.py tries while searching a stage: a headless run of the stage with one
pull (its try_pull), whose trace then tells where the rabbit came to rest. The fan of the first launch of a few
stages (every angle x length the tool tries) is run one attempt at a time; the figure is attempts divided by
the CPU seconds the runs took (user + system of the program's processes), so it does not depend on how many
cores the search would share. With a second binary, runs alternate A B A B and each binary's figure is the
median of its rounds.

  bench/route_search.py build-rel/velmora [OLD_BINARY] [--stages 1,5,9] [--rounds 3]
"""
import argparse
import os
import resource
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import make_replays  # noqa: E402  (the route tool: its runner, pulls and stage data)


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def attempts(binary, stages):
    cfg = make_replays.config()
    paths = cfg["_stageDatas"]
    tries = []
    for number in stages:
        info = make_replays.stage_info(paths[number - 1])
        for angle in make_replays.ANGLES:
            for length in make_replays.LENGTHS:
                tries.append((binary, number - 1, info["tape"][0], [], make_replays.FIRST_PRESS,
                              *make_replays.pull(angle, length)))
    return tries


def round_of(binary, stages):
    tries = attempts(binary, stages)
    before = children_cpu()
    settled = sum(1 for _, result in map(make_replays.try_pull, tries) if result is not None)
    spent = children_cpu() - before
    return len(tries) / spent, settled, len(tries)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("old", nargs="?")
    parser.add_argument("--stages", default="1,5,9")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    stages = [int(s) for s in args.stages.split(",")]
    binaries = [("A", os.path.realpath(args.binary))]
    if args.old:
        binaries.append(("B", os.path.realpath(args.old)))
    figures = {name: [] for name, _ in binaries}
    for r in range(args.rounds):
        order = binaries if r % 2 == 0 else list(reversed(binaries))
        for name, binary in order:
            rate, settled, total = round_of(binary, stages)
            figures[name].append(rate)
            print(f"round {r + 1} {name}: {rate:.1f} attempts per CPU second ({settled} of {total} came to rest)")
    for name, binary in binaries:
        print(f"{name}: {binary}: median {statistics.median(figures[name]):.1f} attempts per CPU second")
    if args.old:
        print(f"A/B {statistics.median(figures['A']) / statistics.median(figures['B']):.2f}")


if __name__ == "__main__":
    main()
