"""seepline_plot: figures of a seepage report from the programs' outputs.

Exit statuses: 0 the figure was written; 2 bad usage, a file that cannot be
read as what it was given for, or a figure that cannot be drawn from it (the
message names the file and why); 3 a flow net drawn without flow lines (the
step is not steady or has a source inside; the message says which); 5 an
internal error or a missing Python package.
"""
import argparse
import os
import sys

from .errors import ReadError

FORMATS = {".png": "png", ".svg": "svg", ".pdf": "pdf"}
EXAMPLES = """examples (from an earth-dam run in out/demo):
  seepline_plot section out/demo/RESULTS.BIN --input out/demo/DAM.DAT -o dam_section.png
  seepline_plot flownet out/demo/RESULTS.BIN -o dam_flownet.pdf --drops 12
  seepline_plot series run/DAM.observations.csv --columns q_up.in,face.exit -o q.svg
  seepline_plot study out/dam_mc --observation q --threshold 8 -o q_study.png
  seepline_plot calibration out/dam_fit -o fit.png

exit statuses: 0 figure written; 2 bad usage or a file that cannot be read;
3 flow net drawn without flow lines (the reason is printed); 5 internal error
or a missing Python package
"""


class UsageError(Exception):
    pass


def parser():
    p = argparse.ArgumentParser(prog="seepline_plot", formatter_class=argparse.RawDescriptionHelpFormatter,
                                description="Draws the figures of a seepage report from SEEPLINE's outputs; "
                                            "the format follows the output name (.png, .svg, .pdf).",
                                epilog=EXAMPLES)
    sub = p.add_subparsers(dest="command", required=True, metavar="section|flownet|series|study|calibration")
    for name, text in (("section", "one step of the section: materials, heads, phreatic line, seepage faces"),
                       ("flownet", "the flow net of a steady step: equipotentials and flow lines")):
        s = sub.add_parser(name, help=text, description=text)
        s.add_argument("results", metavar="RESULTS", help="the results file of seepage_solver")
        s.add_argument("--input", metavar="DECK", help="the run's input data file (needed for --fill saturation)")
        s.add_argument("--step", default="last", help="a step number as fort.56 lists it, or 'last' (default)")
        s.add_argument("--phreatic", metavar="CSV", help="the phreatic-line file (default: traced from the heads)")
        s.add_argument("--units", default="m,d", help="length and time units, default 'm,d'")
        s.add_argument("-o", "--output", required=True, metavar="OUT", help="the figure: .png, .svg or .pdf")
        if name == "section":
            s.add_argument("--fill", choices=["pressure", "saturation", "none"], default="pressure",
                           help="the filled contours (default pressure head)")
            s.add_argument("--mesh", action="store_true", help="draw the element edges")
            s.add_argument("--arrows", action="store_true", help="draw velocity arrows")
            s.add_argument("--head-levels", type=int, default=12, help="contours of total head (default 12)")
        else:
            s.add_argument("--drops", type=int, default=12, help="drops of head N_d (default 12)")
            s.add_argument("--channels", type=int, default=0,
                           help="flow channels N_f (default: as many as make the cells square)")
    s = sub.add_parser("series", help="columns of an observations or balance file over time")
    s.add_argument("csv", metavar="CSV")
    s.add_argument("--columns", help="comma-separated column names (default: all but stage, step, time)")
    s.add_argument("-o", "--output", required=True, metavar="OUT")
    s = sub.add_parser("study", help="a study's distribution, exceedance, scatter and sensitivity")
    s.add_argument("where", metavar="DIR|TABLE", help="the study folder or its results.csv")
    s.add_argument("--observation", metavar="NAME", help="the output to draw (default: the first)")
    s.add_argument("--threshold", type=float, metavar="X", help="the exceedance threshold (default: the study's first)")
    s.add_argument("--parameter", metavar="NAME", help="the parameter of the scatter (default: the most correlated)")
    s.add_argument("-o", "--output", required=True, metavar="OUT")
    s = sub.add_parser("calibration", help="a calibration's records: observed against simulated, and residuals")
    s.add_argument("where", metavar="DIR|TABLE", help="the calibration folder or its residuals.csv")
    s.add_argument("-o", "--output", required=True, metavar="OUT")
    return p


