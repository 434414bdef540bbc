"""The main window by keyboard: a tab switch by Ctrl+1...5 or by the sidebar
puts the focus in that tab's list, on its current row when it has one; Escape
on a pushed screen (conversation, profile, photos, the mute list) goes back
one screen and the focus returns to the row it left from."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402

TABS = ["Timeline", "Mentions", "Favorites", "Discover", "mara"]


def focus_in_list(session, frame, name):
    """Whether the list titled `name` or one of its rows has the focus."""
    for node in session.find_all(frame, "list", name):
        if session.has_focus(node) or [row for row in session.find_all(node, "list item") if session.has_focus(row)]:
            return True
    return False


def test():
    with Session("keyboard-screens") as session:
        session.start_signed_in()
        frame = session.find("frame")
        session.wait_for_rows("Timeline", root=frame)
        wait_for(lambda: focus_in_list(session, frame, "Timeline"), "the window opens with the focus in the timeline")

        for number in (2, 3, 5, 4, 1):
            session.key(str(number), ["Control"])
            wait_for(lambda: focus_in_list(session, frame, TABS[number - 1]),
                     "Ctrl+%d puts the focus in the %s list" % (number, TABS[number - 1]))
        sidebar = session.find(name="Sidebar", root=frame)
        session.press(session.find("page tab", "Mentions", root=sidebar))
        wait_for(lambda: focus_in_list(session, frame, "Mentions"), "the sidebar puts the focus in the Mentions list")

        # The current row keeps the focus across a tab switch.
        session.key("1", ["Control"])
        row = session.wait_for_row("Timeline", "Harbour Weather Station", root=frame)
        session.focus_row(row)
        session.key("2", ["Control"])
        wait_for(lambda: focus_in_list(session, frame, "Mentions"), "the focus in Mentions")
        session.key("1", ["Control"])
        wait_for(lambda: session.has_focus(session.wait_for_row("Timeline", "Harbour Weather Station", root=frame)),
                 "back on the timeline the focus is on its current row")
        session.screenshot("focused-row")

        # A conversation opened with Return; Escape goes back to the row.
        seq = session.standin.last_seq()
        session.key("Return")
        session.standin.wait_for_requests("/posts/conversation", since=seq)
        session.find("push button", "Timeline", root=frame)  # the back button
        wait_for(lambda: not session.find_all(frame, "list", "Timeline"), "the conversation covers the timeline")
        session.key("Escape")
        wait_for(lambda: session.has_focus(session.wait_for_row("Timeline", "Harbour Weather Station", root=frame)),
                 "Escape goes back to the timeline with the focus on the row")

        # A profile, then the photos, each left with Escape.
        row = session.wait_for_row("Timeline", "Harbour Weather Station", root=frame)
        session.do_action(row, "Harbour Weather Station, @harbourweather")
        session.find("list", "harbourweather", root=frame)
        session.key("Escape")
        session.absent("list", "harbourweather", root=frame)
        wait_for(lambda: focus_in_list(session, frame, "Timeline"), "the focus back in the timeline")

        session.press(session.find("push button", "Photos", root=frame))
        session.find("push button", "Timeline", root=frame)
        session.key("Escape")
        session.absent("push button", "Timeline", root=frame)
        session.find("list", "Timeline", root=frame)
        check(session.find_all(frame, "list", "Timeline"), "Escape left the photos")

        # The mute list pushed from a row's context menu opens in its word
        # field; Escape goes back to the timeline.
        row = session.wait_for_row("Timeline", "Hanne", root=frame)
        session.focus_row(row)
        session.key("Menu")
        session.choose("Mute @hanne")
        session.find("list", "Muted Words", root=frame)
        wait_for(lambda: [f for f in session.find_all(frame, "text", "Word to mute") if session.has_focus(f)],
                 "the mute list opens in its word field")
        session.key("Escape")
        session.absent("list", "Muted Words", root=frame)
        wait_for(lambda: focus_in_list(session, frame, "Timeline"), "the focus back in the timeline")


main(test)
