"""Saturation of a step, from the model's characteristic tables: result_converter
looks the moisture up in the input data file as the solver does; its ParaView
output is read back with VTK."""
import glob
import os
import subprocess
import tempfile

import numpy as np

from .errors import ReadError


def converter_path():
    here = os.environ.get("SEEPLINE_BIN") or os.path.dirname(os.path.abspath(os.sys.argv[0]))
    return os.path.join(here, "result_converter")


def saturation_of_step(results_path, deck, results, step):
    converter = converter_path()
    if not os.access(converter, os.X_OK):
        raise ReadError(converter, "result_converter not found beside seepline_plot (set SEEPLINE_BIN)")
    with tempfile.TemporaryDirectory(prefix="seepline_plot_") as tmp:
        done = subprocess.run([converter, results_path, "--to", "vtu", "--input", deck, "--step", str(step.step),
                               "-o", os.path.join(tmp, "s")], capture_output=True, text=True)
        if done.returncode != 0:
            raise ReadError(deck, f"result_converter refused it: {done.stderr.strip()}")
        wanted = os.path.join(tmp, f"s_{step.index + 1}.vtu")
        files = sorted(glob.glob(os.path.join(tmp, "s_*.vtu")))
        path = wanted if os.path.exists(wanted) else files[-1]
        try:
            from vtkmodules.util.numpy_support import vtk_to_numpy
            from vtkmodules.vtkIOXML import vtkXMLUnstructuredGridReader
        except ImportError:
            raise ReadError(deck, "saturation needs Python's VTK (Debian package python3-vtk9)") from None
        reader = vtkXMLUnstructuredGridReader()
        reader.SetFileName(path)
        reader.Update()
        grid = reader.GetOutput()
        array = grid.GetPointData().GetArray("saturation")
        if array is None:
            raise ReadError(deck, "the converter wrote no saturation")
        values = vtk_to_numpy(array).astype(float)
        ids = grid.GetPointData().GetArray("node")
        if len(values) == len(results.mesh.x) or ids is None:
            return values
        full = np.full(len(results.mesh.x), np.nan)
        full[vtk_to_numpy(ids).astype(int) - 1] = values
        return full
