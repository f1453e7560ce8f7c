"""The binary results file of seepage_solver, read into numpy arrays.

Every record is a 4-byte little-endian length, the payload, and the length
again. The header holds the title, the node count, the coordinates, the
element count and the elements; then every print-out step writes three
records: step and time, the nodal values, the element velocities.
"""
from dataclasses import dataclass, field

import numpy as np

from .errors import ReadError

ELEMENT = np.dtype([("corners", "<i4", 4), ("material", "<i4"), ("sin", "<f8"), ("cos", "<f8")])
NODE_VALUES = np.dtype([("code", "<i4"), ("pressure_head", "<f8"), ("discharge", "<f8")])


@dataclass
class Mesh:
    """Nodes and elements; corners are 0-based node indices, a triangle repeats its third."""

    title: str
    x: np.ndarray
    y: np.ndarray
    corners: np.ndarray
    material: np.ndarray
    sin: np.ndarray
    cos: np.ndarray

    @property
    def active(self):
        """Elements with a material number of 1 or more."""
        return self.material >= 1

    def triangles(self, elements=None):
        """Triangles of the active elements (or of `elements`): a quadrilateral is cut
        along its corners 1-3. Returns (triangles, element of each triangle)."""
        if elements is None:
            elements = np.flatnonzero(self.active)
        c = self.corners[elements]
        quad = c[:, 3] != c[:, 2]
        first = c[:, [0, 1, 2]]
        second = c[quad][:, [0, 2, 3]]
        tris = np.concatenate([first, second])
        owner = np.concatenate([elements, elements[quad]])
        return tris, owner


@dataclass
class Step:
    """One print-out step: the nodal values and the element velocities."""

    index: int  # place in the file, from 0 (step numbers start again each stage)
    step: int
    time: float
    code: np.ndarray
    pressure_head: np.ndarray
    discharge: np.ndarray
    velocity: np.ndarray  # (NUMEL, 2): VX, VY
    total_head: np.ndarray = field(default=None)

    @property
    def steady(self):
        """A steady step is written with step number 0 at time 0."""
        return self.step == 0 and self.time == 0.0


@dataclass
class Results:
    path: str
    mesh: Mesh
    steps: list

    def select(self, which):
        """The step `which`: 'last', or a step number (the last step of that number)."""
        if not self.steps:
            raise ReadError(self.path, "the file holds no step")
        if which in (None, "last"):
            return self.steps[-1]
        try:
            number = int(which)
        except ValueError:
            raise ReadError(self.path, f"step {which!r}: expected a step number or 'last'") from None
        chosen = [s for s in self.steps if s.step == number]
        if not chosen:
            listed = ", ".join(str(s.step) for s in self.steps[:20])
            raise ReadError(self.path, f"no step {number} in the file (steps: {listed})")
        return chosen[-1]


class _Records:
    """Walks the records of a file held in memory, checking each frame."""

    def __init__(self, path, data):
        self.path, self.data, self.pos, self.count = path, data, 0, 0

    def at_end(self):
        return self.pos >= len(self.data)

    def next(self, name, expected=None):
        data, pos = self.data, self.pos
        if pos + 4 > len(data):
            raise ReadError(self.path, f"record {name} missing: the file ends at byte {pos}")
        length = int(np.frombuffer(data, "<i4", 1, pos)[0])
        end = pos + 4 + length
        if length < 0 or end + 4 > len(data):
            raise ReadError(
                self.path,
                f"record {name} at byte {pos} claims {length} bytes, but the file holds "
                f"{len(data) - pos - 4}: not a results file, or a truncated one",
            )
        trailer = int(np.frombuffer(data, "<i4", 1, end)[0])
        if trailer != length:
            raise ReadError(
                self.path, f"record {name} at byte {pos}: length {length} before it, {trailer} after it"
            )
        if expected is not None and length != expected:
            raise ReadError(self.path, f"record {name} holds {length} bytes, expected {expected}")
        self.pos = end + 4
        self.count += 1
        return pos + 4, length


