"""Drives Tandrel with real key events and reads it as a screen reader does (AT-SPI).

Started by ./run inside its own X server and D-Bus session: check.py WORK_DIR OUT_DIR.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

work, out = sys.argv[1], sys.argv[2]
program = os.path.join(work, "bin", "tandrel")
samples = os.path.join(work, "samples")
failures = []
events = []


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


def wait_for(condition, seconds=10):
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


def on_event(event):
    try:
        source = event.source
        events.append((event.type, source.getRoleName(), source.name, str(event.any_data), event.detail1))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(
    on_event, "object:text-changed:insert", "object:state-changed:focused", "focus:")


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "120", *names], check=True)
    pump(0.4)


def shot(name):
    path = os.path.join(out, name)
    subprocess.run(["import", "-window", "root", path], check=True)
    return path


def application(process):
    for app in pyatspi.Registry.getDesktop(0):
        if app and app.get_process_id() == process.pid:
            return app
    return None


def find(node, role, name=None, depth=0):
    """The first node of role (and name) under node; tables are not searched into."""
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


def start(*args):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program, *args], env=env, cwd=work)
    app = wait_for(lambda: application(process))
    return process, app


def activate(process):
    """Gives the main window the keyboard, as a click on it would."""
    def window():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                                "--name", "^Tandrel$"], capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    wid = wait_for(window, 10)
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=False, stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=False)
    pump(0.5)


def status_of(app):
    return text_of(find(app, "text", "Status"))


# 1. The folder on the command line is the one scanned first, and a recent folder.
process, app = start(samples)
check("the window is on the bus", app is not None)
if app is None:
    sys.exit(1)
done = wait_for(lambda: status_of(app) == " Processed all files")
check("the start folder is scanned", done, status_of(app))
history = find(app, "combo box", "Scan")
history_text = find(history, "text") if history else None
check("the start folder is the first recent folder",
      history_text is not None and text_of(history_text) == samples,
      text_of(history_text) if history_text else "no box named Scan")
table = find(app, "table", "Versions")
grid = table.queryTable()
names = [grid.getAccessibleAt(r, 0).name for r in range(grid.nRows)]
modules = [n for n in os.listdir(samples) if n.lower().rsplit(".", 1)[-1] in ("exe", "dll", "drv", "ocx", "vxd")]
check("the grid lists the sample folder", len(names) == len(modules), f"{names} {modules}")

# 2. Tab walks over named, visible stops only.
activate(process)
events.clear()
stops = []
for _ in range(7):
    key("Tab")
    focused = [e for e in events if e[0].startswith("object:state-changed:focused") and e[4] == 1]
    stops.append((focused[-1][1], focused[-1][2]) if focused else None)
    events.clear()
    if stops[-1] and stops[-1][1] == "Folders":
        shot("focus-folders.png")
    if stops[-1] and stops[-1][0] == "table":
        shot("focus-grid.png")
check("every Tab stop is announced with a name", all(s and s[1] for s in stops), str(stops))
# Each box goes by its own name; its text is its value.
order = [("combo box", "Drive"), ("combo box", "File types"), ("table", "Versions"),
         ("text", "Status"), ("combo box", "Scan"), ("list", "Folders")]
check("the Tab order runs round the six controls", stops[:6] == order, str(stops))

# 3. Ctrl+O with real keys: the list is compared, and the count reaches the reader.
equal_name = names[1]
equal_version = grid.getAccessibleAt(1, 1).name
list_path = os.path.join(work, "list.csv")
with open(list_path, "wb") as f:
    f.write(b"check\r\n")
    f.write(f"{names[0]},0.0.0.0\r\n".encode())
    f.write(f"{equal_name},{equal_version}\r\n".encode())
    f.write(b"ghost.dll,65535.65535.65535.65535\r\n")
events.clear()
key("ctrl+o")
dialog = wait_for(lambda: find(pyatspi.Registry.getDesktop(0), "dialog") or find(app, "dialog"), 5)
check("Ctrl+O opens the open dialog", dialog is not None)
pump(1)
subprocess.run(["xdotool", "type", "--delay", "20", list_path], check=True)
key("Return")
count = f" {len(names)} differences"
check("the compare ends with its count", wait_for(lambda: status_of(app) == count), status_of(app))
told = [e for e in events if e[0].startswith("object:text-changed:insert") and e[2] == "Status"]
# No completion list of the dialog's name box may stay open: it would take every key.
viewable = []
for wid in subprocess.run(["xdotool", "search", "--pid", str(process.pid)],
                          capture_output=True, text=True).stdout.split():
    info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
    if "IsViewable" in info:
        viewable.append(wid)
check("only the main window is left on the screen", len(viewable) == 1, str(viewable))
check("the count is sent to the reader from the status box", any(count.strip() in e[3] for e in told), str(told))
focused = [e for e in events if e[0].startswith("object:state-changed:focused") and e[4] == 1]
check("the focus goes to the status box with the count", focused and focused[-1][2] == "Status", str(focused[-3:]))
status_box = find(app, "text", "Status")
states = status_box.getState() if status_box else None
check("the status box is read-only, not editable",
      states is not None and states.contains(pyatspi.STATE_READ_ONLY) and not states.contains(pyatspi.STATE_EDITABLE))

# 4. Differing rows say how in words.
rows = grid.nRows
described = {grid.getAccessibleAt(r, 0).name: grid.getAccessibleAt(r, 1).description for r in range(rows)}
check("an equal row has no description", described.get(equal_name) == "", str(described))
check("a changed row says it differs", described.get(names[0]) == "Differs from the list", str(described))
check("a row only in the list says the folder lacks it",
      described.get("ghost.dll") == "Differs: missing from the folder", str(described))
check("a row only in the folder says the list lacks it",
      described.get(names[2]) == "Differs: missing from the list", str(described))

# 5. F3 and Shift+F3 scroll from one difference to the next.
def top_row():
    return next(r for r in range(rows)
                if grid.getAccessibleAt(r, 0).getState().contains(pyatspi.STATE_SHOWING))
before = top_row()
events.clear()
key("F3")
after_down = top_row()
key("shift+F3")
after_up = top_row()
check("F3 moves down to the next difference", after_down > before, f"{before} -> {after_down}")
check("Shift+F3 moves back up", after_up < after_down, f"{after_down} -> {after_up}")
# With the focus in the grid, the row reached becomes the current cell, which a reader hears.
table.queryComponent().grabFocus()
pump(0.3)
events.clear()
key("F3")
heard = [e for e in events if e[0].startswith("object:state-changed:focused") and e[4] == 1]
check("F3 makes the row reached the current one", heard and heard[-1][1] == "table cell", str(heard))
key("shift+F3")

# 6. A cut-off cell shows its whole text as a tooltip: the first sample's version is longer
# than its column.
cell = grid.getAccessibleAt(top_row(), 1)
cx, cy, cw, ch = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
subprocess.run(["xdotool", "mousemove", str(cx + cw // 2), str(cy + ch // 2)], check=True)
pump(0.2)
subprocess.run(["xdotool", "mousemove_relative", "1", "0"], check=True)


def tooltip():
    for window in app:
        found = find(window, "tool tip") or (window.getRoleName() == "tool tip" and window)
        if found and found.getState().contains(pyatspi.STATE_SHOWING):
            return found
    return None


tip = wait_for(tooltip, 5)
shot("tooltip.png")
# A differing row's tooltip says how under the text.
check("a cut-off version shows whole in a tooltip",
      tip is not None and tip.name.split("\n")[0] == cell.name, f"{tip.name if tip else 'no tooltip'} for {cell.name}")
subprocess.run(["xdotool", "mousemove", "0", "0"], check=True)

# 7. F1 does nothing; Ctrl+Q closes through the window's own close and writes the settings.
wait_for(lambda: tooltip() is None, 10)
windows = app.childCount
key("F1")
pump(1)
check("F1 opens nothing", app.childCount == windows, f"{windows} -> {app.childCount}")
key("ctrl+q")
try:
    code = process.wait(10)
except subprocess.TimeoutExpired:
    code = None
    process.kill()
check("Ctrl+Q ends the program", code == 0, str(code))
ini = os.path.join(work, "bin", "tandrel.INI")
settings = open(ini, encoding="latin-1").read() if os.path.exists(ini) else ""
check("Ctrl+Q writes the settings", "[Window]" in settings and samples in settings, settings)

# 8. Escape stops a running scan, from a real key.
big = os.path.join(work, "big")
os.makedirs(big)
for i in range(100000):
    open(os.path.join(big, f"m{i:05}.dll"), "wb").close()
# Escape from the window's first moments on: those that come before the scan do nothing.
presses = subprocess.Popen(["xdotool", "key", "--repeat", "800", "--delay", "10", "Escape"])
process, app = start(big)
stopped = wait_for(lambda: status_of(app) if status_of(app) in (" Scanning aborted", " Processed all files")
                   else None, 60)
presses.kill()
check("Escape aborts the scan", stopped == " Scanning aborted", str(stopped))
key("ctrl+q")
process.wait(10)

# 9. A start folder that cannot be entered is reported as a lost start folder is.
process, app = start(os.path.join(work, "missing"))
box = wait_for(lambda: find(app, "alert") or find(app, "dialog"), 10)
label_texts = []
if box:
    def labels(node, depth=0):
        if depth > 6:
            return
        if node.getRoleName() == "label":
            label_texts.append(node.name)
        for child in node:
            labels(child, depth + 1)
    labels(box)
check("a missing start folder is reported", "File not found." in label_texts, str(label_texts))
key("Return")
check("and the window opens all the same", wait_for(lambda: find(app, "table", "Versions"), 5) is not None)
process.kill()

print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
