"""The flow net of a steady step: equipotentials at equal drops of total head
and flow lines bounding channels of equal discharge."""
from dataclasses import dataclass

import numpy as np

from matplotlib.collections import LineCollection

from .section import Drawn, material_edges, set_section_axes, traced_phreatic, triangulation
from .stream import stream_function, why_not


@dataclass
class FlowNetOptions:
    drops: int = 12
    channels: int = 0  # 0: chosen so that the cells come out about square
    length_unit: str = "m"
    time_unit: str = "d"
    phreatic: list = None


def prescribed_head_range(step):
    fixed = step.code >= 1
    if not fixed.any():
        return None
    return float(step.total_head[fixed].min()), float(step.total_head[fixed].max())


def saturated_conductivity(mesh, step, tris, owner):
    """Median |v| / |grad h| over triangles wholly below the phreatic line: the
    conductivity that makes the flow net's cells square (isotropic soil)."""
    x, y, h = mesh.x[tris], mesh.y[tris], step.total_head[tris]
    wet = (step.pressure_head[tris] >= 0).all(axis=1)
    a = np.stack([x[:, 1] - x[:, 0], y[:, 1] - y[:, 0]], 1)
    b = np.stack([x[:, 2] - x[:, 0], y[:, 2] - y[:, 0]], 1)
    det = a[:, 0] * b[:, 1] - a[:, 1] * b[:, 0]
    dh1, dh2 = h[:, 1] - h[:, 0], h[:, 2] - h[:, 0]
    gx = (dh1 * b[:, 1] - dh2 * a[:, 1]) / det
    gy = (a[:, 0] * dh2 - b[:, 0] * dh1) / det
    gradient = np.hypot(gx, gy)
    speed = np.hypot(*step.velocity[owner].T)
    use = wet & (gradient > 1e-12 * max(1.0, np.abs(h).max()))
    return float(np.median(speed[use] / gradient[use])) if use.any() else None


def draw_flownet(fig, results, step, options):
    """Draws the flow net; returns what was drawn. `values['reason']` says why no
    flow line was drawn, when the step has none."""
    mesh = results.mesh
    tri, owner = triangulation(mesh)
    ax = fig.add_subplot()
    drawn = Drawn()
    unit_q = f"{options.length_unit}2/{options.time_unit}"
    span = prescribed_head_range(step)
    reason = why_not(mesh, step)
    if reason is None and (span is None or span[1] <= span[0]):
        reason = "no two different prescribed heads to draw equipotentials between"
    wet = (step.pressure_head[tri.triangles] >= 0).any(axis=1)
    tri.set_mask(~wet)
    if span is not None and span[1] > span[0]:
        levels = span[0] + (span[1] - span[0]) * np.arange(1, options.drops) / options.drops
        ax.tricontour(tri, step.total_head, levels=levels, colors="tab:blue", linewidths=0.9)
        drawn.values["head_levels"] = levels
    text = None
    if reason is None:
        psi = stream_function(mesh, step)
        k = saturated_conductivity(mesh, step, tri.triangles, owner)
        channels = options.channels or max(1, int(round(options.drops * psi.discharge / (k * (span[1] - span[0])))))
        per = psi.discharge / channels
        stream_levels = per * np.arange(1, channels)
        # The stream function is defined over the saturated elements only.
        tri.set_mask(~np.isfinite(psi.values[tri.triangles]).all(axis=1))
        ax.tricontour(tri, psi.values, levels=stream_levels, colors="tab:red", linewidths=0.9)
        drawn.values.update(stream=psi, channels=channels, stream_levels=stream_levels, conductivity=k)
        text = (f"{channels} channels, {options.drops} drops, {per:.3g} {unit_q} per channel, "
                f"{psi.discharge:.3g} {unit_q} in all")
        ax.plot([], [], color="tab:red", label=f"flow lines: $N_f$ = {channels}, {per:.3g} {unit_q} each")
        ax.plot([], [], color="tab:blue", label=f"equipotentials: $N_d$ = {options.drops}, "
                                                f"{(span[1] - span[0]) / options.drops:.3g} {options.length_unit} each")
        ax.plot([], [], " ", label=f"discharge {psi.discharge:.3g} {unit_q}")
    else:
        ax.plot([], [], " ", label=f"no flow lines: {reason}")
    drawn.values.update(reason=reason, summary=text, span=span)
    tri.set_mask(None)
    phreatic = options.phreatic if options.phreatic is not None else traced_phreatic(tri, step.pressure_head)
    for i, line in enumerate(phreatic):
        ax.plot(line[:, 0], line[:, 1], color="deepskyblue", linewidth=2, label="phreatic line" if i == 0 else None)
    ax.add_collection(LineCollection(material_edges(mesh, tri.triangles, owner), colors="k", linewidths=1.0))
    set_section_axes(ax, mesh, options.length_unit)
    ax.set_title(f"{mesh.title}\nflow net, step {step.step}", fontsize=9)
    ax.legend(loc="upper right", fontsize=7)
    return drawn
