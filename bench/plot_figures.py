#!/usr/bin/python3
"""CPU time of seepline_plot's figures on a large model and a large study.

Writes a results file of a section with 100,000 nodes (an unconfined dam
50 m long with a Dupuit head field, its seepage face and discharges) and a
study folder of 10,000 members, then times side by side, in CPU seconds of
this process (the smallest of REPEATS runs): reading the results file, the
section (pressure head, total head, phreatic line traced, faces) saved as
PNG, the flow net (stream function and contours) saved as PNG, and the study
figure saved as PNG; and the whole command (start-up and imports included,
CPU of the child process).

Usage: bench/plot_figures.py [BUILD_DIR]   (default build; run from the project root)
"""
import os
import resource
import subprocess
import sys
import tempfile
import time

import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(ROOT, "python"))
import matplotlib  # noqa: E402

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

from seepline import read_results, read_study  # noqa: E402
from seepline.flownet import FlowNetOptions, draw_flownet  # noqa: E402
from seepline.results import Mesh, Step, write_results  # noqa: E402
from seepline.section import SectionOptions, draw_section  # noqa: E402
from seepline.study import draw_study  # noqa: E402

REPEATS = 3
NX, NY = 250, 400  # 100,000 nodes
LENGTH, HEIGHT, UPSTREAM, DOWNSTREAM = 50.0, 50.0, 40.0, 8.0


def large_section(path):
    xs, ys = np.linspace(0, LENGTH, NX), np.linspace(0, HEIGHT, NY)
    x, y = (a.ravel() for a in np.meshgrid(xs, ys, indexing="ij"))
    node = np.arange(NX * NY).reshape(NX, NY)
    corners = np.stack([node[:-1, :-1], node[1:, :-1], node[1:, 1:], node[:-1, 1:]], -1).reshape(-1, 4)
    n = len(corners)
    mesh = Mesh("LARGE DAM, 100,000 NODES", x, y, corners, np.ones(n, np.int32), np.zeros(n), np.ones(n))
    head = np.sqrt(UPSTREAM**2 - (UPSTREAM**2 - DOWNSTREAM**2) * x / LENGTH)
    flux = (UPSTREAM**2 - DOWNSTREAM**2) / (2 * LENGTH)
    code = np.zeros(len(x), np.int32)
    up, down = (x == 0) & (y <= UPSTREAM), (x == LENGTH) & (y <= DOWNSTREAM)
    face = (x == LENGTH) & (y > DOWNSTREAM) & (y <= DOWNSTREAM + 4)
    code[up | down], code[face], code[(x == LENGTH) & (y > DOWNSTREAM + 4)] = 1, 2, -2
    share = np.full(len(x), HEIGHT / (NY - 1))
    discharge = np.zeros(len(x))
    discharge[up] = flux / head[up] * share[up]
    discharge[up] *= flux * LENGTH / LENGTH / discharge[up].sum()
    wet_out = down | face
    discharge[wet_out] = -flux / wet_out.sum()
    centre_x = x[corners].mean(axis=1)
    velocity = np.column_stack([flux / np.sqrt(UPSTREAM**2 - (UPSTREAM**2 - DOWNSTREAM**2) * centre_x / LENGTH),
                                np.zeros(n)])
    step = Step(0, 0, 0.0, code, head - y, discharge, velocity)
    write_results(path, mesh, [step])


def large_study(folder, members=10000):
    rng = np.random.default_rng(1)
    k, alpha, theta = rng.lognormal(0, 0.5, members), rng.uniform(0.5, 5, members), rng.uniform(0.3, 0.45, members)
    q, h = 4.88 * k, 7 + 0.1 * alpha + rng.normal(0, 0.1, members)
    with open(os.path.join(folder, "members.csv"), "w") as f:
        f.write("member,k,alpha,theta_s\n")
        f.writelines(f"{i + 1},{k[i]:.9g},{alpha[i]:.9g},{theta[i]:.9g}\n" for i in range(members))
    with open(os.path.join(folder, "results.csv"), "w") as f:
        f.write("member,k,alpha,theta_s,q,h,status,seconds,message\n")
        f.writelines(f"{i + 1},{k[i]:.9g},{alpha[i]:.9g},{theta[i]:.9g},{q[i]:.9g},{h[i]:.9g},0,1.2,\n"
                     for i in range(members))
    with open(os.path.join(folder, "summary.csv"), "w") as f:
        f.write("quantity,used,failed,mean,sd,min,p05,p50,p95,max,threshold,p_exceed,p_exceed_se\nq,,,,,,,,,,8,,\n")
    with open(os.path.join(folder, "sensitivity.csv"), "w") as f:
        f.write("quantity,parameter,spearman,members\nq,k,1,10000\nq,alpha,0.01,10000\nq,theta_s,-0.02,10000\n")


def cpu(work):
    best = float("inf")
    for _ in range(REPEATS):
        start = time.process_time()
        work()
        best = min(best, time.process_time() - start)
    return best


def figure(draw, out):
    def work():
        fig = plt.figure(figsize=(9, 6), dpi=100)
        draw(fig)
        fig.savefig(out)
        plt.close(fig)

    return work


def command(args):
    best = float("inf")
    for _ in range(REPEATS):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        best = min(best, after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
    return best


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    plot = os.path.join(build, "seepline_plot")
    with tempfile.TemporaryDirectory(prefix="bench_plot_") as tmp:
        results_path = os.path.join(tmp, "LARGE.BIN")
        large_section(results_path)
        study_folder = os.path.join(tmp, "study")
        os.mkdir(study_folder)
        large_study(study_folder)
        results = read_results(results_path)
        step = results.steps[0]
        study = read_study(study_folder)
        rows = [
            ("read results file (100,000 nodes)", cpu(lambda: read_results(results_path))),
            ("section, PNG", cpu(figure(lambda f: draw_section(f, results, step, SectionOptions()),
                                        os.path.join(tmp, "s.png")))),
            ("flow net, PNG", cpu(figure(lambda f: draw_flownet(f, results, step, FlowNetOptions()),
                                         os.path.join(tmp, "f.png")))),
            ("read study (10,000 members)", cpu(lambda: read_study(study_folder))),
            ("study figure, PNG", cpu(figure(lambda f: draw_study(f, study), os.path.join(tmp, "t.png")))),
        ]
        if os.access(plot, os.X_OK):
            rows += [
                ("seepline_plot section (whole command)",
                 command([plot, "section", results_path, "-o", os.path.join(tmp, "s2.png")])),
                ("seepline_plot flownet (whole command)",
                 command([plot, "flownet", results_path, "-o", os.path.join(tmp, "f2.png")])),
                ("seepline_plot study (whole command)",
                 command([plot, "study", study_folder, "-o", os.path.join(tmp, "t2.png")])),
            ]
    print(f"{'CPU seconds, best of ' + str(REPEATS):40s}")
    for name, seconds in rows:
        print(f"  {name:40s} {seconds:8.3f}")


if __name__ == "__main__":
    main()
