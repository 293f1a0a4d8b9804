"""The installed package: each program is stripped, carries no runtime path, starts from the
system's bin folder, shows its window with the program's window class and the application icon,
and ends with 0 on a close request.

Run by scripts/package-test after the package is installed; BENCH_BUILD_DIR names the folder
the programs are installed in (/usr/bin)."""
import os
import subprocess
import unittest

import xharness


def readelf(option, name):
    """What `readelf option -W` prints for the installed program `name`."""
    path = os.path.join(os.environ.get("BENCH_BUILD_DIR", "/usr/bin"), name)
    return subprocess.run(["readelf", option, "-W", path], capture_output=True, text=True,
                          check=True).stdout


class InstalledPrograms(unittest.TestCase):
    def test_installed_programs_are_stripped(self):
        for name in ("iconbench", "plainbench"):
            with self.subTest(program=name):
                sections = readelf("-S", name)
                self.assertIn(".text", sections)
                self.assertNotIn(".debug_info", sections)
                self.assertNotIn(".symtab", sections)

    def test_installed_programs_carry_no_runtime_path(self):
        # The loader's own paths only: no folder of the programs' or the current one first.
        for name in ("iconbench", "plainbench"):
            with self.subTest(program=name):
                dynamic = readelf("-d", name)
                self.assertIn("(NEEDED)", dynamic)
                self.assertNotIn("(RUNPATH)", dynamic)
                self.assertNotIn("(RPATH)", dynamic)

    def test_installed_programs_open_and_close(self):
        for name in ("iconbench", "plainbench"):
            with self.subTest(program=name), xharness.XSession() as session:
                program = session.start(name)
                (window,) = session.wait_window("^Form32$", program=program)
                xprop = ["xprop", "-id", str(window)]
                self.assertIn(f'"{name}", "{name}"', session.output(xprop + ["WM_CLASS"]))
                self.assertIn("Icon (16 x 16)", session.output(xprop + ["_NET_WM_ICON"]))
                session.request_close(window)
                self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
