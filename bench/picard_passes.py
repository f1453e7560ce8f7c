#!/usr/bin/python3
"""Plain against Anderson-accelerated Picard iteration on the examples.

Usage: /usr/bin/python3 bench/picard_passes.py BUILD_DIR [EXAMPLE[@D] ...]

Runs seepage_solver on each example (default: recharge, ponded_column,
pumping_well, vauclin at 5 cm and at 2.5 cm) with every --picard choice and
linear solver below, one run at a time, and prints per run: the steps, the
Picard passes (the last iteration number of each step, summed), the passes
per step, the program's CPU seconds (user + system, from the kernel's account
of the finished child, so other work on a shared machine does not count), the
largest difference of the pressure head at the last print-out from the first
run's, and that of the water-table observations (when the example declares
any) over the whole run.

An example without an input data file is built from its .toml by
seepline_build; EXAMPLE@D sets the grid spacing `d` of its .geo first
(vauclin@0.025 is the 121 x 81 grid).
"""
import csv
import glob
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "docs"))
from read_results import read_results  # noqa: E402

PICARD = ["plain", "anderson:2", "anderson", "anderson:5"]
SOLVERS = ["band", "amg", "cholesky"]
STEP = re.compile(r"TIME STEP =\s*(\d+)")
CHANGE = re.compile(r"DURING ITERATION\s*(\d+) WAS")


def passes(listing):
    """Steps and passes: the last iteration number shown for each step."""
    steps, total, last = 0, 0, None
    for line in open(listing, encoding="latin-1"):
        if STEP.search(line):
            if last is not None:
                total += last
            steps += 1
            last = 1
        m = CHANGE.search(line)
        if m and last is not None:
            last = int(m.group(1))
    if last is not None:
        total += last
    return steps, total


def cpu_of_child():
    u = resource.getrusage(resource.RUSAGE_CHILDREN)
    return u.ru_utime + u.ru_stime


def run(solver, example_dir, deck, out, picard, nsolv):
    before = cpu_of_child()
    p = subprocess.run([solver, os.path.join(example_dir, deck), "--quiet", "--dir", out,
                        "--picard", picard, "--solver", nsolv], capture_output=True, text=True)
    cpu = cpu_of_child() - before
    if p.returncode != 0:
        return None, cpu, p.stderr.strip()
    return out, cpu, ""


def last_heads(out):
    found = glob.glob(os.path.join(out, "RESULTS.BIN")) + glob.glob(os.path.join(out, "*.bin"))
    _, steps = read_results(found[0])
    return steps[-1]["pressure_head"]


def water_tables(out):
    """The water-table columns of the observation file, row by row."""
    found = glob.glob(os.path.join(out, "*.observations.csv"))
    if not found:
        return None
    rows = list(csv.reader(open(found[0])))
    wanted = [k for k, name in enumerate(rows[0]) if name.startswith("wt")]
    return [[float(r[k]) for k in wanted] for r in rows[2:]]


def table_difference(a, b):
    if a is None or b is None or len(a) != len(b):
        return float("nan")
    return max((abs(x - y) for ra, rb in zip(a, b) for x, y in zip(ra, rb)), default=0.0)


def prepare(build, root, ex):
    """The example's folder under root, built and regridded as asked; its deck."""
    name, _, spacing = ex.partition("@")
    where = os.path.join(root, ex.replace("@", "_"))
    shutil.copytree(os.path.join(HERE, "..", "examples", name), where)
    if spacing:
        for geo in glob.glob(os.path.join(where, "*.geo")):
            text = re.sub(r"\bd = [0-9.]+;", f"d = {spacing};", open(geo).read())
            open(geo, "w").write(text)
    decks = [f for f in os.listdir(where) if f.upper().endswith(".DAT")]
    if decks:
        return where, decks[0]
    model = glob.glob(os.path.join(where, "*.toml"))[0]
    deck = os.path.splitext(os.path.basename(model))[0].upper() + ".DAT"
    subprocess.run([os.path.join(build, "seepline_build"), model, "-o",
                    os.path.join(where, deck)], check=True, capture_output=True)
    return where, deck


def main():
    build = sys.argv[1]
    examples = sys.argv[2:] or ["recharge", "ponded_column", "pumping_well", "vauclin",
                                "vauclin@0.025"]
    solver = os.path.join(build, "seepage_solver")
    root = tempfile.mkdtemp(prefix="seepline_picard_")
    print(f"{'example':14} {'picard':11} {'solver':9} {'steps':>5} {'passes':>6} "
          f"{'per step':>8} {'cpu s':>6} {'max |dh|':>10} {'max |dwt|':>10}")
    try:
        for ex in examples:
            where, deck = prepare(build, root, ex)
            reference = None
            for nsolv in SOLVERS:
                for picard in PICARD:
                    out = os.path.join(root, f"{ex}-{picard}-{nsolv}".replace(":", "_"))
                    done, cpu, err = run(solver, where, deck, out, picard, nsolv)
                    if not done:
                        print(f"{ex:14} {picard:11} {nsolv:9} failed: {err[:60]}")
                        continue
                    listing = [f for f in os.listdir(out) if f.upper().endswith(".PRN")][0]
                    steps, total = passes(os.path.join(out, listing))
                    heads, tables = last_heads(out), water_tables(out)
                    if reference is None:
                        reference = heads, tables
                    diff = float(abs(heads - reference[0]).max())
                    moved = table_difference(tables, reference[1])
                    print(f"{ex:14} {picard:11} {nsolv:9} {steps:5d} {total:6d} "
                          f"{total / max(steps, 1):8.2f} {cpu:6.2f} {diff:10.3e} {moved:10.3e}",
                          flush=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
