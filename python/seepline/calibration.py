"""A calibration's fit: the measured records against what the fitted model
gives (`seepline_study calibrate` writes them to DIR/residuals.csv)."""
import os

import numpy as np

from .errors import ReadError
from .section import Drawn
from .tables import _numeric, _open_text

HEADER = ["line", "time", "output", "observed", "simulated", "residual", "weight", "weighted_residual"]


class Residuals:
    """Per record: its line in the records file, time (NaN for a steady state),
    output name, observed and simulated values and the weighted residual."""

    def __init__(self, path, outputs, columns):
        self.path = path
        self.outputs = outputs
        self.line = columns["line"]
        self.time = columns["time"]
        self.observed = columns["observed"]
        self.simulated = columns["simulated"]
        self.weighted = columns["weighted_residual"]


def read_residuals(where):
    """A calibration folder (or its residuals.csv)."""
    path = os.path.join(where, "residuals.csv") if os.path.isdir(where) else where
    lines = _open_text(path)
    if not lines or lines[0] != HEADER:
        raise ReadError(path, "line 1: expected a calibration's residuals header '" + ",".join(HEADER) + "'")
    names = [n for n in HEADER if n != "output"]
    at = HEADER.index("output")
    outputs = [row[at] if len(row) == len(HEADER) else "" for row in lines[1:]]
    body = [row[:at] + row[at + 1:] if len(row) == len(HEADER) else row for row in lines[1:]]
    return Residuals(path, outputs, _numeric(path, names, body, 2))


def draw_fit(fig, r):
    """Observed against simulated, one colour per output, with the line of a
    perfect fit; and the weighted residuals against time (against the record's
    line in the records file where the records are steady states)."""
    left, right = fig.subplots(1, 2)
    names = list(dict.fromkeys(r.outputs))
    outputs = np.array(r.outputs)
    drawn = Drawn({"outputs": names})
    low = float(np.nanmin(np.concatenate([r.observed, r.simulated]))) if len(r.observed) else 0.0
    high = float(np.nanmax(np.concatenate([r.observed, r.simulated]))) if len(r.observed) else 1.0
    left.plot([low, high], [low, high], color="0.5", linewidth=0.8, label="observed = simulated")
    steady = len(r.time) == 0 or np.all(np.isnan(r.time))
    x = r.line if steady else r.time
    for name in names:
        mine = outputs == name
        left.plot(r.observed[mine], r.simulated[mine], "o", markersize=4, label=name)
        right.plot(x[mine], r.weighted[mine], "o", markersize=4, label=name)
        drawn.values[name] = (r.observed[mine], r.simulated[mine])
    right.axhline(0.0, color="0.5", linewidth=0.8)
    left.set_xlabel("observed")
    left.set_ylabel("simulated")
    left.set_aspect("equal", adjustable="datalim")
    right.set_xlabel("record line" if steady else "time")
    right.set_ylabel("weighted residual (simulated - observed) / sd")
    for ax in (left, right):
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7)
    rms = float(np.sqrt(np.nanmean(r.weighted ** 2))) if len(r.weighted) else 0.0
    drawn.values["records"] = len(r.observed)
    drawn.values["rms_weighted"] = rms
    fig.suptitle(f"{os.path.basename(os.path.dirname(os.path.abspath(r.path)))}: {len(r.observed)} records, "
                 f"root mean square weighted residual {rms:.3g}", fontsize=9)
    return drawn
