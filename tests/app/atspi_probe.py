#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of Sleevium, read over AT-SPI.

Run inside a D-Bus session of its own (dbus-run-session) on a private X display, with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1: atspi_probe.py PROGRAM REPORT TITLE. Starts the program,
finds its window by its title, reads the role, name, description, relations, actions and place
on the screen of every control of its window, presses each preview through its accessible
action, records the dialog that opens and cancels it through its Cancel button, then ends the
program with SIGTERM. Writes one JSON object to the report file (standard output is shared with
the accessibility bus's own daemons); progress goes to standard error. Every wait is bounded,
and the whole run ends after OVERALL_SECONDS whatever happens.
"""

import json
import signal
import subprocess
import sys
import time

import pyatspi

OVERALL_SECONDS = 100
WAIT_SECONDS = 30
POLL_SECONDS = 0.1
TITLE = None  # the window title, given on the command line
PREVIEWS = ["Cover 1 picture", "Cover 2 picture"]


class Failure(Exception):
    pass


def log(*parts):
    print("atspi_probe:", *parts, file=sys.stderr, flush=True)


def wait_for(what, look):
    """Polls look() until it returns something; Failure after WAIT_SECONDS."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        found = look()
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure("no " + what)
        time.sleep(POLL_SECONDS)


def find(accessible, accept):
    if accept(accessible):
        return accessible
    for child in accessible:
        if child is not None:
            found = find(child, accept)
            if found is not None:
                return found
    return None


def application_of(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def windows(app):
    # The library caches children and learns of new windows only through events, which
    # nobody dispatches here: ask the program again.
    app.clear_cache()
    return [w for w in app if w is not None]


def action_names(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(accessible, name):
    names = action_names(accessible)
    if name not in names:
        raise Failure("%r has no action %r (only %r)" % (accessible.name, name, names))
    accessible.queryAction().doAction(names.index(name))


def describe(accessible):
    relations = {}
    for relation in accessible.getRelationSet():
        targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
        relations[relation.getRelationType().value_nick] = [
            t.name for t in targets if t is not None
        ]
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
        "relations": relations,
        "actions": action_names(accessible),
        "x": extents.x,
        "y": extents.y,
        "width": extents.width,
        "height": extents.height,
    }


def controls(window):
    """Every accessible inside the window, without the items of the drop-downs' lists."""
    seen = []

    def walk(accessible):
        for child in accessible:
            if child is None:
                continue
            seen.append(describe(child))
            if child.getRoleName() != "combo box":
                walk(child)

    walk(window)
    return seen


def press_preview(app, name):
    preview = find(app, lambda a: a.getRoleName() == "image" and a.name == name)
    if preview is None:
        raise Failure("no preview named %r" % name)
    log("pressing", name)
    do_action(preview, "Press")
    dialogs = wait_for(
        "dialog after pressing " + name,
        lambda: [w for w in windows(app) if w.getRoleName() in ("dialog", "file chooser")],
    )
    dialog = dialogs[0]
    seen = {"preview": name, "dialog": dialog.name, "role": dialog.getRoleName()}
    cancel = find(dialog, lambda a: a.getRoleName() == "push button" and a.name == "Cancel")
    if cancel is None:
        raise Failure("the dialog has no Cancel button")
    do_action(cancel, "Press")
    wait_for("close of the dialog", lambda: len(windows(app)) == 1)
    seen["closed"] = True
    return seen


def run(program):
    report = {}
    process = subprocess.Popen([program])
    try:
        app = wait_for("program on the accessibility bus", lambda: application_of(process.pid))
        window = wait_for(
            "main window",
            lambda: [w for w in windows(app) if w.getRoleName() == "frame" and w.name == TITLE],
        )[0]
        # The window's controls exist once the drop-downs are filled.
        wait_for(
            "filled drop-downs",
            lambda: find(window, lambda a: a.getRoleName() == "combo box" and a.name),
        )
        report["window"] = describe(window)
        report["controls"] = controls(window)
        report["presses"] = [press_preview(app, name) for name in PREVIEWS]
        process.send_signal(signal.SIGTERM)
        report["exitCode"] = process.wait(WAIT_SECONDS)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    return report


def main():
    global TITLE
    if len(sys.argv) != 4:
        print("usage: atspi_probe.py PROGRAM REPORT TITLE", file=sys.stderr)
        return 2
    TITLE = sys.argv[3]

    def give_up(signum, frame):
        raise Failure("gave up after %d seconds" % OVERALL_SECONDS)

    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(OVERALL_SECONDS)
    code = 0
    try:
        report = run(sys.argv[1])
    except Failure as failure:
        log("failed:", failure)
        report = {"error": str(failure)}
        code = 1
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        json.dump(report, out)
    return code


if __name__ == "__main__":
    sys.exit(main())
