#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader sees of Sleevium and does with it, over AT-SPI.

Run inside a D-Bus session of its own (dbus-run-session) on a private X display, with
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1: atspi_probe.py SCENARIO PROGRAM REPORT TITLE. Starts the
program, finds its window by its title and plays one scenario:

controls  reads the role, name, description, states, relations, actions and place on the
          screen of every control of the window, presses each preview through its accessible
          action, records the dialog that opens and cancels it through its Cancel button, then
          ends the program with SIGTERM;
menu      chooses "Reset to Defaults" in the menu, answers its question Yes and its notice OK,
          which ends the program; then starts it again and chooses "Exit";
print     presses "Print Cover 1", records the printer dialog that opens and cancels it, then
          ends the program with SIGTERM;
chooser   presses cover 1's preview and records the file chooser that opens, in whichever
          toolkit of the program's process shows it (the desktop's own chooser is GTK's),
          cancels it, opens it again and ends the program with SIGTERM while it is open.

Every call of an action is recorded with whether it returned (a call the program answers only
once a dialog is closed times out). Writes one JSON object to the report file (standard output
is shared with the accessibility bus's own daemons); progress goes to standard error. Every
wait is bounded, and the whole run ends after OVERALL_SECONDS whatever happens.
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


def applications_of(pid):
    return [
        app
        for app in pyatspi.Registry.getDesktop(0)
        if app is not None and app.get_process_id() == pid
    ]


def application_of(pid):
    """The program's own accessible application: Qt's (GTK has one of its own for its
    dialogs in the same process)."""
    for app in applications_of(pid):
        if app.get_toolkit_name() == "Qt":
            return app
    return None


def find_all(accessible, accept):
    found = [accessible] if accept(accessible) else []
    for child in accessible:
        if child is not None:
            found += find_all(child, accept)
    return found


def has_state(accessible, state):
    return accessible.getState().contains(state)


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


def do_action(accessible, *names):
    """Calls the first of the named actions the accessible has: whether the call returned,
    and what it answered or why not."""
    offered = action_names(accessible)
    name = next((n for n in names if n in offered), None)
    if name is None:
        raise Failure("%r has no action %r (only %r)" % (accessible.name, names, offered))
    try:
        answer = accessible.queryAction().doAction(offered.index(name))
    except Exception as error:  # a call that timed out, say
        return {"action": name, "returned": False, "error": str(error)}
    return {"action": name, "returned": True, "answer": bool(answer)}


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
        "visible": has_state(accessible, pyatspi.STATE_VISIBLE),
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


def main_window(process):
    """The program's application and its main window, once its controls are there."""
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
    return app, window


def texts(box):
    """What a message box says: its own name and description and those of its labels."""
    said = [box.name, box.description]
    said += [label.name for label in find_all(box, lambda a: a.getRoleName() == "label")]
    return [text for text in said if text]


def message_box(app, unlike=None):
    """The message box that is open, once one is whose texts differ from `unlike`'s."""
    return wait_for(
        "message box",
        lambda: [
            w
            for w in windows(app)
            if w.getRoleName() in ("alert", "dialog") and texts(w) != unlike
        ],
    )[0]


def press_button(box, name):
    button = find(box, lambda a: a.getRoleName() == "push button" and a.name == name)
    if button is None:
        raise Failure("no button %r in %r" % (name, texts(box)))
    log("pressing", name)
    return do_action(button, "Press")


def menu_command(app, name):
    command = find(app, lambda a: a.getRoleName() == "menu item" and a.name == name)
    if command is None:
        raise Failure("no menu command %r" % name)
    log("choosing", name)
    return do_action(command, "Press")


def scenario_controls(process, report):
    app, window = main_window(process)
    report["window"] = describe(window)
    report["controls"] = controls(window)
    report["presses"] = [press_preview(app, name) for name in PREVIEWS]
    process.send_signal(signal.SIGTERM)
    report["exitCode"] = process.wait(WAIT_SECONDS)


def scenario_menu(process, report):
    app, _ = main_window(process)
    report["reset"] = menu_command(app, "Reset to Defaults")
    question = message_box(app)
    report["question"] = texts(question)
    report["yes"] = press_button(question, "Yes")
    notice = message_box(app, unlike=report["question"])
    report["notice"] = texts(notice)
    report["ok"] = press_button(notice, "OK")
    report["resetExitCode"] = process.wait(WAIT_SECONDS)

    again = subprocess.Popen([process.args[0]])
    try:
        app, _ = main_window(again)
        report["exit"] = menu_command(app, "Exit")
        report["exitExitCode"] = again.wait(WAIT_SECONDS)
    finally:
        if again.poll() is None:
            again.kill()
            again.wait()


def scenario_print(process, report):
    app, window = main_window(process)
    button = find(window, lambda a: a.getRoleName() == "push button" and a.name == "Print Cover 1")
    if button is None:
        raise Failure("no button 'Print Cover 1'")
    log("pressing Print Cover 1")
    report["press"] = do_action(button, "Press")
    dialog = wait_for(
        "printer dialog",
        lambda: [w for w in windows(app) if w.getRoleName() == "dialog" and w.name == "Print"],
    )[0]
    report["dialog"] = dialog.name
    report["cancel"] = press_button(dialog, "Cancel")
    wait_for("close of the printer dialog", lambda: len(windows(app)) == 1)
    process.send_signal(signal.SIGTERM)
    report["exitCode"] = process.wait(WAIT_SECONDS)


def shown_choosers(pid):
    return [
        (app, w)
        for app in applications_of(pid)
        for w in windows(app)
        if w.getRoleName() == "file chooser" and has_state(w, pyatspi.STATE_SHOWING)
    ]


def shown_folder(chooser):
    """The names on the chooser's path bar button of the folder shown: the checked one."""
    return [
        button.name
        for button in find_all(
            chooser,
            lambda a: a.getRoleName() == "toggle button" and has_state(a, pyatspi.STATE_CHECKED),
        )
    ]


def describe_chooser(app, chooser):
    filters = find(chooser, lambda a: a.getRoleName() == "combo box")
    return {
        "toolkit": app.get_toolkit_name(),
        "name": chooser.name,
        "filter": filters.name if filters is not None else None,
        "filters": [
            item.name
            for item in find_all(filters, lambda a: a.getRoleName() == "menu item")
        ]
        if filters is not None
        else [],
        "folder": shown_folder(chooser),
    }


def scenario_chooser(process, report):
    app, _ = main_window(process)
    report["opens"] = []
    for ending in ("cancel", "terminate"):
        preview = find(app, lambda a: a.getRoleName() == "image" and a.name == PREVIEWS[0])
        if preview is None:
            raise Failure("no preview named %r" % PREVIEWS[0])
        log("pressing", PREVIEWS[0])
        report["opens"].append({"press": do_action(preview, "Press")})
        owner, chooser = wait_for("file chooser", lambda: shown_choosers(process.pid))[0]
        wait_for("the chooser's folder", lambda: shown_folder(chooser))
        report["opens"][-1].update(describe_chooser(owner, chooser))
        if ending == "cancel":
            cancel = find(
                chooser, lambda a: a.getRoleName() == "push button" and a.name == "Cancel"
            )
            if cancel is None:
                raise Failure("the chooser has no Cancel button")
            report["opens"][-1]["cancel"] = do_action(cancel, "click", "Press")
            wait_for("close of the chooser", lambda: not shown_choosers(process.pid))
    process.send_signal(signal.SIGTERM)
    report["exitCode"] = process.wait(WAIT_SECONDS)


SCENARIOS = {
    "controls": scenario_controls,
    "menu": scenario_menu,
    "print": scenario_print,
    "chooser": scenario_chooser,
}


def run(scenario, program):
    report = {}
    process = subprocess.Popen([program])
    try:
        SCENARIOS[scenario](process, report)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    return report


def main():
    global TITLE
    if len(sys.argv) != 5 or sys.argv[1] not in SCENARIOS:
        usage = "usage: atspi_probe.py %s PROGRAM REPORT TITLE" % "|".join(SCENARIOS)
        print(usage, file=sys.stderr)
        return 2
    scenario, program, report_path, TITLE = sys.argv[1:]

    def give_up(signum, frame):
        raise Failure("gave up after %d seconds" % OVERALL_SECONDS)

    signal.signal(signal.SIGALRM, give_up)
    signal.alarm(OVERALL_SECONDS)
    code = 0
    try:
        report = run(scenario, program)
    except (Failure, subprocess.TimeoutExpired) as failure:
        log("failed:", failure)
        report = {"error": str(failure)}
        code = 1
    with open(report_path, "w", encoding="utf-8") as out:
        json.dump(report, out)
    return code


if __name__ == "__main__":
    sys.exit(main())
