"""A post's author muted from the row's context menu: the menu names the
author's user name, the mute list opens in the tab's own stack with the name
already stored, and the author's posts have left the timeline when Go back
returns to it. The row's screen-reader actions offer the same."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402

AUTHOR = "Harbour Weather Station"
USERNAME = "harbourweather"


def test():
    with Session("mute-from-row") as session:
        session.start_signed_in()
        frame = session.find("frame")
        row = session.wait_for_row("Timeline", AUTHOR, root=frame)
        check("Mute @" + USERNAME in session.action_names(row), "the row's actions: %r" % session.action_names(row))
        session.focus_row(row)
        session.key("Menu")
        session.choose("Mute @" + USERNAME)

        words = session.find("list", "Muted Words", root=frame)
        session.find("list item", USERNAME, root=words)
        wait_for(lambda: session.read_settings().get("blacklist") == [USERNAME], "the user name stored")
        session.wait_until_still()
        session.screenshot("mute-list-pushed")

        session.key("Left", ["Alt"])  # Go back
        session.wait_for_rows("Timeline", root=frame)
        check(not [r for r in session.rows("Timeline", frame) if AUTHOR in r.name],
              "no post of %s is left in the timeline" % AUTHOR)


main(test)
