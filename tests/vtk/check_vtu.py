"""Reads every .pvd and .vtu file the converter wrote under the case folders
given on the command line with VTK's own XML readers, and compares them with
the results file they came from: point and cell counts, cell types and
corners (counterclockwise), every array, and the collection's times. The
phreatic lines (<name>_phreatic_<n>.vtp) are read with VTK's PolyData reader:
their points are exactly the zero crossings of the pressure head on the edges
of the elements' triangles.

A step that is not steady (step 0 at time 0) has no stream_function; with
the flag "stokes" the case is a uniform vertical flow through an axisymmetric
cylinder, whose Stokes stream function is pi |vz| r^2 from the axis. Where
the stream function is written, it is defined at the nodes of saturated
elements only and its range is the inflow.

Usage: check_vtu.py CASES_DIR   (each case folder holds case.txt: lines of
"RESULTS PVD [saturated|front|stokes]")
"""
import math
import os
import struct
import sys
import xml.etree.ElementTree as ET

import numpy as np
from vtkmodules.util.numpy_support import vtk_to_numpy
from vtkmodules.vtkIOXML import vtkXMLPolyDataReader, vtkXMLUnstructuredGridReader

VTK_TRIANGLE, VTK_QUAD = 5, 9
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def records(path):
    """Framed records: 4-byte little-endian length, payload, length again."""
    data = open(path, "rb").read()
    at, out = 0, []
    while at < len(data):
        (n,) = struct.unpack_from("<i", data, at)
        out.append(data[at + 4: at + 4 + n])
        (tail,) = struct.unpack_from("<i", data, at + 4 + n)
        assert tail == n, f"{path}: damaged frame at {at}"
        at += 8 + n
    return out


def read_results(path):
    r = records(path)
    numnp = struct.unpack_from("<i", r[1])[0]
    xy = np.frombuffer(r[2], dtype="<f8", count=2 * numnp).reshape(numnp, 2)
    numel = struct.unpack_from("<i", r[3])[0]
    el = np.frombuffer(r[4], dtype=np.dtype([("kx", "<i4", 5), ("sc", "<f8", 2)]), count=numel)
    steps = []
    for k in range(5, len(r), 3):
        istep, time = struct.unpack_from("<id", r[k])
        nodal = np.frombuffer(r[k + 1], dtype=np.dtype([("kode", "<i4"), ("p", "<f8"), ("q", "<f8")]),
                              count=numnp)
        vel = np.frombuffer(r[k + 2], dtype="<f8", count=2 * numel).reshape(numel, 2)
        steps.append(dict(istep=istep, time=time, kode=nodal["kode"], p=nodal["p"], q=nodal["q"],
                          vx=vel[:, 0], vy=vel[:, 1]))
    return dict(numnp=numnp, x=xy[:, 0], y=xy[:, 1], kx=el["kx"], steps=steps)


def run_times(steps):
    """The documented rule: a TIME that does not grow starts a stage where the
    previous triple ended; a steady step (TIME <= 0) moves on by one tick."""
    largest = max([abs(s["time"]) for s in steps] + [0.0])
    tick = 1e-6 * (largest if largest > 0 else 1.0)
    out, start = [], 0.0
    for k, s in enumerate(steps):
        t = s["time"]
        if k > 0 and not t > steps[k - 1]["time"]:
            start = out[-1] + (0.0 if t > 0 else tick) - min(t, 0.0)
        v = start + t
        if k > 0 and not v > out[-1]:
            v = math.nextafter(out[-1], math.inf)
        out.append(v)
    return out


def expected_cells(res):
    cells = []
    for e, k in enumerate(res["kx"]):
        if k[4] <= 0:
            continue
        n = 3 if (k[2] == k[3] or k[3] == 0) else 4
        cells.append((e, [int(c) - 1 for c in k[:n]]))
    return cells


def signed_area(x, y, corners):
    return 0.5 * sum(x[a] * y[b] - x[b] * y[a] for a, b in zip(corners, corners[1:] + corners[:1]))


def same_cycle(a, b):
    return len(a) == len(b) and any(b == a[i:] + a[:i] for i in range(len(a)))


def array(data, name):
    a = data.GetArray(name)
    return None if a is None else vtk_to_numpy(a)


