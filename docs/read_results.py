"""Reads a SEEPLINE results file with numpy.

Usage: python3 read_results.py RESULTS.BIN
prints the mesh size and, per step, the step number, the time, the largest
total head and the sum of the nodal discharges.
"""
import sys

import numpy as np


def records(path):
    """Yields the payload of every record: a 4-byte length, the bytes, the length again."""
    data = open(path, "rb").read()
    pos = 0
    while pos < len(data):
        (length,) = np.frombuffer(data, "<i4", 1, pos)
        payload = data[pos + 4 : pos + 4 + length]
        (trailer,) = np.frombuffer(data, "<i4", 1, pos + 4 + length)
        if len(payload) != length or trailer != length:
            raise ValueError(f"{path}: damaged record at byte {pos}")
        yield payload
        pos += 8 + length


ELEMENT = np.dtype([("corners", "<i4", 4), ("material", "<i4"), ("sin", "<f8"), ("cos", "<f8")])
NODE_VALUES = np.dtype([("code", "<i4"), ("pressure_head", "<f8"), ("discharge", "<f8")])


def read_results(path):
    """Returns (mesh, steps): mesh a dict, steps a list of dicts, one per print-out step."""
    rec = records(path)
    title = next(rec)[:80].decode("latin-1").rstrip()
    numnp = int(np.frombuffer(next(rec), "<i4", 1)[0])
    xy = np.frombuffer(next(rec), "<f8", 2 * numnp).reshape(numnp, 2)
    numel = int(np.frombuffer(next(rec), "<i4", 1)[0])
    elements = np.frombuffer(next(rec), ELEMENT, numel)
    mesh = {"title": title, "x": xy[:, 0], "y": xy[:, 1], "elements": elements}
    steps = []
    for head in rec:
        step = int(np.frombuffer(head, "<i4", 1)[0])
        time = float(np.frombuffer(head, "<f8", 1, 4)[0])
        nodal = np.frombuffer(next(rec), NODE_VALUES, numnp)
        velocity = np.frombuffer(next(rec), "<f8", 2 * numel).reshape(numel, 2)
        steps.append(
            {
                "step": step,
                "time": time,
                "code": nodal["code"],
                "pressure_head": nodal["pressure_head"],
                # The total head is not stored: it is the pressure head plus the elevation.
                "total_head": nodal["pressure_head"] + mesh["y"],
                "discharge": nodal["discharge"],
                "velocity": velocity,
            }
        )
    return mesh, steps


if __name__ == "__main__":
    mesh, steps = read_results(sys.argv[1])
    print(f"{mesh['title']}: {len(mesh['x'])} nodes, {len(mesh['elements'])} elements")
    for s in steps:
        print(
            f"step {s['step']} time {s['time']:g} "
            f"max head {s['total_head'].max():.6g} "
            f"sum of discharges {s['discharge'].sum():.6g}"
        )
