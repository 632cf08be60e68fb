"""The scenario scripts' checks: one line a check as a player would read it, and the closing count."""


class Checks:
    def __init__(self):
        self.results = []

    def __call__(self, condition, what):
        print(("ok      " if condition else "FAILED  ") + what)
        self.results.append(bool(condition))

    def summary(self, name):
        """Prints 'NAME: N passed, N failed' and returns the exit code."""
        failed = self.results.count(False)
        print("%s: %d passed, %d failed" % (name, len(self.results) - failed, failed))
        return 1 if failed else 0
