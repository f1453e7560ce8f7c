"""Reading and drawing what the SEEPLINE programs write.

    from seepline import read_results, read_series, read_phreatic, read_study
"""
from .errors import ReadError
from .results import Mesh, Results, Step, read_results
from .tables import Study, Table, phreatic_of_step, read_phreatic, read_series, read_study

__all__ = ["ReadError", "Mesh", "Results", "Step", "read_results", "Study", "Table",
           "phreatic_of_step", "read_phreatic", "read_series", "read_study"]
