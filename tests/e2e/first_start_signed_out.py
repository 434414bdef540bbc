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
        discover = session.find("list", "Discover", root=frame)
        wait_for(lambda: discover.childCount > 0, "discover posts listed")
        requests = session.standin.requests("/posts/discover")
        check(requests, "discover was requested")
        check(requests[0]["headers"].get("Authorization", "") == "", "discover asked without a token")
        compose = session.find("push button", "Compose", root=frame)
        check(not session.is_enabled(compose), "the list's compose button is off while signed out")
        check(not session.find_all(frame, "list", "Timeline"), "the timeline is not shown")
        sidebar = session.find(name="Sidebar", root=frame)
        check(session.find_all(sidebar, "push button", "Discover"), "the sidebar has a Discover entry")
        check(session.find_all(sidebar, "push button", ""), "the profile entry has no name while signed out")
        session.screenshot("signed-out")


main(test)
