"""The one error the readers raise: it names the file and what was wrong."""


class ReadError(Exception):
    """A file that cannot be read as what it was given for."""

    def __init__(self, path, message):
        super().__init__(f"{path}: {message}")
        self.path = str(path)
