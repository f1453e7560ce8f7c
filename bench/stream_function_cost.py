#!/usr/bin/python3
"""What the stream function costs result_converter's ParaView output.

Writes the 100,000-node section of bench/plot_figures.py (an unconfined dam
with a Dupuit head field, its seepage face and discharges) twice: as a steady
step, which gains the stream_function field, and as the same values written
as a nonsteady step, which does not. Then times, side by side in CPU seconds
of the child process (the smallest of REPEATS runs), `result_converter --to
vtu` on each, and, for comparison, the Python package's own stream function
on the same step (CPU of this process).

Usage: bench/stream_function_cost.py [BUILD_DIR]   (default build; run from the project root)
"""
import dataclasses
import os
import resource
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from plot_figures import large_section  # noqa: E402
from seepline import read_results  # noqa: E402
from seepline.results import write_results  # noqa: E402
from seepline.stream import stream_function  # noqa: E402

REPEATS = 3


def child_cpu(args, cwd):
    best = float("inf")
    for _ in range(REPEATS):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(args, check=True, cwd=cwd, stdout=subprocess.DEVNULL)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        best = min(best, after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
    return best


def own_cpu(work):
    best = float("inf")
    for _ in range(REPEATS):
        start = time.process_time()
        work()
        best = min(best, time.process_time() - start)
    return best


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    converter = os.path.join(build, "result_converter")
    with tempfile.TemporaryDirectory() as folder:
        steady = os.path.join(folder, "STEADY.BIN")
        large_section(steady)
        results = read_results(steady)
        step = results.steps[0]
        moving = dataclasses.replace(step, step=1, time=1.0)
        write_results(os.path.join(folder, "NONSTEADY.BIN"), results.mesh, [moving])
        with_field = child_cpu([converter, "STEADY.BIN", "--to", "vtu", "-o", "steady"], folder)
        without = child_cpu([converter, "NONSTEADY.BIN", "--to", "vtu", "-o", "nonsteady"], folder)
        sizes = [os.path.getsize(os.path.join(folder, f"{n}_1.vtu")) for n in ("steady", "nonsteady")]
        python = own_cpu(lambda: stream_function(results.mesh, step))
    print(f"{len(results.mesh.x):,} nodes, {len(results.mesh.corners):,} quadrilaterals; "
          f"CPU seconds, the smallest of {REPEATS} runs")
    print(f"result_converter --to vtu, steady step (with stream_function):   {with_field:6.2f} s  "
          f"({sizes[0]:,} bytes)")
    print(f"result_converter --to vtu, nonsteady step (without):             {without:6.2f} s  "
          f"({sizes[1]:,} bytes)")
    print(f"the field's cost:                                                {with_field - without:6.2f} s")
    print(f"Python's seepline.stream.stream_function on the same step:       {python:6.2f} s")


if __name__ == "__main__":
    main()