def read_results(path):
    """Reads a whole results file. Raises ReadError naming the record that is wrong."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as error:
        raise ReadError(path, error.strerror or str(error)) from None
    rec = _Records(path, data)
    at, _ = rec.next("H1 (title)", 80)
    title = data[at : at + 80].decode("latin-1").rstrip()
    at, _ = rec.next("H2 (NUMNP)", 4)
    numnp = int(np.frombuffer(data, "<i4", 1, at)[0])
    if numnp < 1:
        raise ReadError(path, f"record H2: NUMNP = {numnp}")
    at, _ = rec.next("H3 (coordinates)", 16 * numnp)
    xy = np.frombuffer(data, "<f8", 2 * numnp, at).reshape(numnp, 2)
    at, _ = rec.next("H4 (NUMEL)", 4)
    numel = int(np.frombuffer(data, "<i4", 1, at)[0])
    if numel < 1:
        raise ReadError(path, f"record H4: NUMEL = {numel}")
    at, _ = rec.next("H5 (element records)", 36 * numel)
    elements = np.frombuffer(data, ELEMENT, numel, at)
    corners = elements["corners"].astype(np.int64) - 1
    active = elements["material"] >= 1
    bad = active & ((corners < 0) | (corners >= numnp)).any(axis=1)
    if bad.any():
        e = int(np.flatnonzero(bad)[0])
        raise ReadError(path, f"element {e + 1} names node {elements['corners'][e].tolist()} beyond NUMNP = {numnp}")
    mesh = Mesh(title, xy[:, 0].copy(), xy[:, 1].copy(), corners, elements["material"].copy(),
                elements["sin"].copy(), elements["cos"].copy())
    steps = []
    while not rec.at_end():
        n = len(steps)
        at, _ = rec.next(f"S1 of step record set {n + 1}", 12)
        number = int(np.frombuffer(data, "<i4", 1, at)[0])
        time = float(np.frombuffer(data, "<f8", 1, at + 4)[0])
        at, _ = rec.next(f"S2 (nodal values) of step record set {n + 1}", 20 * numnp)
        nodal = np.frombuffer(data, NODE_VALUES, numnp, at)
        at, _ = rec.next(f"S3 (velocities) of step record set {n + 1}", 16 * numel)
        velocity = np.frombuffer(data, "<f8", 2 * numel, at).reshape(numel, 2)
        pressure = nodal["pressure_head"].copy()
        steps.append(Step(n, number, time, nodal["code"].copy(), pressure, nodal["discharge"].copy(),
                          velocity.copy(), pressure + mesh.y))
    return Results(str(path), mesh, steps)


def write_results(path, mesh, steps):
    """Writes `mesh` and `steps` (objects with the fields of Mesh and Step) as a
    results file, the inverse of read_results: for tests and benchmarks."""

    def record(payload):
        frame = np.int32(len(payload)).tobytes()
        return frame + payload + frame

    table = np.zeros(len(mesh.corners), ELEMENT)
    table["corners"], table["material"] = np.asarray(mesh.corners) + 1, mesh.material
    table["sin"], table["cos"] = mesh.sin, mesh.cos
    parts = [record(mesh.title.ljust(80).encode("latin-1")[:80]), record(np.int32(len(mesh.x)).tobytes()),
             record(np.column_stack([mesh.x, mesh.y]).astype("<f8").tobytes()),
             record(np.int32(len(mesh.corners)).tobytes()), record(table.tobytes())]
    for s in steps:
        nodal = np.zeros(len(mesh.x), NODE_VALUES)
        nodal["code"], nodal["pressure_head"], nodal["discharge"] = s.code, s.pressure_head, s.discharge
        parts += [record(np.int32(s.step).tobytes() + np.float64(s.time).tobytes()), record(nodal.tobytes()),
                  record(np.asarray(s.velocity, "<f8").tobytes())]
    with open(path, "wb") as f:
        f.write(b"".join(parts))
