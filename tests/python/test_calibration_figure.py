"""The calibration figure against a residuals table whose points are known."""
import os
import unittest

import numpy as np

import support
from seepline.calibration import draw_fit, read_residuals

# Two outputs: a transient head at three times and a flow at two; the second
# output's name holds a comma, as a quoted CSV cell.
RESIDUALS = """line,time,output,observed,simulated,residual,weight,weighted_residual
2,1,h_mid,5.1,5.0,-0.1,10,-1
3,2,h_mid,5.3,5.35,0.05,10,0.5
4,3,h_mid,5.6,5.6,0,10,0
5,1,"q,drain",0.8,0.9,0.1,20,2
6,3,"q,drain",1.1,1.05,-0.05,20,-1
"""


class CalibrationFigure(unittest.TestCase):
    def setUp(self):
        self.folder = support.scratch("calibration_figure")
        support.write(os.path.join(self.folder, "residuals.csv"), RESIDUALS)

    def test_points_are_the_tables(self):
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        r = read_residuals(self.folder)
        drawn = draw_fit(plt.figure(), r)
        self.assertEqual(drawn.values["outputs"], ["h_mid", "q,drain"])
        observed, simulated = drawn.values["q,drain"]
        np.testing.assert_array_equal(observed, [0.8, 1.1])
        np.testing.assert_array_equal(simulated, [0.9, 1.05])
        self.assertAlmostEqual(drawn.values["rms_weighted"], np.sqrt((1 + 0.25 + 0 + 4 + 1) / 5))

    def test_program_writes_a_png_and_refuses_other_tables(self):
        import matplotlib.image

        out = os.path.join(self.folder, "fit.png")
        done = support.run([support.PLOT, "calibration", self.folder, "-o", out])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("5 records, root mean square weighted residual 1.12", done.stdout)
        self.assertGreater(matplotlib.image.imread(out).shape[0], 100)
        members = os.path.join(self.folder, "members.csv")
        support.write(members, "member,k\n1,0.5\n")
        refused = support.run([support.PLOT, "calibration", members, "-o", out])
        self.assertEqual(refused.returncode, 2)
        self.assertIn("members.csv: line 1: expected a calibration's residuals header", refused.stderr)


if __name__ == "__main__":
    unittest.main()
