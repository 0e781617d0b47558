#!/usr/bin/python3
"""Journey tests: the built desktop program driven as a user drives it.

    journey.py <path to klq-se> <journey> [<folder for screenshots>]

Each run starts its own X server (Xvfb, a free display chosen by the server itself), a
window manager (openbox) and a session bus, makes a fresh HOME with its own XDG folders
and a copy of the program folder, starts the program and drives it with xdotool: keys in
the editor and in the dialogs, mouse clicks on menus and buttons. Where a control must be
found on the screen or a text read from it, the program's accessibility tree (AT-SPI)
gives its place and its text. A journey is judged by what lands on disk: the files the
user saved and the settings file. Every wait is a bounded wait for a condition.

On a failure the journey's last screenshot is kept in the screenshot folder (default: the
current folder) as journey-<name>.png.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SETTINGS_KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\Oakrest\Vaelcrown III\3.5\KLQ Script Editor\v01\Settings"
MAIN_TITLE = re.compile(r"^KLQ Script Editor v\.")
QUESTION_CHANGED = "The current document has changed. Do you want to save the document?"
WAIT = 20.0  # seconds: the longest any single step may take on a slow, busy machine


class JourneyFailed(Exception):
    pass


def wait_for(what, condition, timeout=WAIT, interval=0.05):
    """Polls condition() until it returns a true value, which is returned."""
    start = time.monotonic()
    end = start + timeout
    while True:
        value = condition()
        if value:
            if os.environ.get("KLQ_JOURNEY_TRACE"):
                print(f"  {time.monotonic() - start:5.2f} s  {what}")
            return value
        if time.monotonic() > end:
            raise JourneyFailed(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


# KLQ_JOURNEY_GO_ON=1: a failed check is reported and the journey goes on, to see every
# fault of a journey in one run (a wait that times out still ends it).
GO_ON = bool(os.environ.get("KLQ_JOURNEY_GO_ON"))
failed_checks = []


def eventually(condition, timeout=WAIT):
    """Whether condition() comes true within the timeout (for a check, not a step)."""
    try:
        return wait_for("", condition, timeout)
    except JourneyFailed:
        return False


def check(condition, text):
    if condition:
        return
    if not GO_ON:
        raise JourneyFailed(text)
    print(f"  check failed: {text}")
    failed_checks.append(text)


# ------------------------------------------------------------------------------------
# X: keys, mouse, windows (xdotool)
# ------------------------------------------------------------------------------------

def xdo(*args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else ""


def key(*keys):
    xdo("key", "--delay", "40", *keys)


def type_text(text):
    # One call per line: Return is a key of its own, so a line break is never lost.
    for i, line in enumerate(text.split("\n")):
        if i:
            key("Return")
        if line:
            xdo("type", "--delay", "25", "--", line)


def click(x, y, count=1):
    xdo("mousemove", "--sync", str(x), str(y))
    xdo("click", "--repeat", str(count), "--delay", "80", "1")


def active_window_title():
    return xdo("getactivewindow", "getwindowname")


def wait_active(title, timeout=WAIT):
    """Waits until the window with the keyboard focus has this title (text or pattern)."""
    def matches():
        name = active_window_title()
        return (title.search(name) if isinstance(title, re.Pattern) else name == title) and name
    return wait_for(f"the active window '{title if isinstance(title, str) else title.pattern}'"
                    f" (active: '{active_window_title()}')", matches, timeout)


# ------------------------------------------------------------------------------------
# Accessibility tree (AT-SPI): where a control is, what a label says
# ------------------------------------------------------------------------------------

import gi  # noqa: E402  (Debian's python3-gi)

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def program_node():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == "klq-se":
            app.clear_cache()
            return app
    return None


def nodes(root=None, max_children=60):
    """Every control on screen under root, depth first. Hidden controls (and all they
    hold: the pages behind other tabs, closed menus) and long lists are not entered."""
    root = root or program_node()
    if root is None:
        return
    stack = [root]
    while stack:
        node = stack.pop()
        if node is not root and not showing(node):
            continue
        try:
            count = node.get_child_count()
        except Exception:  # a control that went away while we walked
            continue
        yield node
        if count > max_children and node is not root:
            continue
        for i in reversed(range(count)):
            try:
                child = node.get_child_at_index(i)
            except Exception:
                child = None
            if child is not None:
                stack.append(child)


def role_and_name(node):
    try:
        return node.get_role_name(), node.get_name() or ""
    except Exception:
        return "", ""


def showing(node):
    try:
        states = node.get_state_set()
        return states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)
    except Exception:
        return False


def extents(node):
    try:
        e = node.get_extents(Atspi.CoordType.SCREEN)
        return e.x, e.y, e.width, e.height
    except Exception:
        return 0, 0, 0, 0


def find(role, name, root=None, max_children=60):
    """The first control on screen with this role and name (text or pattern), or None."""
    for node in nodes(root, max_children):
        r, n = role_and_name(node)
        if role is not None and r != role:
            continue
        if name.search(n) if isinstance(name, re.Pattern) else n == name:
            x, y, w, h = extents(node)
            if w > 0 and h > 0:
                return node
    return None


def wait_control(role, name, root=None, max_children=60, timeout=WAIT):
    label = name.pattern if isinstance(name, re.Pattern) else name
    return wait_for(f"the {role} '{label}' on screen",
                    lambda: find(role, name, root, max_children), timeout)


def click_node(node, count=1):
    x, y, w, h = extents(node)
    click(x + w // 2, y + h // 2, count)
    return node


def click_control(role, name, count=1, root=None, max_children=60):
    return click_node(wait_control(role, name, root, max_children), count)


def node_text(node):
    """The text of a text box; a label's text is its name."""
    try:
        return Atspi.Text.get_text(node, 0, -1)
    except Exception:
        return role_and_name(node)[1]


