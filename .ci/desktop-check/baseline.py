"""A baseline opened through the real Open dialog, with real keys, read as a screen reader does.

Started by ./run inside its own X server and D-Bus session: baseline.py WORK_DIR OUT_DIR. The
baseline is made by tandrel-cli scan --json --hash -o of a folder; then (a) a 32-bit build of a
64-bit module of the same version is swapped in and (b) another module is rebuilt at the same
version, in one copy, and (c) another copy loses its files' dates. (a) and (b) must be yellow rows
that say why, (c) must compare as " No differences".
"""
import os
import shutil
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

work, out = sys.argv[1], sys.argv[2]
bin_dir = os.path.join(work, "bin")
program = os.path.join(bin_dir, "tandrel")
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (f" ({detail})" if detail and not ok else ""))
    if not ok:
        failures.append(what)


def pump(seconds):
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(condition, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            value = condition()
            if value:
                return value
        except Exception:
            pass
        pump(0.1)
    return None


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "120", *names], check=True)
    pump(0.4)


def shot(name):
    path = os.path.join(out, name)
    subprocess.run(["import", "-window", "root", path], check=True)
    return path


def pixel(png, x, y):
    """The colour at x, y of a screenshot, as ImageMagick names it (srgb(255,255,0) or yellow)."""
    return subprocess.run(["convert", png, "-format", f"%[pixel:p{{{x},{y}}}]", "info:-"],
                          capture_output=True, text=True, check=True).stdout.strip()


def is_yellow(colour):
    return colour in ("yellow", "srgb(255,255,0)", "rgb(255,255,0)")


def find(node, role, name=None, depth=0):
    if depth > 8 or node is None:
        return None
    if node.getRoleName() == role and (name is None or node.name == name):
        return node
    if node.getRoleName() == "table":
        return None
    for child in node:
        found = find(child, role, name, depth + 1)
        if found:
            return found
    return None


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def start(folder):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program, folder], env=env, cwd=work)

    def app():
        for a in pyatspi.Registry.getDesktop(0):
            if a and a.get_process_id() == process.pid:
                return a
        return None
    return process, wait_for(app)


def activate(process):
    def window():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                "--name", "^Tandrel$"], capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    wid = wait_for(window, 10)
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=False, stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=False)
    # Tall enough that every row shows.
    subprocess.run(["xdotool", "windowsize", "--sync", wid, "640", "420"], check=False)
    pump(0.5)


def status_of(app):
    return text_of(find(app, "text", "Status"))


def rows_of(app):
    """name: (version, old version, description) of every row of the grid."""
    grid = find(app, "table", "Versions").queryTable()
    return {grid.getAccessibleAt(r, 0).name: (grid.getAccessibleAt(r, 1).name,
                                              grid.getAccessibleAt(r, 2).name,
                                              grid.getAccessibleAt(r, 1).description)
            for r in range(grid.nRows)}


