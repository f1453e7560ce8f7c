"""A study's results: distribution of one output, its exceedance, a scatter
against a parameter and the sensitivity ranking."""
import os

import numpy as np

from .errors import ReadError
from .section import Drawn


def exceedance(values, threshold):
    """Fraction of the values above `threshold` and its standard error."""
    n = len(values)
    p = float(np.mean(values > threshold)) if n else float("nan")
    return p, float(np.sqrt(p * (1 - p) / n)) if n else float("nan")


def ranking(study, name):
    rows = [r for r in study.sensitivity if r.get("quantity") == name and r.get("spearman", "") != ""]
    rows.sort(key=lambda r: -abs(float(r["spearman"])))
    return [(r["parameter"], float(r["spearman"])) for r in rows]


def draw_study(fig, study, observation=None, threshold=None, parameter=None):
    name = observation or (study.outputs[0] if study.outputs else None)
    if name is None or name not in study.members.columns:
        raise ReadError(study.members.path, f"no output {name!r} (outputs: {', '.join(study.outputs)})")
    status = study.members["status"]
    values = study.members[name]
    good = (status == 0) & np.isfinite(values)
    values = values[good]
    if threshold is None:
        given = [r["threshold"] for r in study.summary if r.get("quantity") == name and r.get("threshold")]
        threshold = float(given[0]) if given else None
    ranks = ranking(study, name)
    parameter = parameter or (ranks[0][0] if ranks else (study.parameters[0] if study.parameters else None))
    (hist_ax, cdf_ax), (scatter_ax, bar_ax) = fig.subplots(2, 2)
    drawn = Drawn({"observation": name, "used": len(values), "threshold": threshold, "parameter": parameter})
    hist_ax.hist(values, bins=max(10, min(60, int(np.sqrt(len(values))))), color="tab:blue", alpha=0.8)
    hist_ax.set_xlabel(name)
    hist_ax.set_ylabel("members")
    ordered = np.sort(values)
    cdf = np.arange(1, len(ordered) + 1) / len(ordered)
    cdf_ax.step(ordered, cdf, where="post")
    cdf_ax.set_xlabel(name)
    cdf_ax.set_ylabel("fraction of members at or below")
    drawn.values["cdf"] = (ordered, cdf)
    if threshold is not None:
        p, se = exceedance(values, threshold)
        for ax in (hist_ax, cdf_ax):
            ax.axvline(threshold, color="tab:red", linestyle="--")
        cdf_ax.axhline(1 - p, color="tab:red", linewidth=0.6)
        label = f"P({name} > {threshold:g}) = {p:.3g} ± {se:.2g}"
        hist_ax.set_title(label, fontsize=8)
        drawn.values.update(p_exceed=p, p_exceed_se=se)
    if parameter:
        if parameter not in study.members.columns:
            raise ReadError(study.members.path, f"no parameter {parameter!r} (parameters: {', '.join(study.parameters)})")
        scatter_ax.plot(study.members[parameter][good], values, ".", markersize=3, alpha=0.6)
        scatter_ax.set_xlabel(parameter)
        scatter_ax.set_ylabel(name)
    if ranks:
        names, rho = zip(*ranks)
        bar_ax.barh(range(len(names)), rho, color=["tab:red" if r < 0 else "tab:blue" for r in rho])
        bar_ax.set_yticks(range(len(names)), names)
        bar_ax.invert_yaxis()
        bar_ax.set_xlim(-1, 1)
        bar_ax.set_xlabel(f"rank correlation with {name}")
        drawn.values["ranking"] = ranks
    else:
        bar_ax.text(0.5, 0.5, "no sensitivity table", ha="center", transform=bar_ax.transAxes)
    fig.suptitle(f"{os.path.basename(os.path.abspath(study.folder))}: {len(values)} members used", fontsize=9)
    return drawn
