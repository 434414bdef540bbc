"""Two windows, one account. Signed out, File → New Post, the title-bar
Compose and Ctrl+N offer nothing in either window; Ctrl+, opens the settings
in the window the person is in, not in both. Signed in, signing out from the
settings of one window makes the other ask for a sign-in at once, with its
compose entries off, and signing in again from it reaches the first."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, check, main, wait_for  # noqa: E402
import pyatspi  # noqa: E402

SIGN_IN_PROMPT = "Sign in to see your timeline, mentions and favorites."


def compose_entries(session, window):
    """File → New Post and the title-bar Compose of a window."""
    new_post = session.find("menu item", "New Post", root=window, showing=False)
    toolbar = session.find(name="MainToolbar", root=window)
    return new_post, session.find("push button", "Compose", root=toolbar)


def open_second_window(session, first):
    """Opens a second window and waits until it is the active one, which has the keyboard."""
    session.press(session.find("menu item", "New Window", root=first, showing=False))
    wait_for(lambda: len(session.windows()) == 2, "a second window")
    second = session.windows()[-1]
    wait_for(lambda: second.getState().contains(pyatspi.STATE_ACTIVE), "the second window active")
    return second


def settings_sheets(session):
    return [w for w in session.windows() if session.find_all(w, "push button", "Sign Out")]


def test():
    # Wide enough for two windows side by side (the first session sizes the screen).
    with Session("windows-signed-out", width=2010) as session:
        session.start()
        first = session.find("frame")
        second = open_second_window(session, first)
        for window in (first, second):
            for entry in compose_entries(session, window):
                check(not session.is_enabled(entry), "%r is off while signed out" % entry.name)
        # The second window is the active one: Ctrl+, opens the settings in
        # it alone.
        session.wait_for_rows("Discover", root=second)
        session.key_until(",", ["Control"], lambda: settings_sheets(session), "the settings sheet", attempts=6)
        check(settings_sheets(session) == [second], "one settings sheet, in the active window")
        session.wait_until_still()
        session.screenshot("settings-in-one-window")
        session.press(session.find("push button", "Close", root=second))
        wait_for(lambda: not settings_sheets(session), "the settings closed")
        # Ctrl+N opens nothing: the settings, asked for next, can open.
        session.key("n", ["Control"])
        session.key_until(",", ["Control"], lambda: settings_sheets(session), "the settings sheet after Ctrl+N")
        check(not session.find_all(role="text", name="Text of the post"), "Ctrl+N opened no compose screen")

    with Session("windows-sign-out", standard_defaults={"token": TOKEN, "username": "mara"}) as session:
        session.start()
        first = session.find("frame")
        session.wait_for_rows("Timeline", root=first)
        second = open_second_window(session, first)
        session.move_top_window(1010, 0)
        wait_for(lambda: session.extents(second)[0] >= 1010, "the second window beside the first")
        session.wait_for_rows("Timeline", root=second)
        for entry in compose_entries(session, second):
            check(session.is_enabled(entry), "%r is on while signed in" % entry.name)

        # Signing out in the second window.
        sign_out = session.key_until(",", ["Control"], lambda: session.find_all(second, "push button", "Sign Out"),
                             "the settings of the second window")
        session.press(sign_out[0])
        wait_for(lambda: session.read_settings().get("username") == "", "the stored user name cleared")
        for window in (first, second):
            session.find(name=SIGN_IN_PROMPT, root=window)
            check(not session.rows("Timeline", window), "no post of the old account is left to read")
            for entry in compose_entries(session, window):
                check(not session.is_enabled(entry), "%r is off after signing out" % entry.name)
        session.wait_until_still()
        session.screenshot("signed-out-in-both")

        # Signing in again from the first window's prompt reaches the second.
        session.press(session.find("push button", "Sign In", root=first))
        session.set_text(session.find("text", "E-mail address or token", root=first), TOKEN)
        session.press(session.find("push button", "Sign In with Token", root=first))
        wait_for(lambda: session.read_settings().get("username") == "mara", "signed in again")
        for window in (first, second):
            session.wait_for_rows("Timeline", root=window)
            for entry in compose_entries(session, window):
                wait_for(lambda: session.is_enabled(entry), "%r is on again" % entry.name)


main(test)