def choose_menu(*path):
    """Clicks a menu bar entry, then each item of the path in the menus it opens."""
    click_control("menu item", path[0])
    for item in path[1:]:
        node = wait_control("menu item", item)
        x, y, w, h = extents(node)
        xdo("mousemove", "--sync", str(x + w // 2), str(y + h // 2))
        if item is not path[-1]:
            continue  # a submenu opens on hover
        xdo("click", "1")


# ------------------------------------------------------------------------------------
# Files
# ------------------------------------------------------------------------------------

def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def file_lines(path):
    """The file's lines as the program reads them (a line ends at CR, LF or CR LF),
    without the one trailing space of the KLQ file form."""
    text = read_bytes(path).decode("cp1252")
    lines = re.split(r"\r\n|\r|\n", text)
    if lines and lines[-1] == "":
        lines.pop()
    return [l[:-1] if l.endswith(" ") else l for l in lines]


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("cp1252"))


def registry_values(store):
    """The settings file's values as name -> text (the key paths are not told apart)."""
    values = {}
    for line in read_bytes(store).decode("utf-8", "replace").splitlines():
        m = re.match(r'^"([^"]+)"=(.*)$', line.strip())
        if m:
            values[m.group(1)] = m.group(2)
    return values


# ------------------------------------------------------------------------------------
# One journey's world: HOME, XDG folders, program folder, the running program
# ------------------------------------------------------------------------------------

def link_or_copy(source, target):
    # The executables are linked (large, and never written); the data files are copied,
    # so nothing the journey does reaches the build's own program folder.
    if os.path.getsize(source) > 1 << 20:
        try:
            os.link(source, target)
            return
        except OSError:
            pass
    shutil.copy2(source, target)


class World:
    def __init__(self, exe, work, shots):
        self.work = work
        self.shots = shots
        self.home = os.path.join(work, "home")
        self.config = os.path.join(self.home, ".config")
        self.data = os.path.join(self.home, ".local", "share")
        self.store = os.path.join(self.config, "klq-se", "registry.reg")
        for d in (self.config, self.data, os.path.join(self.home, ".cache"),
                  os.path.join(self.home, ".local", "state"), os.path.join(work, "runtime")):
            os.makedirs(d, exist_ok=True)
        os.chmod(os.path.join(work, "runtime"), 0o700)
        # The program writes into its own folder when it may (bookmarks, insert list):
        # each journey gets a copy.
        source = os.path.dirname(os.path.realpath(exe))
        self.program_dir = os.path.join(work, "program")
        shutil.copytree(source, self.program_dir, symlinks=True, copy_function=link_or_copy)
        self.exe = os.path.join(self.program_dir, os.path.basename(exe))
        self.env = dict(os.environ)
        self.env.update(HOME=self.home, XDG_CONFIG_HOME=self.config, XDG_DATA_HOME=self.data,
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        XDG_STATE_HOME=os.path.join(self.home, ".local", "state"),
                        XDG_RUNTIME_DIR=os.path.join(work, "runtime"),
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                        LANG="C.UTF-8", LC_ALL="C.UTF-8")
        for name in ("QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE"):
            self.env.pop(name, None)
        self.proc = None
        self.log = os.path.join(work, "program.log")
        self.step = 0

    def settings(self, **values):
        """Writes a settings file with these values in the editor's settings key."""
        lines = ["Windows Registry Editor Version 5.00", "", f"[{SETTINGS_KEY}]"]
        for name, value in values.items():
            if isinstance(value, bool):
                value = int(value)
            if isinstance(value, int):
                lines.append(f'"{name}"=dword:{value:08x}')
            else:
                escaped = value.replace("\\", "\\\\").replace('"', '\\"')
                lines.append(f'"{name}"="{escaped}"')
        os.makedirs(os.path.dirname(self.store), exist_ok=True)
        with open(self.store, "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("utf-8"))

    def start(self, *args):
        """Starts the program with these arguments (see wait_main_window)."""
        if self.proc is not None:
            raise JourneyFailed("the program is already running")
        with open(self.log, "ab") as log:
            self.proc = subprocess.Popen([self.exe, *args], env=self.env, cwd=self.home,
                                         stdout=log, stderr=subprocess.STDOUT)

    def wait_main_window(self):
        wait_active(MAIN_TITLE)
        wait_for("the program in the accessibility tree", program_node)

    def status_path(self):
        """The status bar's document panel: the path of the open document."""
        node = find("label", re.compile(r"^(/|Untitled$|Saving$)"))
        return role_and_name(node)[1] if node else ""

    def wait_document(self, path):
        wait_for(f"the status bar to show the document {path}", lambda: self.status_path() == path)

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        """Asks the program to end (as a logout does) and waits for it; returns the exit code."""
        if self.proc is None:
            raise JourneyFailed("the program is not running")
        self.proc.send_signal(signal.SIGTERM)
        try:
            rc = self.proc.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.shot("not-ended")
            self.proc.kill()
            self.proc.wait()
            raise JourneyFailed("the program did not end within 20 s of SIGTERM")
        self.proc = None
        return rc

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait()
        self.proc = None

    def shot(self, label, always=False):
        """A screenshot into the work folder (kept with KLQ_JOURNEY_KEEP=1)."""
        if not always and not os.environ.get("KLQ_JOURNEY_KEEP"):
            return None
        self.step += 1
        path = os.path.join(self.work, f"{self.step:02d}-{label}.png")
        subprocess.run(["import", "-window", "root", path], capture_output=True)
        return path


# ------------------------------------------------------------------------------------
# The journeys
# ------------------------------------------------------------------------------------

def new_script_path(world, name, text):
    path = os.path.join(world.home, "scripts", name)
    write_text(path, text)
    return path


def undo_enabled():
    node = find("push button", re.compile(r"^Undo\b"))
    if node is None:
        return None
    return node.get_state_set().contains(Atspi.StateType.ENABLED)


def wait_typed():
    """Waits until the editor has taken the keys typed (it has an action to undo)."""
    wait_for("the typed keys to reach the script", lambda: undo_enabled() is True)


def file_stamp(path):
    try:
        st = os.stat(path)
        return st.st_ino, st.st_mtime_ns, st.st_size
    except OSError:
        return None


def quick_save(world, path):
    """Ctrl+S, then wait until the file has been written and the save has ended (a save
    clears the undo history)."""
    wait_typed()
    before = file_stamp(path)
    key("ctrl+s")
    wait_for(f"Ctrl+S to write {os.path.basename(path)}", lambda: file_stamp(path) != before)
    wait_for("the end of the save", lambda: undo_enabled() is False)
    world.wait_document(path)


def journey_script_typing(world):
    """Write a script, save, keep typing, save again, reopen: every character lands where
    it was typed, also after a save that inserted a header line above the caret."""
    world.settings(StartNum=4)
    path = new_script_path(world, "gold.klq", "XJQE\n!?FU1;")
    world.start(path)
    world.wait_main_window()
    world.wait_document(path)

    key("ctrl+End")
    type_text("\n!!IF:M^More gold for you^;")
    # The first save turns the text into the file form and inserts the "AUTO_PoweredBy"
    # line under the begin word: every line below moves one line down. (With the caret on
    # the last line an empty line is added first, so that the caret can move down.)
    quick_save(world, path)
    first = file_lines(path)
    check(len(first) == 5 and first[0] == "XJQE" and first[1].startswith("AUTO_PoweredBy=") and
          first[2:] == ["!?FU1;", "!!IF:M^More gold for you^;", ""],
          f"the first save wrote {first}")
    header = first[:3]

    type_text("Z")
    quick_save(world, path)
    lines = file_lines(path)
    check(lines == header + ["!!IF:M^More gold for you^;Z", ""],
          "a 'Z' typed at the end of a line after Ctrl+S did not land there; "
          f"the file holds {lines}")

    # Keys with Ctrl or Alt held are commands, never text: none of them may type its
    # character (these are the language's own command characters).
    type_text("\n!!VRv1:S5;")
    key("ctrl+semicolon", "ctrl+period", "ctrl+comma", "ctrl+apostrophe", "ctrl+equal",
        "ctrl+plus", "ctrl+shift+1", "ctrl+shift+3", "ctrl+shift+5", "ctrl+alt+1")
    quick_save(world, path)
    lines = file_lines(path)
    check(lines == header + ["!!IF:M^More gold for you^;Z", "!!VRv1:S5;", ""],
          f"keys held with Ctrl or Alt typed text: the file holds {lines}")
    rc = world.stop()
    check(rc == 0, f"the program ended with exit code {rc}")

    world.start(path)
    world.wait_main_window()
    world.wait_document(path)
    # The file form's empty last line comes back as one space: type over it.
    key("ctrl+End", "shift+Home")
    type_text("!!VRv2:S7;")
    quick_save(world, path)
    lines = file_lines(path)
    check(lines == header + ["!!IF:M^More gold for you^;Z", "!!VRv1:S5;", "!!VRv2:S7;"],
          f"after reopening and typing at the end the file holds {lines}")
    raw = read_bytes(path)
    check(raw.endswith(b"!!VRv2:S7; \r") and b"\r\n" not in raw,
          f"the file is not in the KLQ file form: {raw[-40:]!r}")
    rc = world.stop()
    check(rc == 0, f"the program ended with exit code {rc}")


def replace_all(world, search, replacement, count):
    """A replace run from the search dialog: the first occurrence is offered, "Yes to
    all" replaces the rest, and the count is confirmed."""
    key("F4")
    wait_active("Replace...")
    type_text(search)
    key("Tab")
    type_text(replacement)
    key("Return")
    wait_active("Confirm replace")
    question = f'Replace this occurence of "{search}"?'
    wait_for(f"the question '{question}'", lambda: find("label", question))
    world.shot("confirm")
    click_control("push button", "Yes to all")
    wait_active("Replace...")
    wait_control("label", f"{count} replacements are made.")
    world.shot("replaced")
    key("Return")
    wait_active(MAIN_TITLE)


def journey_replace_yes_to_all(world):
    """Replace with confirmation, answer "Yes to all", then type: the typed character
    goes after the last replacement and nothing else of the script changes. A second
    run searches the text as typed, not a longer one from the history."""
    world.settings(StartNum=4)
    path = new_script_path(world, "gold.klq",
                           "XJQE\n!!IF:M^gold^;\n!!IF:M^go and gold^;\n!!IF:M^no more gold here^;")
    world.start(path)
    world.wait_main_window()
    world.wait_document(path)
    key("ctrl+Home")

    replace_all(world, "gold", "silver", 3)
    type_text("Q")
    quick_save(world, path)
    lines = file_lines(path)
    # (The save's new header line adds an empty last line: the caret was on the last line.)
    check(lines[2:] == ["!!IF:M^silver^;", "!!IF:M^go and silver^;",
                        "!!IF:M^no more silverQ here^;", ""] and lines[0] == "XJQE" and
          lines[1].startswith("AUTO_PoweredBy="),
          "after \"Yes to all\" a typed 'Q' did not land after the last replacement; "
          f"the file holds {lines}")

    # "go" begins "gold", the text searched last: the search is for "go" as typed.
    key("ctrl+Home")
    replace_all(world, "go", "went", 1)
    quick_save(world, path)
    lines = file_lines(path)
    check(lines[2:] == ["!!IF:M^silver^;", "!!IF:M^went and silver^;",
                        "!!IF:M^no more silverQ here^;", ""],
          f"after replacing \"go\" by \"went\" the file holds {lines}")
    rc = world.stop()
    check(rc == 0, f"the program ended with exit code {rc}")


def library_item_fields(path):
    """A library file's values by key (first line of each key wins), not decoded."""
    fields = {}
    for line in re.split(r"\r\n|\r|\n", read_bytes(path).decode("cp1252")):
        if "=" in line:
            k, v = line.split("=", 1)
            fields.setdefault(k.lower(), v)
    return fields


def library_list():
    """The Library tab's list, once the tab is in front (Ctrl+L)."""
    key("ctrl+l")
    return wait_control("list", "Your Library")


def browser():
    """The library browser's window."""
    return wait_control(None, "Library Browser", max_children=0)


def browser_text(name):
    return node_text(wait_control("text", name, root=browser()))


def browse_item(shown_name, path):
    """Selects an item in the Library tab and shows it in the library browser."""
    click_control("list item", shown_name, root=library_list(), max_children=1000)
    click_control(None, "Browse mode")
    wait_for(f"the library browser to show {path}",
             lambda: browser_text("Path to library") == path)


def browser_click(role, name):
    click_control(role, name, root=browser())


def close_browser():
    key("Escape")
    wait_for("the library browser to close",
             lambda: find(None, "Library Browser", max_children=0) is None)


def journey_library_item(world):
    """A library item written in the editor and saved, browsed, edited in the browser
    and saved there, edited in the editor and saved again: title, description and script
    survive every save. A library file without a "Script" line keeps its script when the
    browser saves it."""
    library = os.path.join(world.home, "Library")
    plain = os.path.join(library, "Plain.KLQL")
    write_text(plain, "XJQE\n!!IF:M^Plain script^;\n")
    world.settings(StartNum=4, PathToLibrary=library, LastWorkDir=library + "/")
    world.start()
    world.wait_main_window()

    # Written in the editor, saved through the save dialog.
    choose_menu("File", "New", "New library item")
    title = wait_control("text", "Title")
    wait_for("the new item's title", lambda: node_text(title) == "Library1")
    click_node(title)
    key("ctrl+a")
    type_text("Gold for all")
    click_control("text", "Description")
    type_text("Gives gold\nevery day")
    click_control("filler", "Script")
    type_text("XJQE\n!!OW:R-1/6/+1000;")
    choose_menu("File", "Save...")
    wait_active("Save KLQ Scripts Library")
    world.shot("save-dialog")
    item = os.path.join(library, "gold.klql")
    key("ctrl+a")
    type_text(item)
    key("Return")
    wait_for("the item's file", lambda: "Script=" in read_bytes(item).decode("cp1252"))
    wait_active(MAIN_TITLE)
    fields = library_item_fields(item)
    check(fields == {"title": "Gold for all", "description": r"Gives gold\\every day",
                     "script": r"XJQE\\!!OW:R-1/6/+1000;"},
          f"the saved item holds {fields}")

    # Browsed and edited in the browser.
    key("ctrl+alt+l")
    browse_item("Gold for all", item)
    world.shot("browser")
    check(browser_text("Script") == "XJQE\n!!OW:R-1/6/+1000;",
          f"the browser shows the script {browser_text('Script')!r}")
    browser_click(None, "Edit mode ON/OFF")
    browser_click("text", "Description")
    key("ctrl+End")
    type_text(" and night")
    browser_click("push button", "Save")
    wait_for("the browser's save", lambda: "night" in read_bytes(item).decode("cp1252"))
    fields = library_item_fields(item)
    check(fields == {"title": "Gold for all", "description": r"Gives gold\\every day and night",
                     "script": r"XJQE\\!!OW:R-1/6/+1000;"},
          f"after the browser's save the item holds {fields}")

    # Back in the editor, which shows the item as the browser saved it: the title edited
    # and saved again with Ctrl+S.
    close_browser()
    title = wait_control("text", "Title")
    click_node(title)
    wait_active(MAIN_TITLE)
    world.wait_document(item)
    description = wait_control("text", "Description")
    check(eventually(lambda: node_text(description) == "Gives gold\nevery day and night"),
          "the editor, activated again, does not show the item as the browser saved it; it "
          f"shows the description {node_text(description)!r}")
    click_node(title)
    key("End")
    type_text(" days")
    wait_for("the typed title", lambda: node_text(title) == "Gold for all days")
    before = file_stamp(item)
    key("ctrl+s")
    wait_for("Ctrl+S to write the item", lambda: file_stamp(item) != before)
    fields = library_item_fields(item)
    check(fields == {"title": "Gold for all days", "description": r"Gives gold\\every day and night",
                     "script": r"XJQE\\!!OW:R-1/6/+1000;"},
          f"after the editor's second save the item holds {fields}")
    saved = fields

    # A file without a "Script" line: the browser shows its text as the script, and its
    # save keeps it.
    browse_item("Plain.KLQL", plain)
    shown = browser_text("Script")
    check(shown.rstrip("\n") == "XJQE\n!!IF:M^Plain script^;",
          f"the browser shows the script of a file without a \"Script\" line as {shown!r}")
    browser_click(None, "Edit mode ON/OFF")
    browser_click("text", "Description")
    type_text("Plain")
    before = file_stamp(plain)
    browser_click("push button", "Save")
    wait_for("the browser's save", lambda: file_stamp(plain) != before)
    fields = library_item_fields(plain)
    check(fields.get("description") == "Plain" and
          fields.get("script", "").startswith(r"XJQE\\!!IF:M^Plain script^;"),
          f"the browser's save of a file without a \"Script\" line wrote {fields}")
    close_browser()

    # An edit of the description alone is a change: a new script asks first.
    click_control("text", "Description")
    wait_active(MAIN_TITLE)
    key("ctrl+End")
    type_text(" and more")
    choose_menu("File", "New", "New script")
    asked = eventually(lambda: find("label", QUESTION_CHANGED))
    check(asked, "a new script after an edit of the item's description did not ask to save it")
    if asked:
        click_control("push button", "No")
    world.wait_document("Untitled")
    fields = library_item_fields(item)
    check(fields == saved, f"an edit left unsaved reached the file: it holds {fields}")
    rc = world.stop()
    check(rc == 0, f"the program ended with exit code {rc}")


def library_count():
    """The number in the Library tab's "Count:" heading."""
    page = library_list().get_parent()
    node = wait_control("label", re.compile(r"^Count: \d+$"), root=page)
    return int(role_and_name(node)[1].split()[1])


def journey_first_start_library(world):
    """A new user's first start: the first-run settings dialog, answered with Ok, then a
    library that lists the items shipped with the program; the same at the next start."""
    shipped = [f for f in os.listdir(os.path.join(world.program_dir, "Library"))
               if f.lower().endswith(".klql")]
    check(shipped, "the program folder has no library items")
    world.start()
    wait_active("Settings")
    world.shot("first-run-dialog")
    key("Return")
    world.wait_main_window()
    values = registry_values(world.store)
    check(values.get("StartNum") == "dword:00000001", f"StartNum after the first start: {values.get('StartNum')}")

    for start in ("first", "second"):
        count = library_count()
        world.shot(f"library-{start}-start")
        check(count == len(shipped),
              f"at the {start} start the Library tab shows \"Count: {count}\"; "
              f"the program ships {len(shipped)} items")
        rc = world.stop()
        check(rc == 0, f"the program ended with exit code {rc}")
        if start == "first":
            world.start()
            world.wait_main_window()


JOURNEYS = {
    "script_typing": journey_script_typing,
    "replace_yes_to_all": journey_replace_yes_to_all,
    "library_item": journey_library_item,
    "first_start_library": journey_first_start_library,
}


# ------------------------------------------------------------------------------------
# The X server, the window manager and the session bus around one journey
# ------------------------------------------------------------------------------------

def start_x_server():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as f:
        while not number.endswith(b"\n"):
            chunk = f.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        server.kill()
        raise JourneyFailed("Xvfb did not start")
    return server, ":" + number.decode().strip()


def inner(exe, name, shots):
    work = tempfile.mkdtemp(prefix=f"klq-journey-{name}-")
    world = World(exe, work, shots)
    wm_log = open(os.path.join(work, "openbox.log"), "wb")
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=world.env,
                          stdout=wm_log, stderr=subprocess.STDOUT)
    try:
        def wm_ready():
            if wm.poll() is not None:
                raise JourneyFailed(f"the window manager ended with exit code {wm.returncode}")
            return "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                 capture_output=True, text=True).stdout
        wait_for("the window manager", wm_ready)
        JOURNEYS[name](world)
        if failed_checks:
            raise JourneyFailed(f"{len(failed_checks)} checks failed")
        print(f"journey {name}: passed")
        return 0
    except Exception as e:  # JourneyFailed or a fault of the driver: both fail the test
        shot = world.shot("failure", always=True)
        kept = os.path.join(shots, f"journey-{name}.png")
        shutil.copy(shot, kept)
        print(f"journey {name}: FAILED: {e}")
        if not isinstance(e, JourneyFailed):
            traceback.print_exc(file=sys.stdout)
        print(f"journey {name}: screenshot {kept}")
        print("--- controls on screen ---")
        for node in nodes():
            role, label = role_and_name(node)
            if label:
                print(f"  {role} {label!r} {extents(node)}")
        print("--- window manager ---")
        print(read_bytes(os.path.join(work, "openbox.log")).decode("utf-8", "replace")[-2000:])
        if os.path.exists(world.log):
            print("--- program output ---")
            print(read_bytes(world.log).decode("utf-8", "replace")[-3000:])
        return 1
    finally:
        world.kill()
        wm.terminate()
        wm.wait()
        if os.environ.get("KLQ_JOURNEY_KEEP"):
            print(f"journey {name}: work folder kept: {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)


def main(argv):
    if len(argv) < 3 or argv[2] not in JOURNEYS:
        print(f"usage: {argv[0]} <klq-se> <{'|'.join(JOURNEYS)}> [<screenshot folder>]")
        return 2
    exe, name = os.path.abspath(argv[1]), argv[2]
    shots = os.path.abspath(argv[3]) if len(argv) > 3 else os.getcwd()
    if os.environ.get("KLQ_JOURNEY_INNER"):
        return inner(exe, name, shots)
    for tool in ("Xvfb", "openbox", "xdotool", "dbus-run-session", "import"):
        if not shutil.which(tool):
            print(f"journey: {tool} is not installed (scripts/setup installs it)")
            return 1
    server, display = start_x_server()
    try:
        env = dict(os.environ, DISPLAY=display, KLQ_JOURNEY_INNER="1")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        # A session bus of its own: the accessibility bus is started on it on demand. The
        # buses' chatter on stderr is shown only when the journey fails.
        run = subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(argv[0]),
                              exe, name, shots], env=env, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.stdout.flush()
            print(run.stderr[-4000:], file=sys.stderr)
        return run.returncode
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
