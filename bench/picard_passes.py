#!/usr/bin/python3
"""Plain against Anderson-accelerated Picard iteration on the examples.

Usage: /usr/bin/python3 bench/picard_passes.py BUILD_DIR [EXAMPLE ...]

Runs seepage_solver on each example (default: recharge, ponded_column,
pumping_well) with every --picard choice and linear solver below, one run at
a time, and prints per run: the steps, the Picard passes (the last iteration
number of each step, summed), the passes per step, the program's CPU seconds
(user + system, from the kernel's account of the finished child, so other
work on a shared machine does not count), and the largest difference of the
pressure head at the last print-out from the plain band run, against TOL.
"""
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
    _, steps = read_results(os.path.join(out, "RESULTS.BIN"))
    return steps[-1]["pressure_head"]


def main():
    build = sys.argv[1]
    examples = sys.argv[2:] or ["recharge", "ponded_column", "pumping_well"]
    solver = os.path.join(build, "seepage_solver")
    root = tempfile.mkdtemp(prefix="seepline_picard_")
    print(f"{'example':14} {'picard':11} {'solver':9} {'steps':>5} {'passes':>6} "
          f"{'per step':>8} {'cpu s':>6} {'max |dh| vs plain':>18}")
    try:
        for ex in examples:
            example_dir = os.path.join(HERE, "..", "examples", ex)
            deck = [f for f in os.listdir(example_dir) if f.upper().endswith(".DAT")][0]
            shutil.copytree(example_dir, os.path.join(root, ex))
            reference = None
            for nsolv in SOLVERS:
                for picard in PICARD:
                    out = os.path.join(root, f"{ex}-{picard}-{nsolv}".replace(":", "_"))
                    done, cpu, err = run(solver, os.path.join(root, ex), deck, out, picard, nsolv)
                    if not done:
                        print(f"{ex:14} {picard:11} {nsolv:9} failed: {err[:60]}")
                        continue
                    listing = [f for f in os.listdir(out) if f.upper().endswith(".PRN")][0]
                    steps, total = passes(os.path.join(out, listing))
                    heads = last_heads(out)
                    if reference is None:
                        reference = heads
                    diff = float(abs(heads - reference).max())
                    print(f"{ex:14} {picard:11} {nsolv:9} {steps:5d} {total:6d} "
                          f"{total / max(steps, 1):8.2f} {cpu:6.2f} {diff:18.3e}")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
