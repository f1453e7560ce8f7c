"""The worked example of docs/python.md runs as written and prints what the
page says, on an earth-dam run made by this build's programs."""
import contextlib
import io
import os
import re
import unittest

import support


class WorkedExample(unittest.TestCase):
    def test_prints_what_the_page_shows(self):
        page = support.read(os.path.join(support.SOURCE, "docs", "python.md"))
        code = re.findall(r"```python\n(.*?)```", page, re.S)[0]
        shown = re.search(r"It prints\n\n```\n(.*?)```", page, re.S).group(1)
        folder = support.dam_run()
        code = code.replace('folder = "out/demo"', f"folder = {folder!r}")
        code = code.replace('sys.path.insert(0, "python")', "")
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            exec(compile(code, "docs/python.md", "exec"), {})
        self.assertEqual(printed.getvalue(), shown)
        self.assertTrue(os.path.exists(os.path.join(folder, "my_figure.png")))
