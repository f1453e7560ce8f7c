"""`python3 -m seepline ...` does what seepline_plot does (with this Python)."""
import sys

from .cli import main

sys.exit(main())
