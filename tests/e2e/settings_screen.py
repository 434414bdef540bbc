"""Ctrl+, opens the settings. The mute list takes a typed word, which hides
its post from the timeline at once and is stored; Delete removes it and the
post comes back with the next load. Write to Support hands a mailto: address
with its subject to the desktop's opener; the tip jar says that tips are not
available here; Sign Out closes the settings, the tab on screen asks for a
sign-in, and the discover tab loads signed out."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, check, main, wait_for  # noqa: E402

MUTED = "Gerald"  # in the newest post of mara's timeline, by Saoirse Quill


def rows_with(session, frame, text):
    return [row for row in session.list_rows("Timeline", root=frame) if text in row.name]


def test():
    with Session("settings", standard_defaults={"token": TOKEN, "username": "mara"}) as session:
        session.install_mime_defaults({"x-scheme-handler/mailto": "mail-reader.desktop"})
        session.start()
        frame = session.find("frame")
        wait_for(lambda: rows_with(session, frame, MUTED), "the post that names %s in the timeline" % MUTED)

        session.key(",", ["Control"])
        session.find("label", "Settings", root=frame)
        session.find("push button", "Sign Out", root=frame)
        session.screenshot("settings")

        # The mute list: a word typed and entered is listed, stored, and its
        # post leaves the timeline at once.
        session.press(session.find("push button", "Muted Words", root=frame))
        field = session.find("text", "Word to mute", root=frame)
        session.focus(field)
        session.type_text(MUTED)
        session.key("Return")
        words = session.find("list", "Muted Words", root=frame)
        session.find("list item", MUTED, root=words)
        wait_for(lambda: session.read_settings().get("blacklist") == [MUTED], "the muted word stored")
        check(session.text_of(field) == "", "the field is empty again for the next word")
        session.screenshot("mute-list")
        session.press(session.find("push button", "Settings", root=frame))  # back
        session.press(session.find("push button", "Close", root=frame))
        session.absent("label", "Settings", root=frame)
        check(not rows_with(session, frame, MUTED), "the muted post left the timeline at once")

        # Delete stands in for swiping the word away.
        session.key(",", ["Control"])
        session.press(session.find("push button", "Muted Words", root=frame))
        words = session.find("list", "Muted Words", root=frame)
        session.click(session.find("list item", MUTED, root=words))
        seq = session.standin.requests()[-1]["seq"]
        session.key("Delete")
        session.absent("list item", MUTED, root=frame)
        wait_for(lambda: session.read_settings().get("blacklist") == [], "the muted word removed from the store")
        session.press(session.find("push button", "Settings", root=frame))

        # The tip jar without a store says so.
        session.find("label", "in-app purchases are not available on this system", root=frame)
        session.screenshot("tip-jar")

        # Support: one mailto: address with the subject, handed to xdg-open.
        session.press(session.find("push button", "Write to Support", root=frame))
        opened = wait_for(session.opened_urls, "the mail handed to the desktop")
        check(opened == ["mailto:support@pond.example?subject=Tepo%20support"], "the support mail: %r" % opened)

        # The post comes back with the next load.
        session.press(session.find("push button", "Close", root=frame))
        session.absent("label", "Settings", root=frame)
        session.key("r", ["Control"])
        # The reload of the word's removal may answer first, while the rows
        # of the muted list are shown: the list then keeps its top row in
        # place and the post comes back above it, out of sight.
        session.standin.wait_for_requests("/posts/all", since=seq)
        session.wait_until_loaded(frame)
        session.key_until("Up", ["Control", "Shift"], lambda: rows_with(session, frame, MUTED),
                          "the post back after the next load")

        # Sign out: the settings close, the tab on screen keeps its place and
        # asks for a sign-in, and the discover tab lists its posts signed out.
        session.key(",", ["Control"])
        session.press(session.find("push button", "Sign Out", root=frame))
        session.absent("label", "Settings", root=frame)
        wait_for(lambda: session.read_settings().get("username") == "", "the stored user name cleared")
        session.find(name="Sign in to see your timeline, mentions and favorites.", root=frame)
        seq = session.standin.requests()[-1]["seq"]
        session.key("4", ["Control"])
        rows = session.wait_for_rows("Discover", root=frame)
        check(rows, "the discover posts are listed")
        discover = session.standin.requests("/posts/discover", since=seq)
        check(discover and discover[-1]["headers"].get("Authorization", "") == "", "discover asked without a token")
        session.screenshot("signed-out")


main(test)
