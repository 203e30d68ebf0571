"""What a screen reader sees of the calculator, through AT-SPI as Orca reads it.

Usage: atspi_probe.py COMMAND [ARGS...]
  start-bus                   start the accessibility bus of this session
  wait NAME                   wait until an object named NAME is there
  text NAME                   the text of the object named NAME
  extents NAME [INDEX]        its place on screen (of its INDEXth child): x y w h
  checked NAME INDEX          whether the INDEXth child of NAME is checked
  focused                     the name of the object that has the focus
  dialog TITLE                the role of the window TITLE, then the names of its parts in order
  alert                       the role of the window in front and the text of its message
  alert-last-char-inside      whether the last character of the alert's message lies within it
  events -- COMMAND...        runs COMMAND and prints the text insertions it caused: name, text
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APP = "vantrel-ladder"


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        child = desktop.get_child_at_index(i)
        if child is not None and child.get_name() == APP:
            return child
    return None


def walk(node):
    yield node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def find(name, role=None, timeout=10.0):
    end = time.time() + timeout
    while True:
        app = application()
        if app is not None:
            for node in walk(app):
                if node.get_name() == name and (role is None or node.get_role_name() == role):
                    return node
        if time.time() > end:
            sys.exit(f"atspi_probe: nothing named {name!r}")
        time.sleep(0.2)


def text_of(node):
    if "Text" not in node.get_interfaces():
        return None
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def extents(node):
    box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def main(argv):
    command, args = argv[0], argv[1:]
    if command == "start-bus":
        Atspi.get_desktop(0).get_child_count()
    elif command == "wait":
        find(args[0], timeout=20.0)
    elif command == "text":
        print(text_of(find(args[0])))
    elif command == "extents":
        node = find(args[0])
        if len(args) > 1:
            node = node.get_child_at_index(int(args[1]))
        print(*extents(node))
    elif command == "checked":
        item = find(args[0]).get_child_at_index(int(args[1]))
        print(str(item.get_state_set().contains(Atspi.StateType.CHECKED)).lower())
    elif command == "focused":
        for node in walk(application()):
            if node.get_state_set().contains(Atspi.StateType.FOCUSED):
                parent = node.get_parent()
                print(f"{parent.get_name()} / {node.get_name()}" if parent is not None else node.get_name())
                return
        print("")
    elif command == "dialog":
        window = find(args[0])
        print(window.get_role_name())
        for i in range(window.get_child_count()):
            part = window.get_child_at_index(i)
            print(f"{part.get_role_name()}: {part.get_name()}")
    elif command == "alert":
        for node in walk(application()):
            if node.get_role_name() == "alert":
                print("alert")
                for part in walk(node):
                    if part.get_role_name() == "text":
                        print(text_of(part))
                return
        print("no alert")
    elif command == "alert-last-char-inside":
        alert = next(node for node in walk(application()) if node.get_role_name() == "alert")
        message = next(part for part in walk(alert) if part.get_role_name() == "text")
        last = Atspi.Text.get_character_extents(
            message, Atspi.Text.get_character_count(message) - 1, Atspi.CoordType.SCREEN)
        x, y, w, h = extents(alert)
        inside = x <= last.x and last.x + last.width <= x + w and y <= last.y and last.y + last.height <= y + h
        print(str(inside and last.width > 0).lower())
    elif command == "events":
        application()  # the bus and the registry answer before the run
        seen = []

        def on_event(event):
            seen.append((event.source.get_name(), str(event.any_data)))

        listener = Atspi.EventListener.new(on_event)
        listener.register("object:text-changed:insert")
        subprocess.run(args[args.index("--") + 1 :], check=True)
        loop = GLib.MainLoop()
        GLib.timeout_add(2000, loop.quit)
        loop.run()
        listener.deregister("object:text-changed:insert")
        for name, inserted in seen:
            print(f"{name}: {inserted}")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
