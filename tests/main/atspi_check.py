# What a screen reader reads of Kelvaro through AT-SPI: names, roles and
# label links of the main window, the factor list's description after a
# factorisation (and the event that announces it), the maker window's links.
# Run by atspi.sh inside its own X server and D-Bus session, with Debian's
# python3 (pyatspi); Kelvaro is already running. Exit status 0 when every
# check holds.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = 0


def check(what, expected, actual):
    global failures
    if expected == actual:
        print(f"ok   - {what}")
    else:
        print(f"FAIL - {what}: expected {expected!r}, got {actual!r}")
        failures += 1


def child_named(get_parent, name, timeout):
    """The first child called name of what get_parent() gives, asked again
    every 0.1 s for up to timeout seconds."""
    end = time.time() + timeout
    while time.time() < end:
        parent = get_parent()
        for i in range(parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is not None and child.name == name:
                return child
        time.sleep(0.1)
    return None


def app_named(name, timeout=10.0):
    return child_named(lambda: pyatspi.Registry.getDesktop(0), name, timeout)


def nodes(root):
    out = [root]
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None:
            out.extend(nodes(child))
    return out


def frame_named(app, title, timeout=5.0):
    return child_named(lambda: app, title, timeout)


def relations(node):
    out = {}
    for r in node.getRelationSet():
        kind = r.getRelationType()
        out.setdefault(kind, []).extend(r.getTarget(i) for i in range(r.getNTargets()))
    return out


def unnamed(root):
    # Frames and panels only group; everything else must say what it is. A
    # notification says its message through its label, empty until the first.
    out = []
    for n in nodes(root)[1:]:
        if n.getRoleName() == "notification" or (n.parent and n.parent.getRoleName() == "notification"):
            continue
        if not n.name and n.getRoleName() not in ("frame", "panel", "filler", "menu bar"):
            out.append(n.getRoleName())
    return out


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=False, timeout=20)


app = app_named("Kelvaro")
if app is None:
    print("FAIL - no application named Kelvaro on the accessibility bus")
    sys.exit(1)
main = frame_named(app, "FATTORI PRIMI DI UN NUMERO")
if main is None:
    print("FAIL - the main window is not on the accessibility bus")
    sys.exit(1)

tree = nodes(main)
by_role = {}
for n in tree:
    by_role.setdefault(n.getRoleName(), []).append(n)

box = by_role.get("text", [None])[0]
factor_list = by_role.get("list", [None])[0]
check("the box's role and name", ("text", "Numero"), (box.getRoleName(), box.name) if box else None)
check("the list's role and name", ("list", "Fattori primi"), (factor_list.getRoleName(), factor_list.name) if factor_list else None)
check("push buttons by name", ["ESEGUI", "MEMORIZZA", "USCITA"], sorted(b.name for b in by_role.get("push button", [])))
check("menu items by name", ["Fine", "Su Kelvaro", "Su ZORMEL"], sorted(m.name for m in by_role.get("menu item", [])))
# The message label is empty until there is something to say.
check("every control of the main window has a name", ["status bar"], unnamed(main))

labels = {n.name: n for n in by_role.get("label", [])}
if box:
    labelled_by = [t.name for t in relations(box).get(pyatspi.RELATION_LABELLED_BY, [])]
    check("the box is labelled by \"Numero\"", ["Numero"], labelled_by)
for label, target in (("Numero", box), ("Fattori primi", factor_list)):
    node = labels.get(label)
    targets = relations(node).get(pyatspi.RELATION_LABEL_FOR, []) if node else []
    check(f"\"{label}\" is the label of its control", [(target.getRoleName(), target.name)] if target else None,
          [(t.getRoleName(), t.name) for t in targets])
check("the message label is a status", 1, len(by_role.get("status bar", [])))

# A factorisation typed as a user would: the list's description changes and
# the change is announced.
events = []
shown = []


def on_description(event):
    if event.source is not None and event.source.getRoleName() == "list":
        events.append(event.source.description)


def on_showing(event):
    # What a notification says as it shows: the text of its labels.
    source = event.source
    if event.detail1 and source is not None and source.getRoleName() == "notification":
        labels = [source.getChildAtIndex(i) for i in range(source.childCount)]
        for label in labels:
            label.clearCache()  # read while it was empty and hidden, not listened to since
        shown.append([label.name for label in labels])


def focus_main_window():
    # Without a window manager the focus does not come back by itself.
    wid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^FATTORI PRIMI DI UN NUMERO$"],
                         capture_output=True, text=True, timeout=20).stdout.split()
    if wid:
        xdotool("windowfocus", "--sync", wid[0])


def type_and_run():
    focus_main_window()
    xdotool("type", "--delay", "40", "360")
    xdotool("key", "Return")
    return False


def wait_for_event():
    if (events and shown) or time.time() > deadline:
        pyatspi.Registry.stop()
        return False
    return True


pyatspi.Registry.registerEventListener(on_description, "object:property-change:accessible-description")
pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
deadline = time.time() + 10
GLib.timeout_add(500, type_and_run)
GLib.timeout_add(100, wait_for_event)
pyatspi.Registry.start()
pyatspi.Registry.deregisterEventListener(on_description, "object:property-change:accessible-description")
pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")

spoken = "2 alla terza, 3 al quadrato, 5"
check("a description change announced for the list", True, len(events) >= 1)
check("the list's description after 360 and Enter", spoken, factor_list.description if factor_list else None)
# The focus stays in the box: the result is said by a notification in the status bar.
check("a notification shows the result once", [["360: " + spoken]], shown)
status = by_role.get("status bar", [None])[0]
notifications = [n for n in nodes(status) if n.getRoleName() == "notification"] if status else []
check("the notification lies in the status bar", 1, len(notifications))

# The maker window: its web and e-mail labels are links that say where they lead.
xdotool("key", "alt+z")
maker = frame_named(app, "Informazioni sul produttore del SoftWare")
check("the maker window appears", True, maker is not None)
if maker is not None:
    links = sorted((n.name, n.description) for n in nodes(maker) if n.getRoleName() == "link")
    check("two links", 2, len(links))
    for name, description in links:
        target = "mailto:" + name if "@" in name else name
        check(f"the link {name!r} says where it leads", target, description)
    check("every control of the maker window has a name", [], unnamed(maker))
    xdotool("key", "Return")  # "&OK" has the focus
    time.sleep(0.3)

focus_main_window()
xdotool("key", "alt+k")
about = frame_named(app, " Informazioni su Kelvaro")
check("the About window appears", True, about is not None)
if about is not None:
    check("every control of the About window has a name", [], unnamed(about))
    xdotool("key", "Escape")

sys.exit(1 if failures else 0)
