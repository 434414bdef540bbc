"""First start without an account: the discover tab is chosen and lists its
posts, the sidebar highlights Discover, and compose and settings are off."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402


def test():
    with Session("first-start") as session:
        session.start()
        frame = session.find("frame")
        rows = session.wait_for_rows("Discover", root=frame)
        check("Saoirse Quill" in rows[0].name, "the newest discover post comes first: %r" % rows[0].name)
        requests = session.standin.requests("/posts/discover")
        check(requests, "discover was requested")
        check(requests[0]["headers"].get("Authorization", "") == "", "discover asked without a token")
        toolbar = session.find(name="MainToolbar", root=frame)
        check(not session.is_enabled(session.find("push button", "Compose", root=toolbar)),
              "the title-bar compose item is off while signed out")
        toolbar_buttons = session.find_all(toolbar, "push button", "Compose")
        bar_buttons = [b for b in session.find_all(frame, "push button", "Compose") if b not in toolbar_buttons]
        check(bar_buttons and not any(session.is_enabled(b) for b in bar_buttons),
              "the list's compose button is off while signed out")
        check(not session.list_rows("Timeline", root=frame), "the timeline is not shown")
        sidebar = session.find(name="Sidebar", root=frame)
        discover_entry = session.find("page tab", "Discover", root=sidebar)
        check(session.is_selected(discover_entry), "the sidebar highlights Discover")
        check(session.find_all(sidebar, "page tab", "Profile"), "the profile entry is named Profile while signed out")
        session.screenshot("signed-out")


main(test)
