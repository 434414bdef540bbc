"""A new post shows without a refresh. Read further down the home timeline,
the list stays at its reading place after posting and the badge counts the
new post as unread; a window whose list is at its top shows the new post as its first
row, in every open window at once; the window posted from says "Posted" in
its status bar. A reply made inside a conversation shows in it."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402
import pyatspi  # noqa: E402

FIRST = "Low tide at the north pier this evening."
SECOND = "The map room is open on Saturdays after all."
REPLY = "@harbourweather Thanks for the pier report."


def post_from(session, window, text):
    fields = session.key_until("n", ["Control"], lambda: session.find_all(window, "text", "Text of the post"),
                               "the compose screen")
    field = fields[0]
    session.set_text(field, text)
    seq = session.standin.last_seq()
    session.press(session.find("push button", "Post", root=window))
    session.standin.wait_for_requests("/micropub", since=seq, method="POST")
    return seq


def unread(session, window):
    """The badge's count, 0 when it is hidden."""
    badges = [node.name for node in session.find_all(window) if node.name.endswith(" unread posts")]
    return int(badges[0].split()[0]) if badges else 0


def first_row(session, window):
    rows = session.rows("Timeline", window)
    return rows[0].name if rows else ""


def test():
    with Session("new-post", width=2010) as session:
        session.start_signed_in()
        first = session.find("frame")
        rows = session.wait_for_rows("Timeline", root=first)

        # Read on down the list, then post: the place and the rows in sight stay.
        session.focus_row(rows[0])
        # The name read now: the top row's widget is reused for the rows
        # scrolled in, and after a scroll in one step it is the top row again.
        top = rows[0].name
        session.key_until("Down", ["Control"], lambda: first_row(session, first) != top,
                          "the list a screenful further")
        above = unread(session, first)
        seq = post_from(session, first, FIRST)
        session.standin.wait_for_requests("/posts/all", since=seq)
        session.find("status bar", "Posted", root=first)
        wait_for(lambda: unread(session, first) == above + 1, "the new post counted as unread")
        session.wait_until_loaded(first)
        check(FIRST not in first_row(session, first), "the list stays at its reading place, the new post above")

        # Back at the top, with a second window beside the first: a post from
        # the second shows at the top of both.
        session.key("Up", ["Control", "Shift"])
        session.wait_for_row("Timeline", FIRST, root=first)
        session.press(session.find("menu item", "New Window", root=first, showing=False))
        wait_for(lambda: len(session.windows()) == 2, "a second window")
        second = session.windows()[-1]
        wait_for(lambda: second.getState().contains(pyatspi.STATE_ACTIVE), "the second window active")
        session.move_top_window(1010, 0)
        session.wait_for_row("Timeline", FIRST, root=second)
        session.absent("status bar", "Posted", root=first)  # the first post's status has gone
        post_from(session, second, SECOND)
        for window in (first, second):
            wait_for(lambda: SECOND in first_row(session, window), "the new post at the top of each window")
        session.find("status bar", "Posted", root=second)
        check(not session.find_all(first, "status bar", "Posted"), "only the window posted from says Posted")
        session.wait_until_still()
        session.screenshot("new-post-in-both")

        # A reply from inside a conversation: the conversation loads again and shows it.
        row = session.wait_for_row("Timeline", "Harbour Weather Station", root=second)
        session.focus_row(row)
        session.key("Return")
        answered = session.wait_for_row("Conversation", "Harbour Weather Station", root=second)
        session.focus_row(answered)
        session.key("Menu")
        session.choose("Reply")
        field = session.find("text", "Text of the post", root=second)
        wait_for(lambda: session.text_of(field).startswith("@harbourweather"), "the reply starts with the name")
        session.set_text(field, REPLY)
        seq = session.standin.last_seq()
        session.press(session.find("push button", "Post", root=second))
        session.standin.wait_for_requests("/posts/reply", since=seq, method="POST")
        session.standin.wait_for_requests("/posts/conversation", since=seq)
        session.wait_for_row("Conversation", "pier report", root=second)


main(test)
