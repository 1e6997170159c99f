"""Reads the window of the running Quarnel program through the AT-SPI bus, as a screen reader
reads it, prints what it offers and checks it; run by scripts/atspi-check.sh.

atspi-tree.py fields: every field named after its label, every Browse after its step, and
    "Error : 2" readable in the IMG Extractor's source field and on its Browse button (the
    program was started with a 100-byte IMG file).
atspi-tree.py box TEXT: a message box whose text TEXT a screen reader can read.
Exits 1 with the reason when a check fails, 2 when the program never shows up on the bus."""

import sys
import time

import pyatspi

FIELDS = {
    "Track File Name (Min 2 - Max 8 Char) :",
    "Track Menu Name (Min 2 - Max 9 Char) :",
    "Number of laps per race (Min 1 - Max 255) :",
    "Track Length (meters) : ",
    "Track Level (2 - 4) :",
    "ID1 (1 - 3) :",
    "ID2 (0 - 255) :",
    "Picture Name 1",
    "Picture Name 2",
    "Picture Name 3",
}
BROWSE = {
    "Browse Source IMG File",
    "Browse Source Circuit Image File",
    "Browse Source Circuit Name File",
    "Browse Source Circuit Name Mirrored File",
}


def text_of(accessible):
    """The text a text field holds, empty for anything else."""
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, text.characterCount)


def walk(accessible, depth=0):
    """Every accessible under `accessible`, with its depth."""
    yield accessible, depth
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find_program(timeout=30.0):
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for i in range(desktop.childCount):
            application = desktop.getChildAtIndex(i)
            if application is not None and application.name == "Quarnel":
                # Its window is there once it has children.
                if application.childCount > 0:
                    return application
        time.sleep(0.5)
    return None


def main():
    program = find_program()
    if program is None:
        print("Quarnel never showed up on the AT-SPI bus", file=sys.stderr)
        return 2
    nodes = []
    for accessible, depth in walk(program):
        role = accessible.getRoleName()
        name = accessible.name
        description = accessible.description
        text = text_of(accessible)
        nodes.append((role, name, description, text))
        line = "  " * depth + f"{role}: {name!r}"
        if description:
            line += f" description {description!r}"
        if text:
            line += f" text {text!r}"
        print(line)

    failures = []
    if sys.argv[1:] == ["fields"]:
        names = [name for role, name, _, _ in nodes if role in ("text", "spin button")]
        for field in sorted(FIELDS - set(names)):
            failures.append(f"no field named {field!r}")
        if "Circuit Information" in names:
            failures.append("a field is still named after its group, 'Circuit Information'")
        buttons = [name for role, name, _, _ in nodes if role == "push button"]
        for browse in sorted(BROWSE - set(buttons)):
            failures.append(f"no button named {browse!r}")
        if "Browse" in buttons:
            failures.append("a button is named only 'Browse'")
        source = [text for role, name, _, text in nodes if name == "Source IMG File" and role == "text"]
        if source != ["Error : 2"]:
            failures.append(f"the source field reads {source!r}, not 'Error : 2'")
        browse = [d for role, name, d, _ in nodes if name == "Browse Source IMG File"]
        if browse != ["Error : 2"]:
            failures.append(f"its Browse button tells {browse!r}, not 'Error : 2'")
    elif len(sys.argv) == 3 and sys.argv[1] == "box":
        wanted = sys.argv[2]
        boxes = [role for role, _, _, _ in nodes if role in ("alert", "dialog")]
        if not boxes:
            failures.append("no message box")
        if not any(wanted in (name, text) for _, name, _, text in nodes):
            failures.append(f"no text {wanted!r} in the box")
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for failure in failures:
        print("FAILED: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