def tooltip_over(app, name):
    """The tooltip shown with the pointer over the name cell of row name."""
    grid = find(app, "table", "Versions").queryTable()
    row = next(r for r in range(grid.nRows) if grid.getAccessibleAt(r, 0).name == name)
    x, y, w, h = grid.getAccessibleAt(row, 0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2)], check=True)
    pump(0.2)
    subprocess.run(["xdotool", "mousemove_relative", "1", "0"], check=True)

    def shown():
        for window in app:
            found = find(window, "tool tip") or (window.getRoleName() == "tool tip" and window)
            if found and found.getState().contains(pyatspi.STATE_SHOWING):
                return found.name
        return None
    tip = wait_for(shown, 5)
    return tip, (x + w - 3, y + h // 2)


def open_baseline(process, app, path):
    """Ctrl+O, the path typed into the real open dialog, Return."""
    activate(process)
    key("ctrl+o")
    dialog = wait_for(lambda: find(pyatspi.Registry.getDesktop(0), "dialog") or find(app, "dialog"), 5)
    check("Ctrl+O opens the open dialog", dialog is not None)
    pump(1)
    subprocess.run(["xdotool", "type", "--delay", "20", path], check=True)
    key("Return")


def make_module(path, machine, version, stamp):
    subprocess.run([os.path.join(bin_dir, "tandrel-make-samples"), "--pe", path, machine, version, str(stamp)],
                   check=True)


# The folder the baseline is made of: the samples, a 64-bit kernel32.dll and user32.dll, and
# every file's date in the past, so that a copy made today shows other dates.
golden = os.path.join(work, "golden")
shutil.copytree(os.path.join(work, "samples"), golden)
make_module(os.path.join(golden, "kernel32.dll"), "amd64", "10.0.19041.1", 1)
make_module(os.path.join(golden, "user32.dll"), "amd64", "10.0.19041.1", 1)
past = time.mktime((2001, 1, 1, 12, 0, 0, 0, 0, -1))
for name in os.listdir(golden):
    os.utime(os.path.join(golden, name), (past, past))
baseline = os.path.join(work, "base.json")
subprocess.run([os.path.join(bin_dir, "tandrel-cli"), "scan", "--json", "--hash", "-o", baseline, golden], check=True)

# (a) and (b): the 32-bit build swapped in, a rebuild of the same version, dates kept.
swapped = os.path.join(work, "swapped")
shutil.copytree(golden, swapped)
make_module(os.path.join(swapped, "kernel32.dll"), "i386", "10.0.19041.1", 1)
make_module(os.path.join(swapped, "user32.dll"), "amd64", "10.0.19041.1", 2)
for name in ("kernel32.dll", "user32.dll"):
    os.utime(os.path.join(swapped, name), (past, past))
# (c): copied without the dates.
dateless = os.path.join(work, "dateless")
os.makedirs(dateless)
for name in os.listdir(golden):
    shutil.copyfile(os.path.join(golden, name), os.path.join(dateless, name))

process, app = start(swapped)
check("the window is on the bus", app is not None)
if app is None:
    sys.exit(1)
check("the swapped folder is scanned", wait_for(lambda: status_of(app) == " Processed all files"), status_of(app))
open_baseline(process, app, baseline)
check("the swapped folder compares with two differences",
      wait_for(lambda: status_of(app) == " 2 differences"), status_of(app))
rows = rows_of(app)
print("     rows:", {n: r for n, r in rows.items() if n})
check("the 32-bit build says its machine", rows.get("kernel32.dll", ("",) * 3)[2] == "Differs: machine i386, was AMD64",
      str(rows.get("kernel32.dll")))
check("the rebuild says its content", rows.get("user32.dll", ("",) * 3)[2] == "Differs: same version, other content",
      str(rows.get("user32.dll")))
others = {n: r[2] for n, r in rows.items() if n not in ("kernel32.dll", "user32.dll") and r[2]}
check("no other row differs", not others, str(others))
screen = shot("baseline-swapped.png")
tip, inside = tooltip_over(app, "kernel32.dll")
check("the 32-bit build's tooltip says its machine", tip == "Differs: machine i386, was AMD64", str(tip))
shot("baseline-swapped-tooltip.png")
check("the 32-bit build's row is yellow", is_yellow(pixel(screen, *inside)), pixel(screen, *inside))
_, inside = tooltip_over(app, "user32.dll")
check("the rebuild's row is yellow", is_yellow(pixel(screen, *inside)), pixel(screen, *inside))
_, inside = tooltip_over(app, "setup.exe")
check("an unchanged row is not yellow", not is_yellow(pixel(screen, *inside)), pixel(screen, *inside))
subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)


def top_row():
    grid = find(app, "table", "Versions").queryTable()
    return next(grid.getAccessibleAt(r, 0).name for r in range(grid.nRows)
                if grid.getAccessibleAt(r, 0).getState().contains(pyatspi.STATE_SHOWING))


stops = []
for _ in range(3):
    key("F3")
    stops.append(top_row())
check("F3 stops at the two rows, and then at none", stops == ["kernel32.dll", "user32.dll", "user32.dll"], str(stops))
key("shift+F3")
check("Shift+F3 goes back to the first", top_row() == "kernel32.dll", top_row())
key("ctrl+q")
process.wait(10)

process, app = start(dateless)
check("the dateless copy is scanned", wait_for(lambda: status_of(app) == " Processed all files"), status_of(app))
open_baseline(process, app, baseline)
check("the dateless copy compares clean", wait_for(lambda: status_of(app) == " No differences"), status_of(app))
rows = rows_of(app)
readme = rows.get("readme.dll", ("",) * 3)
print("     readme.dll:", readme)
check("its module without a version shows another date, and does not differ",
      readme[0] != readme[1] and readme[2] == "", str(readme))
shot("baseline-dateless.png")
key("ctrl+q")
process.wait(10)

print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
