"""The stream function of a steady flow field, for the flow net.

Along the boundary the stream function is the running sum of the nodal
discharges (each node's discharge spread over its boundary edges that carry
flow), so its range is the discharge through the section and it is constant
along every boundary that carries none. Inside, it is the field whose gradient
fits the rotated element velocities, grad psi = (-vy, vx), in the least-squares
sense (a Poisson problem on the triangles of the saturated elements, every
corner at a pressure head of 0 or more: only there is an element's velocity the
Darcy flux whatever the run's velocity switch, since elsewhere the solver may
have divided it by a water content). For a uniform flow the fit is exact; over
the wetted region, where it is defined (NaN elsewhere), it is single-valued by
construction. result_converter's ParaView output holds the same field.
"""
from dataclasses import dataclass

import numpy as np
import scipy.sparse
import scipy.sparse.linalg

# Surface nodes (rain or evaporation) carry their codes 4 and -4.
SURFACE_CODES = (4, -4)


@dataclass
class StreamFunction:
    values: np.ndarray  # per node
    discharge: float  # total inflow through the boundary
    closure: float  # sum of all nodal discharges (the balance error)


def why_not(mesh, step):
    """The reason the stream function does not exist for `step`, or None."""
    if not step.steady:
        return f"step {step.step} at time {step.time:g} is not a steady step"
    if np.isin(step.code, SURFACE_CODES).any():
        return "the soil surface takes rain or evaporation (a source the flow lines cannot bound)"
    on_boundary = np.zeros(len(mesh.x), bool)
    for loop in boundary_loops(mesh):
        on_boundary[loop] = True
    used = np.zeros(len(mesh.x), bool)
    used[mesh.corners[mesh.active].ravel()] = True
    inside = used & ~on_boundary & (np.abs(step.discharge) > 0)
    if inside.any():
        node = int(np.flatnonzero(inside)[0]) + 1
        return f"node {node} inside the region takes a discharge (a well or source)"
    if not saturated_triangles(mesh, step).any():
        return "no element is saturated"
    return None


def saturated_triangles(mesh, step):
    """Per triangle of mesh.triangles(): its element's corners all have a pressure head of 0 or more."""
    _, owner = mesh.triangles()
    return (step.pressure_head[mesh.corners[owner]] >= 0).all(axis=1)


def boundary_loops(mesh):
    """Closed loops of boundary nodes (0-based), each in the order of the elements'
    corners (counterclockwise around the region, clockwise around a hole)."""
    tris, _ = mesh.triangles()
    x, y = mesh.x, mesh.y
    area = (x[tris[:, 1]] - x[tris[:, 0]]) * (y[tris[:, 2]] - y[tris[:, 0]]) - (
        x[tris[:, 2]] - x[tris[:, 0]]) * (y[tris[:, 1]] - y[tris[:, 0]])
    tris = np.where((area < 0)[:, None], tris[:, [0, 2, 1]], tris)
    edges = np.concatenate([tris[:, [0, 1]], tris[:, [1, 2]], tris[:, [2, 0]]])
    key = np.sort(edges, axis=1)
    key = key[:, 0] * len(x) + key[:, 1]  # one integer per undirected edge: a 1-D sort is fast
    _, inverse, counts = np.unique(key, return_inverse=True, return_counts=True)
    outer = edges[counts[inverse] == 1]
    following = {}
    for a, b in outer:
        following.setdefault(int(a), []).append(int(b))
    loops = []
    while following:
        start = next(iter(following))
        loop, node = [], start
        while node in following:
            loop.append(node)
            nxt = following[node].pop()
            if not following[node]:
                del following[node]
            node = nxt
        loops.append(np.array(loop))
    return loops


def _signed_area(mesh, loop):
    x, y = mesh.x[loop], mesh.y[loop]
    return 0.5 * float(np.sum(x * np.roll(y, -1) - np.roll(x, -1) * y))