def output_format(path):
    ext = os.path.splitext(path)[1].lower()
    if ext not in FORMATS:
        raise UsageError(f"{path}: the output name must end in .png, .svg or .pdf")
    folder = os.path.dirname(os.path.abspath(path))
    if not os.path.isdir(folder):
        raise UsageError(f"{path}: the folder {folder} does not exist")
    return FORMATS[ext]


def units(text):
    parts = text.split(",")
    if len(parts) != 2 or not all(parts):
        raise UsageError(f"--units {text!r}: expected LENGTH,TIME such as m,d")
    return parts


def phreatic_lines(args, step):
    from .tables import phreatic_of_step, read_phreatic

    return phreatic_of_step(read_phreatic(args.phreatic), step) if args.phreatic else None


def run_section(args, fig):
    from .results import read_results
    from .saturation import saturation_of_step
    from .section import SectionOptions, draw_section

    results = read_results(args.results)
    step = results.select(args.step)
    length, _ = units(args.units)
    options = SectionOptions(fill=args.fill, mesh=args.mesh, arrows=args.arrows, head_levels=args.head_levels,
                             length_unit=length, phreatic=phreatic_lines(args, step))
    if args.fill == "saturation":
        if not args.input:
            raise UsageError("--fill saturation needs the run's input data file (--input DECK)")
        options.saturation = saturation_of_step(args.results, args.input, results, step)
    draw_section(fig, results, step, options)
    return 0


def run_flownet(args, fig):
    from .flownet import FlowNetOptions, draw_flownet
    from .results import read_results

    if args.drops < 1 or args.channels < 0:
        raise UsageError("--drops must be 1 or more and --channels 0 or more")
    results = read_results(args.results)
    step = results.select(args.step)
    length, time = units(args.units)
    drawn = draw_flownet(fig, results, step, FlowNetOptions(args.drops, args.channels, length, time,
                                                            phreatic_lines(args, step)))
    if drawn.values["reason"] is not None:
        print(f"seepline_plot: {args.results}: step {step.step}: no flow lines: {drawn.values['reason']}",
              file=sys.stderr)
        return 3
    print(drawn.values["summary"])
    return 0


def run_series(args, fig):
    from .series import draw_series
    from .tables import read_series

    table = read_series(args.csv)
    columns = [c.strip() for c in args.columns.split(",")] if args.columns else None
    draw_series(fig, table, columns)
    return 0


def run_study(args, fig):
    from .study import draw_study
    from .tables import read_study

    if not os.path.exists(args.where):
        raise ReadError(args.where, "no such file or folder")
    drawn = draw_study(fig, read_study(args.where), args.observation, args.threshold, args.parameter)
    if "p_exceed" in drawn.values:
        v = drawn.values
        print(f"P({v['observation']} > {v['threshold']:g}) = {v['p_exceed']:.3g} +- {v['p_exceed_se']:.2g} "
              f"({v['used']} members)")
    return 0


def run_calibration(args, fig):
    from .calibration import draw_fit, read_residuals

    drawn = draw_fit(fig, read_residuals(args.where))
    print(f"{drawn.values['records']} records, root mean square weighted residual "
          f"{drawn.values['rms_weighted']:.3g}")
    return 0


COMMANDS = {"section": run_section, "flownet": run_flownet, "series": run_series, "study": run_study,
            "calibration": run_calibration}
SIZES = {"section": (9, 6), "flownet": (9, 6), "series": (8, 5), "study": (10, 8), "calibration": (11, 5)}


def main(argv=None):
    args = parser().parse_args(argv)
    try:
        kind = output_format(args.output)
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        fig = plt.figure(figsize=SIZES[args.command], dpi=100)
        status = COMMANDS[args.command](args, fig)
        # Written beside its name and renamed when whole, so that a failure
        # leaves an earlier figure of that name as it was.
        partial = args.output + ".part"
        try:
            fig.savefig(partial, format=kind, bbox_inches="tight")
            os.replace(partial, args.output)
        except OSError as error:
            raise UsageError(f"{args.output}: cannot write the figure: {error.strerror or error}") from None
        finally:
            if os.path.exists(partial):
                os.remove(partial)
        return status
    except (ReadError, UsageError) as error:
        print(f"seepline_plot: {error}", file=sys.stderr)
        return 2
