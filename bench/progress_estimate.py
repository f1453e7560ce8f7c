#!/usr/bin/env python3
"""How good the time-left estimate of `seepage_solver --progress` is.

Runs the solver on each bundled example under a pseudo-terminal (the live
line is shown on terminals only), notes when each progress line arrives, and
compares the line's "left" figure with the time the run really still took.
Prints, per example, the number of steps and the worst ratio of estimate to
truth from the first tenth of the steps on (and at the first step).

    bench/progress_estimate.py build/seepage_solver
"""
import os
import pty
import re
import shutil
import sys
import tempfile
import time

LINE = re.compile(rb"step (\d+) .*left ([^ ]+(?: [a-z]+)*(?: \d+ [a-z]+)?)")


def seconds(text):
    if text in ("?", "many steps"):
        return None
    total = 0.0
    for value, unit in re.findall(r"([\d.]+) (h|min|s)", text):
        total += float(value) * {"h": 3600, "min": 60, "s": 1}[unit]
    return total


def run(solver, folder, data, listing):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execv(solver, [solver, data, "-o", listing, "--progress"])
    seen, buf = [], b""
    while True:
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        now = time.monotonic()
        buf += chunk
        # A progress line starts with a carriage return and ends with three
        # blanks: it is taken when it is whole, not when the next one starts.
        *parts, buf = buf.split(b"\r")
        if buf.endswith(b"   "):
            parts.append(buf)
            buf = b""
        for p in parts:
            m = LINE.search(p)
            if m:
                seen.append((now, int(m.group(1)), m.group(2).decode()))
    os.waitpid(pid, 0)
    end = time.monotonic()
    return [(end - t, step, seconds(left)) for t, step, left in seen]


def main():
    solver = os.path.abspath(sys.argv[1])
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
    for name in sorted(os.listdir(root)):
        src = os.path.join(root, name)
        if not os.path.isfile(os.path.join(src, "answers.txt")):
            continue
        answers = open(os.path.join(src, "answers.txt")).read().split()
        with tempfile.TemporaryDirectory() as tmp:
            for f in os.listdir(src):
                shutil.copy(os.path.join(src, f), tmp)
            lines = run(solver, tmp, answers[0], answers[1])
        if not lines:
            print(f"{name}: no progress line")
            continue
        tenth = max(step for _, step, _ in lines) / 10
        ratios = [est / true for true, step, est in lines[1:]
                  if step >= tenth and est is not None and true > 0.05]
        first = lines[0]
        worst = max(ratios + [1 / r for r in ratios if r > 0], default=float("nan"))
        print(f"{name}: {len(lines)} lines, {lines[0][0]:.2f} s; first step estimate "
              f"{first[2]} s for {first[0]:.2f} s; worst factor after a tenth {worst:.2f}")


if __name__ == "__main__":
    main()