def _boundary_values(mesh, step, loop):
    """Running sum of the discharge along one loop: each node's discharge goes to its
    boundary edges whose other end carries flow too, in proportion to their lengths."""
    q = step.discharge[loop]
    carries = (step.code[loop] >= 1) | (q != 0)
    nxt = np.roll(np.arange(len(loop)), -1)
    length = np.hypot(np.diff(mesh.x[np.append(loop, loop[0])]), np.diff(mesh.y[np.append(loop, loop[0])]))
    w_next = np.where(carries & carries[nxt], length, 0.0)  # edge i -> i+1
    w_prev = np.roll(w_next, 1)  # edge i-1 -> i
    total = w_next + w_prev
    lone = total == 0
    to_next = np.where(lone, 0.5, w_next / np.where(lone, 1, total)) * q
    to_prev = q - to_next
    edge = to_next + np.roll(to_prev, -1)  # inflow through edge i -> i+1
    closure = edge.sum()
    if np.abs(edge).sum() > 0:
        edge = edge - closure * np.abs(edge) / np.abs(edge).sum()
    # Going counterclockwise the region lies to the left; outflow raises psi.
    psi = np.concatenate([[0.0], np.cumsum(-edge)[:-1]])
    return psi, float(np.clip(q, 0, None).sum()), float(q.sum())


def stream_function(mesh, step):
    """The stream function of a steady step with no source inside (see why_not)."""
    tris, owner = mesh.triangles()
    wet = saturated_triangles(mesh, step)
    tris, owner = tris[wet], owner[wet]
    x, y = mesh.x, mesh.y
    b = np.stack([y[tris[:, 1]] - y[tris[:, 2]], y[tris[:, 2]] - y[tris[:, 0]], y[tris[:, 0]] - y[tris[:, 1]]], 1)
    c = np.stack([x[tris[:, 2]] - x[tris[:, 1]], x[tris[:, 0]] - x[tris[:, 2]], x[tris[:, 1]] - x[tris[:, 0]]], 1)
    area2 = (b[:, 0] * c[:, 1] - b[:, 1] * c[:, 0])[:, None]  # twice the signed area
    b, c = b / area2, c / area2  # gradients of the corner basis functions
    weight = np.abs(area2) / 2
    vx, vy = step.velocity[owner, 0], step.velocity[owner, 1]
    gx, gy = -vy, vx
    local = weight[:, :, None] * (b[:, :, None] * b[:, None, :] + c[:, :, None] * c[:, None, :])
    n = len(x)
    rows = np.repeat(tris, 3, axis=1).ravel()
    cols = np.tile(tris, (1, 3)).ravel()
    matrix = scipy.sparse.csr_matrix((local.ravel(), (rows, cols)), shape=(n, n))
    rhs = np.bincount(tris.ravel(), (weight * (b * gx[:, None] + c * gy[:, None])).ravel(), n)
    psi = np.zeros(n)
    fixed = np.zeros(n, bool)
    discharge = closure = 0.0
    for loop in boundary_loops(mesh):
        if _signed_area(mesh, loop) <= 0:
            continue  # a hole: its level is not known beforehand, left free
        values, inflow, sums = _boundary_values(mesh, step, loop)
        psi[loop], fixed[loop] = values, True
        discharge, closure = discharge + inflow, closure + sums
    used = np.zeros(n, bool)
    used[tris.ravel()] = True
    free = used & ~fixed
    if free.any():
        a = matrix[free][:, free].tocsc()
        # The matrix is symmetric: a minimum-degree ordering of A + A^T keeps the
        # factor several times smaller than the default column ordering.
        psi[free] = scipy.sparse.linalg.spsolve(a, rhs[free] - matrix[free][:, fixed] @ psi[fixed],
                                                permc_spec="MMD_AT_PLUS_A")
    psi[~used] = np.nan
    psi -= np.nanmin(psi[fixed]) if fixed.any() else 0.0
    return StreamFunction(psi, discharge, closure)
