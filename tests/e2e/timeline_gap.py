"""A gap in the home timeline: the first answer holds only older posts, so
the refresh that brings the newest page overlaps nothing and a Load More row
stands between the new posts and the old; pressing it pages back from the post
above it and closes the gap."""

import html
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402


def snippet(post):
    text = html.unescape(re.sub(r"<[^>]+>", "", post["content_html"]))
    return " ".join(text.split()[:4])


def row_after(session, frame, post):
    """The name of the row just below the post's row, when both are in sight."""
    rows = [row.name for row in session.rows("Timeline", frame)]
    for index, name in enumerate(rows[:-1]):
        if snippet(post) in name:
            return rows[index + 1]
    return None


def test():
    with Session("timeline-gap") as session:
        newest = session.standin.get_as("/posts/all")["items"]
        older = session.standin.get_as("/posts/all?before_id=" + newest[-1]["id"])
        # The first load finds only the older page, as after a long time away.
        session.standin.answer_once("/posts/all$", older)
        session.start_signed_in()
        frame = session.find("frame")
        session.wait_for_row("Timeline", snippet(older["items"][0]), root=frame)

        seq = session.standin.last_seq()
        session.focus_row(session.rows("Timeline", frame)[0])
        session.key("r", ["Control"])
        session.standin.wait_for_requests("/posts/all", since=seq)
        session.wait_until_loaded(frame)
        # The new posts came in above the reading place; the gap row follows
        # the oldest of them.
        session.key("Home")
        session.wait_for_row("Timeline", snippet(newest[0]), root=frame)
        for _ in range(len(newest)):
            session.key("Down")
        wait_for(lambda: row_after(session, frame, newest[-1]) == "Load More", "the gap row below the new posts")
        session.screenshot("gap-row")

        gap = [row for row in session.rows("Timeline", frame) if row.name == "Load More"][0]
        seq = session.standin.last_seq()
        session.press(session.find("push button", "Load More", root=gap))
        paged = session.standin.wait_for_requests("/posts/all", since=seq)
        check(paged[0]["query"].get("before_id") == [newest[-1]["id"]],
              "the gap pages back from the post above it: %s" % paged[0]["path"])
        session.wait_until_loaded(frame)
        session.key("Home")
        session.wait_for_row("Timeline", snippet(newest[0]), root=frame)
        for _ in range(len(newest)):
            session.key("Down")
        wait_for(lambda: snippet(older["items"][0]) in (row_after(session, frame, newest[-1]) or ""),
                 "the old posts right below the new ones, the gap closed")


main(test)
