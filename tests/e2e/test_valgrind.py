"""The shipped programs under valgrind's memcheck on a real X server: each opens its window, ends
with 0 on a close request, reads and writes no memory it does not own, and loses no block that our
code allocated."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from session import ARTIFACTS_DIR, BUILD_DIR  # noqa: E402
from xharness import XSession  # noqa: E402

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
# Leaks inside Qt's own code that a call of ours happens to start, each with its reason.
SUPPRESSIONS = os.path.join(SOURCE_DIR, "tests", "sanitizers", "valgrind.supp")

# Under valgrind the window takes 10 to 20 s to show on an idle machine, and the leak check at
# exit takes as long again.
WINDOW_TIMEOUT = 180.0
EXIT_TIMEOUT = 300.0

# A frame of ours: a function in one of our namespaces, or a file of app/, menu/ or images/ in the
# sources or in the build folder (moc and resource files).
_OUR_FRAME = re.compile(
    r"\b(app|menu|images)::"
    + "|" + "|".join(re.escape(os.path.join(root, folder) + os.sep)
                     for root in sorted({SOURCE_DIR, os.path.abspath(BUILD_DIR)})
                     for folder in ("app", "menu", "images")))
_PREFIX = re.compile(r"^==\d+== ?")
_DEFINITELY_LOST = re.compile(r"are definitely lost in loss record")
_INVALID_ACCESS = re.compile(r"^Invalid (read|write) of size")


def records(log):
    """The log's records: each a list of lines, the headline first, split at blank lines."""
    record = []
    for raw in log.splitlines():
        line = _PREFIX.sub("", raw, count=1).strip()
        if line:
            record.append(line)
        elif record:
            yield record
            record = []
    if record:
        yield record


class ValgrindTest(unittest.TestCase):
    def run_under_valgrind(self, name):
        """Starts `name` under memcheck, closes its window and returns (exit code, log)."""
        os.makedirs(ARTIFACTS_DIR, exist_ok=True)
        log_path = os.path.join(ARTIFACTS_DIR, f"valgrind-{name}.log")
        if os.path.exists(log_path):
            os.remove(log_path)
        # No --error-exitcode: a leak inside a system library must not change the exit code;
        # the log says what was found. Full paths tell our files from the libraries' own.
        wrapper = ["valgrind", "--tool=memcheck", "--leak-check=full",
                   "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
                   f"--suppressions={SUPPRESSIONS}", "--num-callers=40", "--fullpath-after=",
                   f"--log-file={log_path}"]
        with XSession() as session:
            program = session.start(name, wrapper=wrapper)
            windows = session.wait_window("^Form32$", timeout=WINDOW_TIMEOUT, program=program)
            self.assertEqual(len(windows), 1)
            session.request_close(windows[0])
            code = program.wait_exit(timeout=EXIT_TIMEOUT)
            with open(log_path, encoding="utf-8", errors="replace") as log:
                text = log.read()
            self.assertIn("HEAP SUMMARY", text, f"valgrind did not finish its log\n{text}")
            return code, program, text

    def test_programs_end_cleanly_under_memcheck(self):
        for name in ("iconbench", "plainbench"):
            with self.subTest(program=name):
                code, program, log = self.run_under_valgrind(name)
                self.assertEqual(code, 0, program.describe())

                invalid = [r for r in records(log) if _INVALID_ACCESS.match(r[0])]
                self.assertFalse(invalid, "invalid memory access:\n"
                                 + "\n\n".join("\n".join(r) for r in invalid))

                lost = [r for r in records(log) if _DEFINITELY_LOST.search(r[0])]
                ours = [r for r in lost if any(_OUR_FRAME.search(line) for line in r[1:])]
                # Blocks lost wholly inside system libraries (Qt, fontconfig, X) are theirs to fix:
                # listed for review, not a failure.
                for record in lost:
                    if record not in ours:
                        print(f"{name}: lost inside system libraries: {record[0]}",
                              file=sys.stderr)
                self.assertFalse(ours, "definitely lost blocks allocated by our code:\n"
                                 + "\n\n".join("\n".join(r) for r in ours))


if __name__ == "__main__":
    unittest.main(verbosity=2)
