"""The stream function and the flow net against closed forms."""
import os
import unittest

import numpy as np

import support
from seepline import read_phreatic, read_results, read_series
from seepline.stream import stream_function, why_not


class UniformFlow(unittest.TestCase):
    def test_stream_function_is_exact_to_rounding(self):
        path, x, y, *_ = support.uniform_flow(os.path.join(support.scratch("uniform"), "U.BIN"))
        results = read_results(path)
        step = results.steps[0]
        self.assertIsNone(why_not(results.mesh, step))
        psi = stream_function(results.mesh, step)
        # q = (d psi/dy, -d psi/dx) = (0.5, 0): psi = 0.5 y, 0 on the base.
        np.testing.assert_allclose(psi.values, 0.5 * y, atol=1e-13)
        self.assertAlmostEqual(psi.discharge, 1.5, places=13)

    def test_steps_without_a_stream_function_say_why(self):
        folder = support.scratch("unsteady")
        _, x, y, code, pressure, discharge, velocity = support.uniform_flow(os.path.join(folder, "A.BIN"))
        well = discharge.copy()
        well[5] = -0.1  # node 6 lies inside the rectangle
        path, *_ = support.uniform_flow(os.path.join(folder, "B.BIN"), steps=[
            (1, 0.5, code, pressure, discharge, velocity),
            (0, 0.0, code, pressure, well, velocity),
            (0, 0.0, np.where(np.arange(len(x)) == 3, 4, code), pressure, discharge, velocity)])
        results = read_results(path)
        reasons = [why_not(results.mesh, s) for s in results.steps]
        self.assertIn("step 1 at time 0.5 is not a steady step", reasons[0])
        self.assertIn("node 6 inside the region takes a discharge", reasons[1])
        self.assertIn("rain or evaporation", reasons[2])


class EarthDam(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = support.dam_run()
        cls.results = read_results(os.path.join(cls.folder, "RESULTS.BIN"))
        cls.step = cls.results.steps[0]
        cls.psi = stream_function(cls.results.mesh, cls.step)

    def test_range_is_the_inflow_of_the_upstream_face(self):
        inflow = read_series(os.path.join(self.folder, "DAM.observations.csv"))["q_up.in"][0]
        span = np.nanmax(self.psi.values) - np.nanmin(self.psi.values)  # defined where saturated
        self.assertLess(abs(span - inflow) / inflow, 0.005, (span, inflow))
        self.assertLess(abs(self.psi.discharge - inflow) / inflow, 1e-9)

    def test_constant_along_the_impervious_base(self):
        mesh = self.results.mesh
        base = np.flatnonzero((mesh.y == 0) & (mesh.x > 0) & (mesh.x < 10))
        np.testing.assert_allclose(self.psi.values[base], self.psi.values[base[0]], atol=1e-12)

    def test_flow_net_holds_the_counts_levels_and_phreatic_line(self):
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        from seepline.flownet import FlowNetOptions, draw_flownet
        from seepline.tables import phreatic_of_step

        lines = phreatic_of_step(read_phreatic(os.path.join(self.folder, "DAM.phreatic.csv")), self.step)
        fig = plt.figure()
        drawn = draw_flownet(fig, self.results, self.step, FlowNetOptions(drops=8, channels=4, phreatic=lines))
        plt.close(fig)
        v = drawn.values
        np.testing.assert_allclose(v["head_levels"], 2 + np.arange(1, 8), atol=1e-9)  # 10 m to 2 m in 8 drops
        np.testing.assert_allclose(v["stream_levels"], self.psi.discharge * np.arange(1, 4) / 4)
        self.assertEqual(v["summary"], "4 channels, 8 drops, 1.22 m2/d per channel, 4.88 m2/d in all")
        self.assertAlmostEqual(v["conductivity"], 1.0, places=3)  # the dam's K = 1 m/d, for square cells
