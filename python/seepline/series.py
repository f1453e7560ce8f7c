"""Columns of an observations or balance file over time."""
import numpy as np

from .section import Drawn

INDEX_COLUMNS = ("stage", "step", "time")


def draw_series(fig, table, columns, time_unit=None):
    """One panel per unit, the chosen columns against time (against the row when
    every time is 0, a run of steady steps)."""
    columns = columns or [n for n in table.names if n not in INDEX_COLUMNS and not n.endswith("_element")]
    for name in columns:
        table[name]  # names the file and its columns when one is missing
    units = list(dict.fromkeys(table.units.get(n, "") for n in columns))
    axes = fig.subplots(len(units), 1, sharex=True, squeeze=False)[:, 0]
    time = table["time"]
    steady = np.all(time == 0)
    x = np.arange(len(table)) if steady else time
    drawn = Drawn({"columns": columns, "x": x})
    for ax, unit in zip(axes, units):
        for name in columns:
            if table.units.get(name, "") == unit:
                ax.plot(x, table[name], marker="." if len(x) < 50 else None, label=name)
                drawn.values[name] = table[name]
        ax.set_ylabel(unit or "value")
        ax.legend(fontsize=7)
        ax.grid(alpha=0.3)
    unit = time_unit or table.units.get("time", "")
    axes[-1].set_xlabel("row (steady steps)" if steady else f"time ({unit})" if unit else "time")
    axes[0].set_title(table.path.rsplit("/", 1)[-1], fontsize=9)
    return drawn
