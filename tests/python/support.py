"""Shared fixtures of the figure tests: the programs of the build folder, an
earth-dam run made once, and small results files written here."""
import atexit
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "python"))
BIN = os.environ.get("SEEPLINE_BIN", os.path.join(SOURCE, "build"))
os.environ["SEEPLINE_BIN"] = BIN
PLOT = os.path.join(BIN, "seepline_plot")
_scratch = tempfile.mkdtemp(prefix="seepline_tests_python_")
if not os.environ.get("SEEPLINE_KEEP_TEST_DIRS"):
    atexit.register(shutil.rmtree, _scratch, True)

UPSTREAM_OBSERVATIONS = """[units]
length = "m"
time = "d"

[node_sets]
upstream = [%s]

[observations.q_up]
kind = "flux"
group = "upstream"

[observations.h_mid]
kind = "head"
point = [5.0, 3.0]
""" % ", ".join(str(n) for n in range(1, 42))


def scratch(name):
    path = os.path.join(_scratch, name)
    os.makedirs(path, exist_ok=True)
    return path


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


def write(path, data, mode="w"):
    with open(path, mode) as f:
        f.write(data)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


_dam = None


def dam_run():
    """The bundled earth dam solved once, with a flux observation of its upstream
    face, its histories and the heads at two points from the converter."""
    global _dam
    if _dam:
        return _dam
    folder = scratch("dam")
    for name in os.listdir(os.path.join(SOURCE, "examples", "earth_dam")):
        shutil.copy(os.path.join(SOURCE, "examples", "earth_dam", name), folder)
    with open(os.path.join(folder, "DAM.observe.toml"), "w") as f:
        f.write(UPSTREAM_OBSERVATIONS)
    for args in ([os.path.join(BIN, "seepage_solver"), "DAM.DAT", "--quiet"],
                 [os.path.join(BIN, "history_extractor"), "RESULTS.BIN", "--select", "SELECT.TXT"]):
        done = run(args, cwd=folder)
        assert done.returncode == 0, done.stderr
    with open(os.path.join(folder, "POINTS.TXT"), "w") as f:
        f.write("3\n0 0\n5 3\n2.5 7.25\n")
    done = run([os.path.join(BIN, "result_converter"), "RESULTS.BIN", "--to", "points", "--points", "POINTS.TXT",
                "-o", "POINTS.OUT"], cwd=folder)
    assert done.returncode == 0, done.stderr
    _dam = folder
    return folder


def write_results(path, x, y, elements, steps, title="TEST"):
    """A results file: elements as (corners 1-based, material); steps as
    (step, time, code, pressure, discharge, velocity (NUMEL, 2))."""
    from seepline.results import Mesh, Step, write_results as write

    corners = np.array([c for c, _ in elements]) - 1
    material = np.array([m for _, m in elements])
    zeros = np.zeros(len(elements))
    mesh = Mesh(title, np.asarray(x, float), np.asarray(y, float), corners, material, zeros, zeros + 1)
    write(path, mesh, [Step(i, n, t, c, p, q, v) for i, (n, t, c, p, q, v) in enumerate(steps)])
    return path


def uniform_flow(path, steps=None):
    """A confined rectangle 6 m x 3 m on an uneven grid, quadrilaterals on the left
    and triangles on the right, with the exact uniform flow q = 0.5 in x
    (head 10 - 0.5 x, K = 1): prescribed heads on both ends, the consistent nodal
    discharges there. Returns (path, x, y)."""
    xs, ys = np.array([0, 1, 2.5, 3, 4.5, 6.0]), np.array([0, 0.5, 1.5, 3.0])
    x, y = np.meshgrid(xs, ys, indexing="ij")
    x, y = x.ravel(), y.ravel()
    node = lambda i, j: i * len(ys) + j + 1  # noqa: E731
    elements = []
    for i in range(len(xs) - 1):
        for j in range(len(ys) - 1):
            a, b, c, d = node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)
            if i < 3:
                elements.append(([a, b, c, d], 1))
            else:
                elements += [([a, b, c, c], 1), ([a, c, d, d], 1)]
    q = 0.5
    share = np.zeros(len(ys))
    gaps = np.diff(ys)
    share[:-1] += gaps / 2
    share[1:] += gaps / 2
    code = np.zeros(len(x), int)
    discharge = np.zeros(len(x))
    code[: len(ys)] = code[-len(ys):] = 1
    discharge[: len(ys)] = q * share
    discharge[-len(ys):] = -q * share
    pressure = 10 - q * x - y
    velocity = np.tile([q, 0.0], (len(elements), 1))
    steps = steps or [(0, 0.0, code, pressure, discharge, velocity)]
    write_results(path, x, y, elements, steps, "UNIFORM FLOW")
    return path, x, y, code, pressure, discharge, velocity
