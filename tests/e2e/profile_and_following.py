"""A profile opened from a post's author: its header with the follow button,
which follows at the service and turns into Unfollow; its following count
opens the list of the users it follows, and a row of that list opens that
user's profile."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402


def test():
    with Session("profile-and-following") as session:
        session.start_signed_in()
        frame = session.find("frame")
        session.key("4", ["Control"])
        row = session.wait_for_row("Discover", "Felix Oyelaran", root=frame)
        seq = session.standin.last_seq()
        session.do_action(row, "Felix Oyelaran, @felix")
        session.standin.wait_for_requests("/posts/felix", since=seq)
        profile = session.find("list", "felix", root=frame)
        follow = session.find("push button", "Follow", root=profile)
        header = follow.parent
        check(session.find_all(header, "label", "Felix Oyelaran") and session.find_all(header, "label", "@felix"),
              "the header names the user")
        check(session.find_all(header, "push button", "https://felix.pond.example/"), "the header shows the web site")
        session.screenshot("profile-header")

        seq = session.standin.last_seq()
        session.press(follow)
        followed = session.standin.wait_for_requests("/users/follow", since=seq, method="POST")
        check(followed[0]["query"].get("username") == ["felix"] and followed[0]["status"] == 200,
              "the follow reached the service: %s" % followed[0]["path"])
        session.find("push button", "Unfollow", root=profile)
        check("felix" in session.standin.get("/__control/state")["following"]["mara"], "mara follows felix now")

        # The following count opens the list of the users felix follows.
        seq = session.standin.last_seq()
        session.press(session.find("push button", "Following 1", root=profile))
        session.standin.wait_for_requests("/users/following/felix", since=seq)
        following = session.find("list", "Following", root=frame)
        user = session.find("push button", "Dmitri Volkan, dmitri", root=following)
        session.screenshot("following-list")
        seq = session.standin.last_seq()
        session.press(user)
        session.standin.wait_for_requests("/posts/dmitri", since=seq)
        dmitri = session.find("list", "dmitri", root=frame)
        session.find("label", "Dmitri Volkan", root=dmitri)
        session.find("push button", "Unfollow", root=dmitri)


main(test)