def check_grid(label, grid, res, k, step, run_time, flags):
    n = res["numnp"]
    check(grid.GetNumberOfPoints() == n, f"{label}: {grid.GetNumberOfPoints()} points, expected {n}")
    pts = vtk_to_numpy(grid.GetPoints().GetData())
    check(np.array_equal(pts[:, 0], res["x"]) and np.array_equal(pts[:, 1], res["y"])
          and not pts[:, 2].any(), f"{label}: point coordinates")
    cells = expected_cells(res)
    check(grid.GetNumberOfCells() == len(cells), f"{label}: {grid.GetNumberOfCells()} cells, expected {len(cells)}")
    for c, (e, corners) in enumerate(cells[: grid.GetNumberOfCells()]):
        cell = grid.GetCell(c)
        got = [cell.GetPointId(j) for j in range(cell.GetNumberOfPoints())]
        want_type = VTK_TRIANGLE if len(corners) == 3 else VTK_QUAD
        check(grid.GetCellType(c) == want_type, f"{label}: cell {c} type {grid.GetCellType(c)}")
        check(same_cycle(got, corners) or same_cycle(got, corners[::-1]),
              f"{label}: cell {c} corners {got}, element {e + 1} has {corners}")
        check(signed_area(res["x"], res["y"], got) > 0, f"{label}: cell {c} not counterclockwise")
    pd, cd, fd = grid.GetPointData(), grid.GetCellData(), grid.GetFieldData()
    active = [e for e, _ in cells]
    expect_point = {"pressure_head": step["p"], "total_head": res["y"] + step["p"],
                    "nodal_discharge": step["q"], "boundary_code": step["kode"]}
    vx, vy = step["vx"][active], step["vy"][active]
    expect_cell = {"VX": vx, "VY": vy, "speed": np.sqrt(vx * vx + vy * vy),
                   "material": res["kx"][active, 4]}
    for name, want in list(expect_point.items()) + list(expect_cell.items()):
        got = array(pd if name in expect_point else cd, name)
        check(got is not None and np.array_equal(got, want), f"{label}: array {name} differs")
    check(array(fd, "TIME")[0] == step["time"], f"{label}: field TIME")
    check(array(fd, "STEP")[0] == step["istep"], f"{label}: field STEP")
    check(array(fd, "RUN_TIME")[0] == run_time, f"{label}: field RUN_TIME")
    psi = array(pd, "stream_function")
    if not (step["istep"] == 0 and step["time"] == 0.0):
        check(psi is None, f"{label}: a stream function on a step that is not steady")
    if psi is not None:
        check_stream_function(label, cells, step, psi)
    if "stokes" in flags and check(psi is not None, f"{label}: no stream function"):
        check_stokes(label, res, step, psi, active)
    theta = array(pd, "water_content")
    if "saturated" in flags or "front" in flags:
        if not check(theta is not None, f"{label}: no moisture fields"):
            return None
        sat, kr = array(pd, "saturation"), array(pd, "relative_conductivity")
        touched = np.zeros(n, bool)
        for _, corners in cells:
            touched[corners] = True
        check(np.isfinite(theta[touched]).all() and np.isnan(theta[~touched]).all(),
              f"{label}: moisture at exactly the nodes of active elements")
        wet = touched & (step["p"] >= 0)
        check((sat[wet] == 1).all() and (kr[wet] == 1).all(), f"{label}: saturated nodes")
        check((sat[touched] <= 1 + 1e-12).all() and (sat[touched] > 0).all(), f"{label}: saturation range")
        if "saturated" in flags:
            check((sat[touched] == 1).all(), f"{label}: a run without tables is saturated")
    return theta


def check_stream_function(label, cells, step, psi):
    """Defined exactly at the nodes of saturated elements (every corner at a pressure
    head of 0 or more); its range is the inflow."""
    touched = np.zeros(len(psi), bool)
    for _, corners in cells:
        if (step["p"][corners] >= 0).all():
            touched[corners] = True
    check(np.isfinite(psi[touched]).all() and np.isnan(psi[~touched]).all(),
          f"{label}: stream function at exactly the nodes of saturated elements")
    inflow = step["q"][step["q"] > 0].sum()
    span = np.ptp(psi[touched])
    check(abs(span - inflow) <= 0.005 * inflow + 1e-12, f"{label}: stream function's range {span}, inflow {inflow}")


def check_stokes(label, res, step, psi, active):
    """Uniform flow along the axis: psi - psi(axis) = pi vz r^2 up to the fit's error
    (a linear field on each triangle), and the range is the discharge around the axis."""
    vz = step["vy"][active]
    check(np.ptp(vz) < 1e-12 * abs(vz).max(), f"{label}: the flow is not uniform")
    r = res["x"]
    on_axis = psi[r == 0]
    check(np.ptp(on_axis) < 1e-12 * np.ptp(psi), f"{label}: psi varies along the axis")
    want = math.pi * abs(vz[0]) * r * r
    error = np.abs(np.abs(psi - on_axis[0]) - want).max() / want.max()
    check(error < 0.01, f"{label}: Stokes stream function off by {error:.3g} of its range")
    inflow = step["q"][step["q"] > 0].sum()
    check(abs(np.ptp(psi) - inflow) < 1e-9 * inflow, f"{label}: range {np.ptp(psi)}, inflow {inflow}")


