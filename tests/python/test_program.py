"""seepline_plot as a user runs it: the figures through real readers, its
exit statuses and messages."""
import os
import stat
import unittest
import xml.etree.ElementTree as ET

import numpy as np

import support

# Python shows a UserWarning or RuntimeWarning (of matplotlib, numpy) on standard error.
QUIET = dict(os.environ)


def plot(*args, env=QUIET):
    return support.run([support.PLOT, *args], env=env)


class Figures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = support.dam_run()
        cls.out = support.scratch("figures")

    def path(self, name):
        return os.path.join(self.folder, name)

    def figure(self, name, *args):
        out = os.path.join(self.out, name)
        done = plot(*args, "-o", out)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")  # no warning from matplotlib or numpy
        return out, done.stdout

    def test_png_of_every_figure_opens_with_matplotlibs_reader(self):
        import matplotlib.image

        for name, args in (("section.png", ["section", self.path("RESULTS.BIN"), "--mesh", "--arrows",
                                            "--phreatic", self.path("DAM.phreatic.csv")]),
                           ("flownet.png", ["flownet", self.path("RESULTS.BIN")]),
                           ("series.png", ["series", self.path("DAM.observations.csv"), "--columns", "q_up.in,h_mid"])):
            with self.subTest(name):
                out, _ = self.figure(name, *args)
                image = matplotlib.image.imread(out)
                self.assertGreater(image.shape[0], 300)
                self.assertGreater(image.shape[1], 300)
                self.assertGreater(np.ptp(image[..., :3]), 0.5)  # not a blank page

    def test_flownet_prints_its_counts(self):
        _, text = self.figure("flownet.svg", "flownet", self.path("RESULTS.BIN"), "--drops", "12", "--channels", "6")
        self.assertEqual(text, "6 channels, 12 drops, 0.814 m2/d per channel, 4.88 m2/d in all\n")
        ET.parse(os.path.join(self.out, "flownet.svg"))

    def test_pdf_is_one_page(self):
        out, _ = self.figure("section.pdf", "section", self.path("RESULTS.BIN"), "--fill", "saturation",
                             "--input", self.path("DAM.DAT"))
        data = support.read(out, "rb")
        self.assertTrue(data.startswith(b"%PDF-"))
        self.assertIn(b"%%EOF", data[-32:])
        self.assertEqual(data.count(b"/Type /Page\n") + data.count(b"/Type /Page "), 1)

    def test_runs_whatever_python3_the_shell_finds_first(self):
        fake = support.scratch("fake_python")
        python = os.path.join(fake, "python3")
        support.write(python, "#!/bin/sh\necho 'not this python' >&2\nexit 9\n")
        os.chmod(python, stat.S_IRWXU)
        env = dict(QUIET, PATH=fake + os.pathsep + os.environ["PATH"])
        done = plot("series", self.path("DAM.observations.csv"), "-o", os.path.join(self.out, "s.svg"), env=env)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_a_missing_package_is_named(self):
        fake = support.scratch("no_matplotlib")
        os.makedirs(os.path.join(fake, "matplotlib"), exist_ok=True)
        support.write(os.path.join(fake, "matplotlib", "__init__.py"), "raise ImportError('gone')\n")
        done = plot("--help", env=dict(os.environ, PYTHONPATH=fake))
        self.assertEqual(done.returncode, 5)
        self.assertIn("python3-matplotlib", done.stderr)


class Refusals(unittest.TestCase):
    def test_statuses_and_messages(self):
        folder = support.dam_run()
        out = os.path.join(support.scratch("refusals"), "x.png")
        deck = os.path.join(folder, "DAM.DAT")
        results = os.path.join(folder, "RESULTS.BIN")
        unsteady, *_ = support.uniform_flow(os.path.join(support.scratch("refusals"), "T.BIN"))
        data = support.read(unsteady, "rb")  # the step record says step 1 at time 0.5
        s1 = 8 + 80 + 8 + 4 + 8 + 16 * 24 + 8 + 4 + 8 + 36 * 21
        data = data[:s1 + 4] + np.int32(1).tobytes() + np.float64(0.5).tobytes() + data[s1 + 16:]
        support.write(unsteady, data, "wb")
        cases = [
            (["section", deck, "-o", out], 2, "DAM.DAT: record H1"),
            (["section", os.path.join(folder, "NONE.BIN"), "-o", out], 2, "NONE.BIN: No such file"),
            (["section", results, "--step", "7", "-o", out], 2, "no step 7 in the file"),
            (["section", results, "-o", out[:-4] + ".jpg"], 2, "must end in .png, .svg or .pdf"),
            (["section", results, "--fill", "saturation", "-o", out], 2, "needs the run's input data file"),
            (["series", deck, "-o", out], 2, "DAM.DAT: line 1: expected a header"),
            (["series", os.path.join(folder, "DAM.observations.csv"), "--columns", "q_x", "-o", out], 2,
             "no column 'q_x'"),
            (["study", folder, "-o", out], 2, "results.csv: No such file"),
            (["section", results], 2, "required: -o/--output"),
            (["flownet", unsteady, "-o", out], 3, "no flow lines: step 1 at time 0.5 is not a steady step"),
        ]
        for args, status, message in cases:
            with self.subTest(args):
                done = plot(*args)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertEqual(os.path.exists(out), status == 3)
                if os.path.exists(out):
                    os.remove(out)

    def test_an_output_that_cannot_be_written_leaves_nothing_behind(self):
        folder = support.dam_run()
        taken = os.path.join(support.scratch("taken"), "figure.png")
        os.makedirs(taken, exist_ok=True)  # a folder holds the name
        done = plot("section", os.path.join(folder, "RESULTS.BIN"), "-o", taken)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn("figure.png: cannot write the figure", done.stderr)
        self.assertFalse(os.path.exists(taken + ".part"))

    def test_help(self):
        done = plot("--help")
        self.assertEqual(done.returncode, 0)
        self.assertIn("section|flownet|series|study", done.stdout)
        self.assertIn("exit statuses", done.stdout)
