"""The sheets by keyboard: the sign-in sheet opens in its field, Escape is its
Cancel, and Return there signs in, after which the timeline list has the
focus; the settings open on their first row and Escape closes them; inside
them the mute list opens in its word field and the acknowledgements on their
first entry, and Escape goes back one screen from each."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, check, main, wait_for  # noqa: E402


def focused(session, root):
    """The node below `root` that has the keyboard focus, or None."""
    found = [node for node in session.find_all(root) if session.has_focus(node)]
    return found[-1] if found else None


def wait_focus(session, root, role, name, message):
    def on_it():
        node = focused(session, root)
        return node is not None and session.role_name(node) == role and (name is None or node.name == name)
    try:
        wait_for(on_it, message)
    except BaseException:
        node = focused(session, root)
        print("the focus is on: %s" % ((session.role_name(node), node.name[:60]) if node else None), flush=True)
        raise
    return focused(session, root)


def steady_screenshot(session, name):
    """A screenshot once the screen stops changing (a sheet fades in)."""
    previous = None

    def steady():
        nonlocal previous
        with open(session.screenshot(name), "rb") as shot:
            picture = shot.read()
        same = picture == previous
        previous = picture
        return same
    wait_for(steady, "the screen settles for the screenshot %r" % name)


def test():
    with Session("keyboard-sheets") as session:
        session.start()
        frame = session.find("frame")
        discover = session.find("list", "Discover", root=frame)
        session.wait_for_rows("Discover", root=frame)
        # Keys go to the window once it has the keyboard: its list has the focus.
        session.wait_for_focus(discover, "the window opens with the focus in its list")
        # The sidebar's Timeline puts the focus on the timeline's sign-in
        # prompt (Ctrl+1 is the main window's flow); Space opens the sheet.
        session.press(session.find("page tab", "Timeline", root=session.find(name="Sidebar", root=frame)))
        wait_focus(session, frame, "push button", "Sign In", "the focus on the timeline tab's prompt")
        session.key("space")

        field = wait_focus(session, frame, "text", "E-mail address or token", "the sign-in sheet opens in its field")
        steady_screenshot(session, "sign-in-focus")
        session.type_text("mara@")
        session.key("Escape")
        session.absent("text", "E-mail address or token", root=frame)
        wait_focus(session, frame, "push button", "Sign In", "the focus goes back to the button that opened it")

        # Return in the field presses the sign-in button, once it is enabled.
        session.key("space")
        field = wait_focus(session, frame, "text", "E-mail address or token", "the field again")
        check(session.text_of(field) == "mara@", "the sheet kept its text: %r" % session.text_of(field))
        session.set_text(field, "")
        session.key("Return")
        check(not session.standin.requests("/account"), "Return with an empty field sends nothing")
        session.set_text(field, TOKEN)
        session.key("Return")
        wait_for(lambda: session.read_settings().get("username") == "mara", "Return signed mara in")
        session.absent("text", "E-mail address or token", root=frame)
        timeline = session.find("list", "Timeline", root=frame)
        session.wait_for_rows("Timeline", root=frame)
        wait_for(lambda: focused(session, timeline) is not None or
                 focused(session, frame) == timeline, "the timeline list has the focus after signing in")

        # The settings open on their first row; Escape is their Cancel.
        session.key(",", ["Control"])
        wait_focus(session, frame, "check box", "Post to a WordPress blog", "the settings open on their first row")
        steady_screenshot(session, "settings-focus")
        session.key("Escape")
        session.absent("check box", "Post to a WordPress blog", root=frame)

        # Inside the settings Escape goes back one screen.
        session.key(",", ["Control"])
        session.press(session.find("push button", "Muted Words", root=frame))
        wait_focus(session, frame, "text", "Word to mute", "the mute list opens in its word field")
        steady_screenshot(session, "mute-focus")
        session.key("Escape")
        session.find("check box", "Post to a WordPress blog", root=frame)
        session.press(session.find("push button", "Acknowledgements", root=frame))
        entry = wait_focus(session, frame, "push button", None, "the acknowledgements open on their first entry")
        check(entry.name != "Settings", "the focus is on an entry, not the back button")
        # An entry's text, a page without controls, takes the focus on its
        # scroll area; Escape returns to the entry.
        title = entry.name
        session.key("space")
        session.absent("push button", title, root=frame)
        wait_for(lambda: focused(session, frame) is not None
                 and session.role_name(focused(session, frame)) != "push button", "the text page has the focus")
        session.key("Escape")
        wait_focus(session, frame, "push button", title, "back on the list, the focus is on the entry")
        session.key("Escape")
        session.find("check box", "Post to a WordPress blog", root=frame)
        session.key("Escape")
        session.absent("check box", "Post to a WordPress blog", root=frame)


main(test)