def check_front(label, res, thetas):
    """Ponded column: during infiltration (the stage after the steady step)
    the water content at 0.5 m and 1.5 m depth only grows, and grows in all."""
    top = res["y"].max()
    for depth in (0.5, 1.5):
        node = int(np.argmin(np.abs(res["y"] - (top - depth)) + np.abs(res["x"] - 0.5)))
        steps = res["steps"]
        end = next((k for k in range(2, len(steps)) if steps[k]["time"] <= steps[k - 1]["time"]),
                   len(steps))
        series = [t[node] for k, t in thetas if 1 <= k < end]
        check(len(series) >= 4, f"{label}: too few infiltration steps")
        check(all(b >= a - 1e-12 for a, b in zip(series, series[1:]))
              and series[-1] > series[0] + 0.05,
              f"{label}: water content at {depth} m depth {series} does not rise")


def zero_crossings(res, step):
    """Where p = 0 on the edges of each active element's triangles (a
    quadrilateral cut along corners 1-3); a node at 0 counts as wet."""
    p, x, y = step["p"], res["x"], res["y"]
    out = set()
    for _, c in expected_cells(res):
        for tri in ([c[0], c[1], c[2]],) + (([c[0], c[2], c[3]],) if len(c) == 4 else ()):
            for a, b in zip(tri, tri[1:] + tri[:1]):
                if (p[a] >= 0) != (p[b] >= 0):
                    a, b = min(a, b), max(a, b)  # as the converter takes the edge
                    t = p[a] / (p[a] - p[b])
                    out.add((round(x[a] + t * (x[b] - x[a]), 9), round(y[a] + t * (y[b] - y[a]), 9)))
    return out


def check_phreatic(folder, pvd, res):
    name = pvd[: -len(".pvd")] + "_phreatic.pvd"
    label = os.path.join(os.path.basename(folder), name)
    if not check(os.path.exists(os.path.join(folder, name)), f"{label}: missing"):
        return 0
    entries = ET.parse(os.path.join(folder, name)).getroot().find("Collection").findall("DataSet")
    for d in entries:
        file = d.get("file")
        k = int(file.rsplit("_", 1)[1].split(".")[0]) - 1
        step = res["steps"][k]
        reader = vtkXMLPolyDataReader()
        reader.SetFileName(os.path.join(folder, file))
        reader.Update()
        poly = reader.GetOutput()
        want = zero_crossings(res, step)
        got = set()
        if poly.GetNumberOfPoints() > 0:
            pts = vtk_to_numpy(poly.GetPoints().GetData())
            got = {(round(a, 9), round(b, 9)) for a, b in pts[:, :2]}
        check(got == want, f"{label}:{file}: {len(got)} points, {len(want)} zero crossings")
        check((poly.GetNumberOfLines() > 0) == bool(want), f"{label}:{file}: lines")
        check(array(poly.GetFieldData(), "TIME")[0] == step["time"], f"{label}:{file}: TIME")
    return len(entries)


def check_case(folder, line):
    words = line.split()
    results, pvd, flags = words[0], words[1], words[2:]
    res = read_results(os.path.join(folder, results))
    label = os.path.join(os.path.basename(folder), pvd)
    tree = ET.parse(os.path.join(folder, pvd)).getroot()
    check(tree.get("type") == "Collection", f"{label}: not a collection")
    entries = tree.find("Collection").findall("DataSet")
    times = [float(d.get("timestep")) for d in entries]
    check(len(entries) > 0, f"{label}: empty collection")
    check(all(b > a for a, b in zip(times, times[1:])), f"{label}: times not increasing {times}")
    rule = run_times(res["steps"])
    thetas = []
    for d, t in zip(entries, times):
        name = d.get("file")
        k = int(name.rsplit("_", 1)[1].split(".")[0]) - 1
        check(t == rule[k], f"{label}: {name} at time {t}, the run time is {rule[k]}")
        text = open(os.path.join(folder, name), "rb").read(400).decode("latin-1")
        check('header_type="UInt64"' in text and 'byte_order="LittleEndian"' in text,
              f"{name}: header type or byte order not declared")
        reader = vtkXMLUnstructuredGridReader()
        reader.SetFileName(os.path.join(folder, name))
        reader.Update()
        grid = reader.GetOutput()
        theta = check_grid(f"{label}:{name}", grid, res, k, res["steps"][k], rule[k], flags)
        thetas.append((k, theta))
    if "front" in flags:
        check_front(label, res, thetas)
    check(check_phreatic(folder, pvd, res) == len(entries), f"{label}: phreatic lines")
    return len(entries)


def main():
    root = sys.argv[1]
    files = 0
    for case in sorted(os.listdir(root)):
        manifest = os.path.join(root, case, "case.txt")
        if not os.path.exists(manifest):
            continue
        for line in open(manifest):
            if line.strip():
                files += check_case(os.path.join(root, case), line)
    for f in failures:
        print("FAIL", f)
    print(f"{files} VTU files checked, {len(failures)} failures")
    check(files > 0, "no case found")
    sys.exit(1 if failures or files == 0 else 0)


if __name__ == "__main__":
    main()
