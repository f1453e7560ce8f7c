"""The study figure against a study folder whose answers are known."""
import os
import unittest

import numpy as np

import support
from seepline import read_study

MEMBERS = 400


def write_study(folder):
    """k lognormal, q = 4.88 k and h independent of k; member 7 failed."""
    rng = np.random.default_rng(3)
    k = rng.lognormal(0.0, 0.47, MEMBERS)
    h = rng.normal(5.0, 0.2, MEMBERS)
    q = 4.88 * k
    with open(os.path.join(folder, "members.csv"), "w") as f:
        f.write("member,k,n\n")
        f.writelines(f"{i + 1},{k[i]:.9g},0.3\n" for i in range(MEMBERS))
    with open(os.path.join(folder, "results.csv"), "w") as f:
        f.write("member,k,n,q,h,status,seconds,message\n")
        for i in range(MEMBERS):
            if i == 6:
                f.write(f"{i + 1},{k[i]:.9g},0.3,,,2,0.1,\"solver: bad, very bad\"\n")
            else:
                f.write(f"{i + 1},{k[i]:.9g},0.3,{q[i]:.9g},{h[i]:.9g},0,1.5,\n")
    with open(os.path.join(folder, "summary.csv"), "w") as f:
        f.write("quantity,used,failed,mean,sd,min,p05,p50,p95,max,threshold,p_exceed,p_exceed_se\n")
        f.write("q,399,1,,,,,,,,8,,\n")
    with open(os.path.join(folder, "sensitivity.csv"), "w") as f:
        f.write("quantity,parameter,spearman,members\nq,n,0.02,399\nq,k,1,399\n")
    good = np.arange(MEMBERS) != 6
    return q[good]


class StudyFigure(unittest.TestCase):
    def test_exceedance_scatter_and_ranking(self):
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt

        from seepline.study import draw_study

        folder = support.scratch("study")
        q = write_study(folder)
        study = read_study(folder)
        self.assertEqual((study.parameters, study.outputs), (["k", "n"], ["q"]))
        self.assertEqual(study.messages[6], "solver: bad, very bad")
        fig = plt.figure()
        drawn = draw_study(fig, study).values
        plt.close(fig)
        self.assertEqual((drawn["observation"], drawn["used"], drawn["threshold"]), ("q", MEMBERS - 1, 8.0))
        self.assertAlmostEqual(drawn["p_exceed"], np.mean(q > 8))
        self.assertEqual(drawn["parameter"], "k")  # the most correlated
        self.assertEqual([p for p, _ in drawn["ranking"]], ["k", "n"])
        np.testing.assert_allclose(drawn["cdf"][0], np.sort(q), rtol=1e-8)

    def test_program_prints_the_probability(self):
        folder = support.scratch("study_program")
        q = write_study(folder)
        done = support.run([support.PLOT, "study", os.path.join(folder, "results.csv"), "--observation", "q",
                            "--threshold", "6", "-o", os.path.join(folder, "q.png")])
        self.assertEqual(done.returncode, 0, done.stderr)
        p = np.mean(q > 6)
        self.assertEqual(done.stdout, f"P(q > 6) = {p:.3g} +- {np.sqrt(p * (1 - p) / len(q)):.2g} (399 members)\n")
