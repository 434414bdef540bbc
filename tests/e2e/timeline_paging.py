"""The home timeline signed in: it opens at the last-read post under the
unread badge; choosing the Timeline tab again scrolls to the top and clears
the badge; Ctrl+R refreshes behind the loading banner and shows a failure in
the error banner, keeping the rows; at the bottom the Load More row brings
the older page."""

import html
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402


def snippet(post):
    """The first words of a post as its row reads them."""
    text = html.unescape(re.sub(r"<[^>]+>", "", post["content_html"]))
    return " ".join(text.split()[:4])


def unread_badges(session, frame):
    return [node.name for node in session.find_all(frame) if node.name.endswith("unread posts")]


def test():
    with Session("timeline-paging") as session:
        first_page = session.standin.get_as("/posts/all")["items"]
        # Read up to the fifth post: four newer ones are unread.
        session.add_settings(lastread_timeline=first_page[4]["id"])
        session.start_signed_in()
        frame = session.find("frame")
        session.find(None, "4 unread posts", root=frame)
        wait_for(lambda: snippet(first_page[4]) in session.rows("Timeline", frame)[0].name,
                 "the last-read post as the top row")
        session.screenshot("unread-badge")

        # Choosing the tab that is already chosen scrolls its list to the top.
        sidebar = session.find(name="Sidebar", root=frame)
        session.press(session.find("page tab", "Timeline", root=sidebar))
        wait_for(lambda: snippet(first_page[0]) in session.rows("Timeline", frame)[0].name,
                 "the newest post as the top row")
        wait_for(lambda: not unread_badges(session, frame), "the badge gone once the newest post was seen")

        # Ctrl+R reloads, behind the loading banner while the answer is slow.
        session.focus_row(session.rows("Timeline", frame)[0])
        session.standin.control("delay", path="/posts/all$", ms=2500)
        seq = session.standin.last_seq()
        session.key("r", ["Control"])
        banner = session.find("status bar", session.LOADING, root=frame)
        session.screenshot("loading-banner")
        reloads = session.standin.wait_for_requests("/posts/all", since=seq)
        check("before_id" not in reloads[0]["query"], "a refresh asks for the newest page: %s" % reloads[0]["path"])
        check(banner.name == session.LOADING, "the loading banner: %r" % banner.name)
        session.wait_until_loaded(frame)

        # A failed refresh says so and keeps the rows.
        session.standin.control("fail", path="/posts/all$", status=500)
        seq = session.standin.last_seq()
        session.key("r", ["Control"])
        session.standin.wait_for_requests("/posts/all", since=seq)
        error = wait_for(lambda: [node for node in session.find_all(frame, "alert") if node.name != banner.name],
                         "the error banner")[0]
        check(error.name, "the error banner has a text")
        check(session.rows("Timeline", frame), "the rows stay after a failed refresh")
        session.screenshot("error-banner")

        # The bottom of the list: its Load More row brings the next page.
        session.key("Down", ["Shift", "Control"])
        load_more = session.find("push button", "Load More", root=session.find("list", "Timeline", root=frame))
        check(session.rows("Timeline", frame)[-1].name == "Load More", "the last row is the Load More row")
        seq = session.standin.last_seq()
        session.press(load_more)
        older = session.standin.wait_for_requests("/posts/all", since=seq)
        check(older[0]["query"].get("before_id") == [first_page[-1]["id"]],
              "the older page starts below the last post: %s" % older[0]["path"])
        second_page = session.standin.get_as("/posts/all?before_id=" + first_page[-1]["id"])["items"]
        session.focus_row(session.rows("Timeline", frame)[0])
        session.key("Down", ["Shift", "Control"])
        session.wait_for_row("Timeline", snippet(second_page[-1]), root=frame)


main(test)
