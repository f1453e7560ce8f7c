"""The converter's stream function in its ParaView output, read back by VTK's
own reader: against the closed form of a uniform flow, the discharge of the
earth dam's upstream face, the package's own stream function, and the steps
that have none."""
import os
import re
import shutil
import unittest

import numpy as np

import support
from seepline import read_results, read_series
from seepline.stream import stream_function

FIELD = "stream_function"
CONVERTER = os.path.join(support.BIN, "result_converter")


def converted(folder, results, *extra):
    """The point arrays of every .vtu the converter writes from `results`, in file
    order: a dict of name -> numpy array per step."""
    from vtkmodules.util.numpy_support import vtk_to_numpy
    from vtkmodules.vtkIOXML import vtkXMLUnstructuredGridReader

    done = support.run([CONVERTER, results, "--to", "vtu", "-o", "out", *extra], cwd=folder)
    assert done.returncode == 0, done.stderr
    files = sorted(f for f in os.listdir(folder) if re.fullmatch(r"out_\d+\.vtu", f))
    steps = []
    for name in files:
        reader = vtkXMLUnstructuredGridReader()
        reader.SetFileName(os.path.join(folder, name))
        reader.Update()
        data = reader.GetOutput().GetPointData()
        steps.append({data.GetArrayName(k): vtk_to_numpy(data.GetArray(k))
                      for k in range(data.GetNumberOfArrays())})
    return steps


class WhereTheFieldIsWritten(unittest.TestCase):
    """One results file of the uniform flow (q = 0.5 in x through a confined 6 m x 3 m
    rectangle) with a steady step and three steps that have no stream function."""

    @classmethod
    def setUpClass(cls):
        folder = support.scratch("stream_field_steps")
        _, x, y, code, pressure, discharge, velocity = support.uniform_flow(os.path.join(folder, "A.BIN"))
        well = discharge.copy()
        well[5] = -0.1  # node 6 lies inside the rectangle
        rain = np.where(np.arange(len(x)) == 3, 4, code)  # a surface node taking rain
        cls.cases = [  # (what, step, time, codes, discharges, field expected)
            ("steady", 0, 0.0, code, discharge, True),
            ("transient", 1, 0.5, code, discharge, False),
            ("well inside", 0, 0.0, code, well, False),
            ("rain", 0, 0.0, rain, discharge, False),
        ]
        support.uniform_flow(os.path.join(folder, "B.BIN"), steps=[
            (n, t, c, pressure, q, velocity) for _, n, t, c, q, _ in cls.cases])
        cls.y = y
        cls.steps = converted(folder, "B.BIN")

    def test_present_only_on_steady_steps_without_a_source(self):
        self.assertEqual(len(self.steps), len(self.cases))
        for (what, *_, expected), arrays in zip(self.cases, self.steps):
            with self.subTest(what):
                self.assertEqual(FIELD in arrays, expected)
                self.assertIn("total_head", arrays)

    def test_uniform_flow_is_exact_to_rounding(self):
        psi = self.steps[0][FIELD]
        # q = (d psi/dy, -d psi/dx) = (0.5, 0): psi = 0.5 y, 0 on the base; range 1.5 = the discharge.
        np.testing.assert_allclose(psi, 0.5 * self.y, rtol=0, atol=1e-13)
        self.assertAlmostEqual(np.ptp(psi), 1.5, places=13)


