"""The section of one step: materials, heads, the phreatic line, seepage faces."""
from dataclasses import dataclass, field

import matplotlib.tri as mtri
import numpy as np
from matplotlib.collections import LineCollection
from matplotlib.ticker import MaxNLocator

# Seepage-face and well-screen nodes: 2 drains, -2 does not (yet).
DRAINING, DRY_FACE = 2, -2


@dataclass
class SectionOptions:
    fill: str = "pressure"  # pressure | saturation | none
    mesh: bool = False
    arrows: bool = False
    head_levels: int = 12
    length_unit: str = "m"
    saturation: np.ndarray = None  # per node, when fill = saturation
    phreatic: list = None  # polylines from the phreatic file; None: traced here


@dataclass
class Drawn:
    """What a figure holds, for the caller (and the tests) to check."""

    values: dict = field(default_factory=dict)


def triangulation(mesh):
    tris, owner = mesh.triangles()
    return mtri.Triangulation(mesh.x, mesh.y, tris), owner


def material_edges(mesh, tris, owner):
    """Segments between elements of different materials and along the outline."""
    edges = np.concatenate([tris[:, [0, 1]], tris[:, [1, 2]], tris[:, [2, 0]]])
    material = np.tile(mesh.material[owner], 3)
    key = np.sort(edges, axis=1)
    order = np.lexsort((key[:, 1], key[:, 0]))
    key, material = key[order], material[order]
    same_next = np.zeros(len(key), bool)
    same_next[:-1] = (key[1:] == key[:-1]).all(axis=1)
    same_prev = np.roll(same_next, 1)
    same_prev[0] = False
    single = ~same_next & ~same_prev
    pair = same_next & (material != np.roll(material, -1))
    chosen = key[single | pair]
    return np.stack([np.column_stack([mesh.x[chosen[:, 0]], mesh.y[chosen[:, 0]]]),
                     np.column_stack([mesh.x[chosen[:, 1]], mesh.y[chosen[:, 1]]])], axis=1)


def traced_phreatic(ax_tri, pressure):
    """The zero of pressure head traced on the triangles (when no file gives it)."""
    import matplotlib.pyplot as plt

    if pressure.min() >= 0 or pressure.max() <= 0:
        return []
    fig = plt.figure()
    try:
        cs = fig.add_subplot().tricontour(ax_tri, pressure, levels=[0.0])
        return [p for p in cs.allsegs[0] if len(p) > 1]
    finally:
        plt.close(fig)


def draw_section(fig, results, step, options):
    """Draws `step` of `results` on `fig`; returns what was drawn."""
    mesh = results.mesh
    tri, owner = triangulation(mesh)
    ax = fig.add_subplot()
    drawn = Drawn()
    unit = options.length_unit
    if options.fill == "saturation":
        values, label = options.saturation, "saturation"
        levels = np.linspace(0, 1, 11)
    else:
        values, label = step.pressure_head, f"pressure head ({unit})"
        levels = MaxNLocator(12).tick_values(np.nanmin(values), np.nanmax(values))
    if options.fill != "none" and np.ptp(levels) > 0:
        filled = ax.tricontourf(tri, np.nan_to_num(values, nan=0.0), levels=levels, cmap="viridis", alpha=0.85,
                                extend="both")
        fig.colorbar(filled, ax=ax, label=label, shrink=0.8)
        drawn.values["fill_levels"] = np.asarray(filled.levels)
    if options.mesh:
        ax.triplot(tri, color="0.6", linewidth=0.2)
    outline = material_edges(mesh, tri.triangles, owner)
    ax.add_collection(LineCollection(outline, colors="k", linewidths=1.2))
    for m in np.unique(mesh.material[owner]):
        centre = np.flatnonzero(mesh.material[owner] == m)
        cx, cy = mesh.x[tri.triangles[centre]].mean(), mesh.y[tri.triangles[centre]].mean()
        ax.annotate(f"material {m}", (cx, cy), ha="center", fontsize=7, color="0.2")
    head = step.total_head
    head_levels = MaxNLocator(options.head_levels).tick_values(head.min(), head.max())
    head_levels = head_levels[(head_levels > head.min()) & (head_levels < head.max())]
    if np.ptp(head) > 0:
        lines = ax.tricontour(tri, head, levels=head_levels, colors="white", linewidths=0.8)
        ax.clabel(lines, fmt="%.3g", fontsize=6)
    drawn.values["head_levels"] = head_levels
    phreatic = options.phreatic if options.phreatic is not None else traced_phreatic(tri, step.pressure_head)
    for i, line in enumerate(phreatic):
        ax.plot(line[:, 0], line[:, 1], color="deepskyblue", linewidth=2,
                label="phreatic line" if i == 0 else None)
    drawn.values["phreatic"] = phreatic
    draw_faces(ax, mesh, step, drawn)
    if options.arrows:
        draw_arrows(ax, mesh, step, owner)
    set_section_axes(ax, mesh, unit)
    ax.set_title(f"{mesh.title}\nstep {step.step}, time {step.time:g}", fontsize=9)
    if ax.get_legend_handles_labels()[0]:
        ax.legend(loc="upper right", fontsize=7)
    return drawn


def set_section_axes(ax, mesh, unit, widest=4.0):
    """Equal scales, unless the section is more than `widest` times as wide as it
    is high: then y is stretched so that it is (and the label says by how much)."""
    width, height = np.ptp(mesh.x), np.ptp(mesh.y)
    stretch = max(1.0, width / (widest * height)) if height > 0 else 1.0
    ax.set_aspect(stretch)
    ax.autoscale_view()
    ax.set_xlabel(f"x ({unit})")
    ax.set_ylabel(f"y ({unit})" + (f", vertical scale x{stretch:.3g}" if stretch > 1 else ""))
    return stretch


def draw_faces(ax, mesh, step, drawn):
    """Seepage-face nodes (draining filled, dry hollow) and the exit point."""
    wet = np.flatnonzero(step.code == DRAINING)
    dry = np.flatnonzero(step.code == DRY_FACE)
    if len(wet):
        ax.plot(mesh.x[wet], mesh.y[wet], "o", color="red", markersize=3, label="seepage face")
        top = wet[np.argmax(mesh.y[wet])]
        ax.plot(mesh.x[top], mesh.y[top], "^", color="red", markersize=8, label="exit point")
        ax.annotate(f"exit {mesh.y[top]:.3g}", (mesh.x[top], mesh.y[top]), xytext=(5, 5),
                    textcoords="offset points", fontsize=7, color="red")
        drawn.values["exit"] = (float(mesh.x[top]), float(mesh.y[top]))
    if len(dry):
        ax.plot(mesh.x[dry], mesh.y[dry], "o", markerfacecolor="none", color="red", markersize=3,
                label="dry seepage face")


def draw_arrows(ax, mesh, step, owner, most=1500):
    elements = np.unique(owner)
    if len(elements) > most:
        elements = elements[:: len(elements) // most + 1]
    corners = mesh.corners[elements]
    cx, cy = mesh.x[corners].mean(axis=1), mesh.y[corners].mean(axis=1)
    v = step.velocity[elements]
    ax.quiver(cx, cy, v[:, 0], v[:, 1], color="k", alpha=0.6, width=0.002)
