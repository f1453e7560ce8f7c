#!/usr/bin/python3
"""Steady unconfined iteration on steep soils: Picard passes per case.

Usage: /usr/bin/python3 bench/steep_soils/run.py BUILD_DIR

Builds the dam of kozeny.geo with a soil whose relative conductivity falls
as exp(-a s) with suction s (a = 10, 20, 40 per metre) and solves each model
with the plain and the accelerated iteration, printing for each the passes
taken and whether the step converged (the status file's last line).
"""
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def table(a):
    suctions = [0.0] + [0.01 * 1.3 ** k for k in range(40) if 0.01 * 1.3 ** k < 20] + [20.0]
    rows = sorted((0.05 + 0.30 * math.exp(-s), s, math.exp(-a * s)) for s in suctions)
    retention = ",\n  ".join("[%.10g, %.10g]" % (t, s) for t, s, _ in rows)
    conductivity = ",\n  ".join("[%.10g, %.10g]" % (t, k) for t, _, k in rows)
    return retention, conductivity


def model(a, mesh):
    retention, conductivity = table(a)
    return f'''title = "DAM ON A TOE DRAIN, KR = EXP(-{a} S)"
mesh = "{mesh}"
flow = "vertical"
regime = "unconfined"
analysis = "steady"
[time]
max_iterations_steady = 200
tolerance = 1e-4
[initial]
head = 8.0
head_slope = [-0.4, 0.0]
[soils.s]
model = "table"
ks = 1.0
theta_r = 0.05
theta_s = 0.35
retention = [
  {retention}]
conductivity = [
  {conductivity}]
[materials.core]
soil = "s"
[boundaries.upstream]
type = "head"
head = 8.0
[boundaries.drain]
type = "head"
head = 0.0
'''


def main():
    build = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        for a in (10, 20, 40):
            path = os.path.join(work, f"k{a}.toml")
            with open(path, "w") as f:
                f.write(model(a, os.path.join(HERE, "kozeny.geo")))
            deck = os.path.join(work, f"K{a}.DAT")
            subprocess.run([f"{build}/seepline_build", path, "-o", deck], check=True,
                           stdout=subprocess.DEVNULL)
            for picard in ("plain", "anderson"):
                out = os.path.join(work, f"{a}{picard}")
                subprocess.run([f"{build}/seepage_solver", deck, "--solver", "cholesky",
                                "--picard", picard, "-q", "--dir", out,
                                "-o", os.path.join(out, "K.LST")],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                lines = open(os.path.join(out, "fort.110")).read().splitlines()
                tests = sum(1 for line in lines if line.startswith("I,"))
                print(f"exp(-{a} s) {picard:9s} {tests + 2:4d} passes  {lines[-1].split(',')[0]}")


if __name__ == "__main__":
    main()