class EarthDam(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = support.dam_run()
        cls.results = read_results(os.path.join(cls.folder, "RESULTS.BIN"))
        cls.step = cls.results.steps[0]
        cls.psi = converted(cls.folder, "RESULTS.BIN")[0][FIELD]

    def test_range_over_the_wetted_region_is_the_inflow_of_the_upstream_face(self):
        inflow = read_series(os.path.join(self.folder, "DAM.observations.csv"))["q_up.in"][0]
        wet = np.isfinite(self.psi)
        saturated = (self.step.pressure_head[self.results.mesh.corners] >= 0).all(axis=1)
        self.assertTrue(wet[self.results.mesh.corners[saturated]].all())
        self.assertFalse(wet[self.step.pressure_head < 0].any())
        span = np.ptp(self.psi[wet])
        self.assertLess(abs(span - inflow) / inflow, 0.005, (span, inflow))

    def test_the_same_when_the_velocities_are_divided_by_the_water_content(self):
        # VELC = 2 writes velocities divided by the water content where an element
        # is not saturated; the saturated elements, and so the field, stay the same.
        folder = support.scratch("stream_field_velc")
        for name in os.listdir(os.path.join(support.SOURCE, "examples", "earth_dam")):
            shutil.copy(os.path.join(support.SOURCE, "examples", "earth_dam", name), folder)
        deck = os.path.join(folder, "DAM.DAT")
        lines = support.read(deck).split("\n")
        self.assertEqual(lines[5][30:35], "    1")  # VELC: Darcy flux
        lines[5] = lines[5][:30] + "    2" + lines[5][35:]
        support.write(deck, "\n".join(lines))
        done = support.run([os.path.join(support.BIN, "seepage_solver"), "DAM.DAT", "--quiet"], cwd=folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        divided = read_results(os.path.join(folder, "RESULTS.BIN")).steps[0].velocity
        self.assertFalse(np.array_equal(divided, self.step.velocity))
        np.testing.assert_array_equal(converted(folder, "RESULTS.BIN")[0][FIELD], self.psi)

    def test_constant_along_the_impervious_base(self):
        mesh = self.results.mesh
        base = np.flatnonzero((mesh.y == 0) & (mesh.x > 0) & (mesh.x < 10))
        np.testing.assert_allclose(self.psi[base], self.psi[base[0]], rtol=0, atol=1e-12)

    def test_agrees_with_the_flow_nets_stream_function(self):
        python = stream_function(self.results.mesh, self.step)
        np.testing.assert_allclose(self.psi, python.values, rtol=0, atol=1e-9 * python.discharge)


class AxisymmetricWell(unittest.TestCase):
    """The bundled pumping well run to its steady state: the well screen is the inner
    boundary, so the Stokes stream function exists; its range is the discharge around
    the axis, and it is constant along the closed top and base."""

    def test_stokes_stream_function(self):
        folder = support.scratch("stream_field_well")
        for name in os.listdir(os.path.join(support.SOURCE, "examples", "pumping_well")):
            shutil.copy(os.path.join(support.SOURCE, "examples", "pumping_well", name), folder)
        deck = os.path.join(folder, "WELL.DAT")
        lines = support.read(deck).split("\n")
        self.assertEqual(lines[5][15:20], "   -1")  # KSTAGE: nonsteady only
        lines[5] = lines[5][:15] + "    1" + lines[5][20:]  # steady only
        support.write(deck, "\n".join(lines))
        done = support.run([os.path.join(support.BIN, "seepage_solver"), "WELL.DAT", "--quiet"], cwd=folder)
        self.assertEqual(done.returncode, 0, done.stderr)
        results = read_results(os.path.join(folder, "RESULTS.BIN"))
        mesh, q = results.mesh, results.steps[0].discharge
        psi = converted(folder, "RESULTS.BIN", "--input", "WELL.DAT")[0][FIELD]
        inflow = q[q > 0].sum()
        self.assertGreater(inflow, 0)
        self.assertAlmostEqual(np.ptp(psi) / inflow, 1.0, places=6)
        for z in (0.0, 10.0):
            np.testing.assert_allclose(psi[mesh.y == z], psi[mesh.y == z][0], rtol=0, atol=1e-9 * inflow)
        # The flow is radial: half the discharge passes below mid-height.
        middle = psi[mesh.y == 5.0]
        np.testing.assert_allclose(middle, inflow / 2, rtol=0.01)


if __name__ == "__main__":
    unittest.main()
