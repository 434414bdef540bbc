"""Ctrl+1..5 switch tabs and the sidebar follows; Refresh from the main menu
reloads the lists of two open windows; a second start with --compose opens
the compose-only window at most 300 by 250."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402

TABS = ["Timeline", "Mentions", "Favorites", "Discover", "Profile"]  # signed out: no user name


def highlighted(session, sidebar):
    """The sidebar entries drawn as selected (selected, for screen readers)."""
    return [b.name for b in session.find_all(sidebar, "page tab") if session.is_selected(b)]


def test():
    with Session("windows-and-menu") as session:
        session.start()
        frame = session.find("frame")
        sidebar = session.find(name="Sidebar", root=frame)
        session.wait_for_rows("Discover", root=frame)
        check(highlighted(session, sidebar) == ["Discover"], "Discover is highlighted at start")
        for number in (1, 2, 3, 5, 4):
            session.key(str(number), ["Control"])
            wait_for(lambda: highlighted(session, sidebar) == [TABS[number - 1]],
                     "the sidebar follows Ctrl+%d" % number)
        # A sidebar click selects its tab.
        session.press(session.find("page tab", "Favorites", root=sidebar))
        wait_for(lambda: highlighted(session, sidebar) == ["Favorites"], "the click highlights Favorites")
        session.find(name="Sign in to see your timeline, mentions and favorites.", root=frame)
        session.press(session.find("page tab", "Discover", root=sidebar))

        # The main menu as a person opens it.
        view_menu = session.find("menu item", "View", root=frame)
        session.press(view_menu)
        session.find("menu item", "Go back", showing=True)
        session.screenshot("menu-open")
        session.key("Escape")

        # A second window, then Refresh from the menu reloads both windows' lists.
        session.press(session.find("menu item", "New Window", root=frame, showing=False))
        wait_for(lambda: len(session.windows()) == 2, "a second window")
        second = [w for w in session.windows() if w is not None][-1]
        session.wait_for_rows("Discover", root=second)
        seq = session.standin.requests()[-1]["seq"]
        session.press(session.find("menu item", "Refresh", root=frame, showing=False))
        wait_for(lambda: len(session.standin.requests("/posts/discover", since=seq)) >= 2,
                 "one discover request per window after Refresh")

        # The compose-only window.
        check(session.run_again("--compose") == 0, "the second start hands --compose over and exits 0")
        wait_for(lambda: len(session.windows()) == 3, "the compose-only window")
        compose = session.windows()[-1]
        extents = compose.queryComponent().getExtents(0)
        check(extents.width <= 300 and extents.height <= 250, "compose window at most 300x250: %dx%d"
              % (extents.width, extents.height))
        session.screenshot("compose-window")


main(test)
