"""What the section figure holds: the file's phreatic line, the exit point,
the contour levels, the material outline."""
import os
import unittest

import numpy as np

import support
from seepline import phreatic_of_step, read_phreatic, read_results


class DamSection(unittest.TestCase):
    def test_phreatic_line_exit_point_and_levels(self):
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        from seepline.section import SectionOptions, draw_section

        folder = support.dam_run()
        results = read_results(os.path.join(folder, "RESULTS.BIN"))
        step = results.steps[0]
        lines = phreatic_of_step(read_phreatic(os.path.join(folder, "DAM.phreatic.csv")), step)
        fig = plt.figure()
        drawn = draw_section(fig, results, step, SectionOptions(phreatic=lines)).values
        ax = fig.axes[0]
        plotted = [a for a in ax.lines if a.get_label() == "phreatic line"]
        self.assertEqual(len(plotted), 1)
        np.testing.assert_array_equal(plotted[0].get_xydata(), lines[0])
        self.assertEqual(drawn["exit"], (10.0, 4.0))  # node 1977, the highest draining node
        head = step.total_head
        self.assertTrue(np.all((drawn["head_levels"] > head.min()) & (drawn["head_levels"] < head.max())))
        self.assertLessEqual(drawn["fill_levels"][0], step.pressure_head.min())
        self.assertGreaterEqual(drawn["fill_levels"][-1], step.pressure_head.max())
        traced = draw_section(plt.figure(), results, step, SectionOptions()).values["phreatic"]
        plt.close("all")
        # Traced here from the heads, the line ends where the file's does.
        np.testing.assert_allclose(traced[0][[0, -1]][np.argsort(traced[0][[0, -1], 0])],
                                   lines[0][[0, -1]][np.argsort(lines[0][[0, -1], 0])], atol=1e-9)
