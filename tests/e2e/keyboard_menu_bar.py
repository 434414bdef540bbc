"""The menu bar from the keyboard alone: F10 opens the first menu, Alt with a
menu's access key opens that menu, and an entry's access key chooses it, so
"About Tepo", which has no shortcut, opens without the mouse."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402


def test():
    with Session("keyboard-menu-bar") as session:
        session.start()
        frame = session.find("frame")
        session.wait_for_rows("Discover", root=frame)

        session.key("F10")
        session.find("menu item", "About Tepo")
        session.screenshot("f10-menu")
        session.key("Escape")
        session.absent("menu item", "About Tepo")

        # Alt+F opens File; R there is Refresh, which reloads the list.
        session.key("f", ["Alt"])
        session.find("menu item", "New Window")
        seq = session.standin.last_seq()
        session.key("r")
        session.standin.wait_for_requests("/posts/discover", since=seq)
        session.absent("menu item", "New Window")

        # Alt+T, then A: About Tepo.
        session.key("t", ["Alt"])
        session.find("menu item", "Quit Tepo")
        session.key("a")
        def about_boxes():
            return [w for w in session.windows()
                    if w is not None and [label for label in session.find_all(w, "label")
                                          if label.name.startswith("Tepo ")]]

        about = wait_for(about_boxes, "the About window with the program's name and version")[0]
        session.screenshot("about")
        check(session.find_all(about, "push button", "OK"), "the About window has a button to close it")
        session.key("Escape")
        wait_for(lambda: not about_boxes(), "Escape closes the About window")


main(test)
