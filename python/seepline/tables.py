"""The text tables the programs write: observations and balance CSV files,
the phreatic line, and a study's results, summary and sensitivity tables."""
import csv
import os
from dataclasses import dataclass

import numpy as np

from .errors import ReadError


@dataclass
class Table:
    """Named numeric columns; `units` maps a column to its unit ('' when none)."""

    path: str
    names: list
    units: dict
    columns: dict  # name -> float array (NaN for an empty cell)

    def __getitem__(self, name):
        if name not in self.columns:
            raise ReadError(self.path, f"no column {name!r} (columns: {', '.join(self.names)})")
        return self.columns[name]

    def __len__(self):
        return len(next(iter(self.columns.values()))) if self.columns else 0


def _open_text(path):
    try:
        with open(path, newline="", encoding="utf-8") as f:
            return list(csv.reader(f))
    except UnicodeDecodeError:
        raise ReadError(path, "not a text table (it holds bytes that are not text)") from None
    except OSError as error:
        raise ReadError(path, error.strerror or str(error)) from None


def _number(path, line, column, text):
    if text.strip() == "":
        return np.nan
    try:
        return float(text)
    except ValueError:
        raise ReadError(path, f"line {line}, column {column}: {text!r} is not a number") from None


def _numeric(path, names, rows, first_line):
    values = np.full((len(rows), len(names)), np.nan)
    for r, row in enumerate(rows):
        line = first_line + r
        if len(row) != len(names):
            raise ReadError(path, f"line {line}: {len(row)} cells, the header names {len(names)}")
        for c, text in enumerate(row):
            values[r, c] = _number(path, line, names[c], text)
    return {name: values[:, c] for c, name in enumerate(names)}


def read_series(path):
    """An observations file (names, units, rows) or a balance file (names, rows)."""
    lines = _open_text(path)
    if not lines or not lines[0] or lines[0][:3] != ["stage", "step", "time"]:
        raise ReadError(path, "line 1: expected a header beginning 'stage,step,time' "
                              "(an observations or balance file)")
    names = lines[0]
    has_units = len(lines) > 1 and len(lines[1]) == len(names) and lines[1][0] == "" and lines[1][1] == ""
    units = dict(zip(names, lines[1])) if has_units else {n: "" for n in names}
    body = lines[2:] if has_units else lines[1:]
    return Table(str(path), names, units, _numeric(path, names, body, 3 if has_units else 2))


def read_phreatic(path):
    """The phreatic-line file: a list of (step, time, [polyline arrays of shape (n, 2)])
    in file order, one entry per print-out step that holds a line."""
    lines = _open_text(path)
    if not lines or lines[0] != ["step", "time", "line", "x", "y"]:
        raise ReadError(path, "line 1: expected the header 'step,time,line,x,y'")
    names = lines[0]
    cols = _numeric(path, names, lines[1:], 2)
    steps = []
    key = None
    for i in range(len(lines) - 1):
        this = (int(cols["step"][i]), float(cols["time"][i]))
        line = int(cols["line"][i])
        if key != this or (steps and line < len(steps[-1][2])):
            steps.append((this[0], this[1], []))
            key = this
        polylines = steps[-1][2]
        if line > len(polylines):
            polylines.append([])
        polylines[-1].append((cols["x"][i], cols["y"][i]))
    return [(s, t, [np.array(p) for p in lines_]) for s, t, lines_ in steps]


def phreatic_of_step(entries, step):
    """The polylines the phreatic file holds for `step` (matched by step number and
    time, the last such step when a stage repeats them); [] when it holds none."""
    chosen = [lines for s, t, lines in entries if s == step.step and t == step.time]
    return chosen[-1] if chosen else []


@dataclass
class Study:
    """A study's tables: per member the parameters and outputs, and the summaries."""

    folder: str
    parameters: list
    outputs: list
    members: Table  # results.csv: member, parameters, outputs, status, seconds
    messages: list
    summary: list  # rows of summary.csv as dicts of text
    sensitivity: list  # rows of sensitivity.csv as dicts of text


def _dict_rows(path):
    lines = _open_text(path)
    if not lines:
        raise ReadError(path, "empty file")
    return [dict(zip(lines[0], row)) for row in lines[1:]]


def read_study(where):
    """A study folder (or its results.csv): results, summary and sensitivity tables."""
    folder = where if os.path.isdir(where) else os.path.dirname(os.path.abspath(where))
    results = where if not os.path.isdir(where) else os.path.join(where, "results.csv")
    lines = _open_text(results)
    if not lines or not lines[0] or lines[0][0] != "member" or lines[0][-3:] != ["status", "seconds", "message"]:
        raise ReadError(results, "line 1: expected a study's results header "
                                 "'member,...,status,seconds,message'")
    names = lines[0]
    summary_path = os.path.join(folder, "summary.csv")
    sensitivity_path = os.path.join(folder, "sensitivity.csv")
    summary = _dict_rows(summary_path) if os.path.exists(summary_path) else []
    sensitivity = _dict_rows(sensitivity_path) if os.path.exists(sensitivity_path) else []
    outputs = list(dict.fromkeys(r["quantity"] for r in summary))
    if not outputs:
        outputs = list(dict.fromkeys(r["quantity"] for r in sensitivity))
    middle = names[1:-3]
    members_path = os.path.join(folder, "members.csv")
    if os.path.exists(members_path):
        head = _open_text(members_path)[0]
        parameters = [n for n in head[1:] if n in middle]
        outputs = outputs or [n for n in middle if n not in parameters]
    else:
        parameters = [n for n in middle if n not in outputs]
    numeric = names[:-1]
    body = [row[:-1] for row in lines[1:]]
    messages = [row[-1] if row else "" for row in lines[1:]]
    return Study(folder, parameters, outputs, Table(results, numeric, {}, _numeric(results, numeric, body, 2)),
                 messages, summary, sensitivity)
