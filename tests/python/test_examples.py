"""The figures of every bundled example open without a warning; a transient
example's flow net says why it has no flow lines."""
import os
import shutil
import unittest

import support

EXAMPLES = [("ponded_column", "COLUMN"), ("pumping_well", "WELL"), ("recharge", "RECHARGE")]


class BundledExamples(unittest.TestCase):
    def test_section_series_and_flownet(self):
        import matplotlib.image

        for example, stem in EXAMPLES:
            with self.subTest(example):
                folder = support.scratch(example)
                source = os.path.join(support.SOURCE, "examples", example)
                for name in os.listdir(source):
                    shutil.copy(os.path.join(source, name), folder)
                done = support.run([os.path.join(support.BIN, "seepage_solver"), f"{stem}.DAT", "--quiet"], cwd=folder)
                self.assertEqual(done.returncode, 0, done.stderr)
                for args in (["section", "RESULTS.BIN", "--input", f"{stem}.DAT", "--fill", "saturation", "--arrows",
                              "--phreatic", f"{stem}.phreatic.csv", "-o", "section.png"],
                             ["series", f"{stem}.balance.csv", "--columns", "inflow,outflow,storage_change",
                              "-o", "balance.png"]):
                    done = support.run([support.PLOT, *args], cwd=folder)
                    self.assertEqual((done.returncode, done.stderr), (0, ""), args)
                    self.assertGreater(matplotlib.image.imread(os.path.join(folder, args[-1])).shape[0], 200)
                done = support.run([support.PLOT, "flownet", "RESULTS.BIN", "-o", "flownet.png"], cwd=folder)
                self.assertEqual(done.returncode, 3, done.stderr)
                self.assertIn("is not a steady step", done.stderr)
