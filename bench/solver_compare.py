#!/usr/bin/python3
"""Two or more builds of seepage_solver side by side on the same examples.

Usage: /usr/bin/python3 bench/solver_compare.py BUILD_DIR --solver NAME
           [--repeat N] [--extra ARG ...] LABEL=PROGRAM [LABEL=PROGRAM ...]
           -- EXAMPLE[@D] [...]

BUILD_DIR provides seepline_build for the examples without an input data
file (see picard_passes.py for EXAMPLE@D). An EXAMPLE that is a folder
holding an input data file (*.DAT) and its WORK.LST is run as it stands:
e.g. the refined section bench_solvers writes when SEEPLINE_BENCH_KEEP is
set. Each program runs each example
with --solver NAME, the programs taking turns, N rounds (default 1), one run
at a time, so that a drift of the machine's speed touches all of them alike.
Per run it prints the program's CPU seconds (user + system of the finished
child), the steps and Picard passes, the solves of an iterative solver and
their iterations (mean and largest, from the listing's success lines), and
the largest difference of the last pressure heads and of the water-table
observations from the first program's run.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from picard_passes import (cpu_of_child, last_heads, passes, prepare,  # noqa: E402
                           table_difference, water_tables)

SUCCESS = re.compile(r"SUCCESS TO CONVERGENCE IN SOLVER -- IT =\s*(\d+)")


def iterations(listing):
    found = [int(m.group(1)) for line in open(listing, encoding="latin-1")
             for m in [SUCCESS.search(line)] if m]
    return len(found), (sum(found) / len(found) if found else 0.0), max(found, default=0)


def parse(argv):
    build, solver, repeat, extra, programs = argv[0], "amg", 1, [], []
    k = 1
    while k < len(argv) and argv[k] != "--":
        if argv[k] == "--solver":
            solver, k = argv[k + 1], k + 2
        elif argv[k] == "--repeat":
            repeat, k = int(argv[k + 1]), k + 2
        elif argv[k] == "--extra":
            extra, k = extra + [argv[k + 1]], k + 2
        else:
            label, _, program = argv[k].partition("=")
            programs.append((label, program))
            k += 1
    return build, solver, repeat, extra, programs, argv[k + 1:]


def folder_or_example(build, root, ex):
    if not os.path.isdir(ex):
        return prepare(build, root, ex)
    where = os.path.join(root, os.path.basename(os.path.normpath(ex)))
    shutil.copytree(ex, where)
    return where, [f for f in os.listdir(where) if f.upper().endswith(".DAT")][0]


def main():
    build, solver, repeat, extra, programs, examples = parse(sys.argv[1:])
    root = tempfile.mkdtemp(prefix="seepline_compare_")
    print(f"{'example':14} {'program':10} {'cpu s':>7} {'steps':>5} {'passes':>6} "
          f"{'solves':>6} {'it/solve':>8} {'max it':>6} {'max |dh|':>10} {'max |dwt|':>10}")
    try:
        for ex in examples:
            where, deck = folder_or_example(build, root, ex)
            reference = None
            for rnd in range(repeat):
                for label, program in programs:
                    name = os.path.basename(os.path.normpath(ex))
                    out = os.path.join(root, f"{name}-{label}-{rnd}".replace("@", "_"))
                    before = cpu_of_child()
                    p = subprocess.run([program, os.path.join(where, deck), "--quiet", "--dir",
                                        out, "--solver", solver] + extra,
                                       capture_output=True, text=True)
                    cpu = cpu_of_child() - before
                    if p.returncode != 0:
                        print(f"{ex:14} {label:10} failed ({p.returncode}): {p.stderr[:80]}")
                        continue
                    listing = [f for f in os.listdir(out) if f.upper().endswith(".PRN")][0]
                    steps, total = passes(os.path.join(out, listing))
                    solves, mean, most = iterations(os.path.join(out, listing))
                    heads, tables = last_heads(out), water_tables(out)
                    if reference is None:
                        reference = heads, tables
                    dh = float(abs(heads - reference[0]).max())
                    dwt = table_difference(tables, reference[1])
                    print(f"{ex:14} {label:10} {cpu:7.2f} {steps:5d} {total:6d} {solves:6d} "
                          f"{mean:8.2f} {most:6d} {dh:10.3e} {dwt:10.3e}", flush=True)
                    shutil.rmtree(out, ignore_errors=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
