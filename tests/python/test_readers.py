"""The package's readers against the programs' own outputs."""
import csv
import os
import unittest

import numpy as np

import support
from seepline import ReadError, read_phreatic, read_results, read_series, read_study


class DamRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = support.dam_run()
        cls.results = read_results(os.path.join(cls.folder, "RESULTS.BIN"))

    def test_heads_agree_with_the_history_extractor(self):
        rows = list(csv.reader(support.read(os.path.join(self.folder, "HTIME.CSV")).splitlines()))
        nodes = [int(n) for n in rows[0][1:] if n.strip()]
        step = self.results.steps[0]
        values = [float(v) for v in rows[1][1 : 1 + len(nodes)]]
        np.testing.assert_allclose(values, step.total_head[np.array(nodes) - 1], rtol=1e-9, atol=1e-9)
        rows = list(csv.reader(support.read(os.path.join(self.folder, "QTIME.csv")).splitlines()))
        nodes = [int(n) for n in rows[0][1:] if n.strip()]
        values = [float(v) for v in rows[1][1 : 1 + len(nodes)]]
        np.testing.assert_allclose(values, step.discharge[np.array(nodes) - 1], rtol=1e-9, atol=1e-9)

    def test_heads_at_nodes_agree_with_the_converters_points(self):
        mesh, step = self.results.mesh, self.results.steps[0]
        text = support.read(os.path.join(self.folder, "POINTS.OUT")).split("\n")
        rows = [line.replace(",", " ").split() for line in text]
        values = [list(map(float, r)) for r in rows if len(r) == 4 and r[0] != "X"]
        self.assertEqual(len(values), 3, text)
        for px, py, head, pressure in values:
            node = np.argmin(np.hypot(mesh.x - px, mesh.y - py))
            # The points file keeps five digits.
            np.testing.assert_allclose([head, pressure], [step.total_head[node], step.pressure_head[node]],
                                       rtol=1e-4, atol=1e-4)

    def test_mesh_and_step_of_the_dam(self):
        mesh = self.results.mesh
        self.assertEqual((len(mesh.x), len(mesh.corners)), (2009, 1920))
        self.assertTrue(mesh.title.startswith("RECTANGULAR EARTH DAM"))
        self.assertEqual(len(self.results.steps), 1)
        self.assertTrue(self.results.steps[0].steady)
        self.assertEqual(int(np.sum(self.results.steps[0].code == 2)), 8)  # nodes 1970-1977 drain

    def test_observations_file_with_its_units(self):
        table = read_series(os.path.join(self.folder, "DAM.observations.csv"))
        self.assertEqual(table.units["q_up.in"], "m2/d")
        inflow = self.results.steps[0].discharge[:41].clip(0).sum()
        self.assertAlmostEqual(table["q_up.in"][0], inflow, places=9)

    def test_phreatic_file(self):
        entries = read_phreatic(os.path.join(self.folder, "DAM.phreatic.csv"))
        self.assertEqual(len(entries), 1)
        step, time, lines = entries[0]
        self.assertEqual((step, time, len(lines)), (0, 0.0, 1))
        self.assertEqual(tuple(lines[0][0]), (0.0, 10.0))  # the reservoir level on the upstream face


class Refusals(unittest.TestCase):
    def test_an_input_deck_is_not_a_results_file(self):
        deck = os.path.join(support.SOURCE, "examples", "earth_dam", "DAM.DAT")
        with self.assertRaisesRegex(ReadError, "DAM.DAT: record H1"):
            read_results(deck)

    def test_a_truncated_results_file_names_the_record(self):
        folder = support.scratch("truncated")
        path, *_ = support.uniform_flow(os.path.join(folder, "U.BIN"))
        support.write(path, support.read(path, "rb")[:-30], "wb")
        with self.assertRaisesRegex(ReadError, "S3 \\(velocities\\) of step record set 1"):
            read_results(path)

    def test_tables_name_file_line_and_column(self):
        folder = support.scratch("tables")
        path = os.path.join(folder, "bad.csv")
        support.write(path, "stage,step,time,h\n,,d,m\n1,0,0,1.5\n1,1,0.5,oops\n")
        with self.assertRaisesRegex(ReadError, "bad.csv: line 4, column h: 'oops' is not a number"):
            read_series(path)
        with self.assertRaisesRegex(ReadError, "expected a study's results header"):
            read_study(path)
