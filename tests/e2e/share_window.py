"""tepo-share as a person meets it: a window named by its title that takes
the focus into the text; a page title with brackets stays the whole text of
its link, as the service stores it; the loading banner lies above the text;
Escape closes the window (asking first once the text was edited); signed
out, the shared text stays in sight under the notice to sign in, and Post
is off."""

import os
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, check, main, wait_for  # noqa: E402

TITLE = "A [bracketed] title (x)"
ADDRESS = "https://example.org/wiki/Tea_(drink)"


def ready_for_keys(session, app):
    """The window is active and its text has the focus: keys go there."""
    window = session.find("frame", "Share to Tepo", root=app)
    text = session.find("text", "Text of the post", root=window)
    wait_for(lambda: window.getState().contains(pyatspi.STATE_ACTIVE) and session.has_focus(text),
             "the share window active, the focus in its text")
    return window, text


def test_signed_in(palette):
    with Session("share-window-" + palette, standard_defaults={"token": TOKEN, "username": "mara"},
                 palette=palette) as session:
        session.start()
        session.find("frame")
        wait_for(lambda: session.read_settings().get("username") == "mara", "mara signed in")
        session.stop_tepo()

        share = session.start_share("--url", ADDRESS, "--title", TITLE)
        app = session.program_app(share, "tepo-share")
        window, text = ready_for_keys(session, app)
        link = session.text_of(text)
        check(link == "[A \\[bracketed\\] title (x)](https://example.org/wiki/Tea_%28drink%29)",
              "the link keeps its title and address whole: %r" % link)

        session.standin.control("delay", path="/micropub$", method="POST", ms=2000)
        seq = session.standin.last_seq()
        # The first key a new window gets can be lost before it has the X
        # keyboard; a second press while the post is under way sends nothing.
        banner = session.key_until("Return", ["Control"],
                                   lambda: session.find_all(window, "status bar", session.LOADING)[0],
                                   "the loading banner after Ctrl+Return")
        session.wait_until_slid_in(banner)
        check(session.below(banner, text), "the loading banner above the text, the link in sight")
        session.screenshot("loading-banner")
        session.standin.wait_for_requests("/micropub", since=seq, method="POST")
        check(share.wait(20) == 0, "tepo-share ends with 0 after posting")
        created = session.standin.get("/__control/state")["created_posts"]
        html = created[-1].get("content_html", "")
        check(">%s</a>" % TITLE in html and "Tea_" in html, "stored as one link with the whole title: %r" % html)

        # Escape: the shared text alone closes at once; an edited one asks.
        share = session.start_share("--text", "words")
        app = session.program_app(share, "tepo-share")
        window, text = ready_for_keys(session, app)
        session.key("Escape")
        check(share.wait(20) == 0, "Escape closes tepo-share")

        share = session.start_share("--text", "words")
        app = session.program_app(share, "tepo-share")
        window, text = ready_for_keys(session, app)
        session.type_text(" of mine")
        session.key("Escape")
        session.press(session.find("push button", "Discard", root=app))
        check(share.wait(20) == 0, "Discard closes tepo-share")


def test_signed_out(palette):
    with Session("share-signed-out-" + palette, palette=palette) as session:
        share = session.start_share("--url", ADDRESS, "--title", "A page")
        app = session.program_app(share, "tepo-share")
        notice = session.find("alert", "Sign in to Tepo to post.", root=app)
        text = session.find("text", "Text of the post", root=app)
        session.wait_until_slid_in(notice)
        check(session.below(notice, text), "the notice above the text")
        check("[A page](" in session.text_of(text), "the shared link in sight")
        posts = session.find_all(app, "push button", "Post")
        check(posts and not any(session.is_enabled(b) for b in posts), "Post is off")
        session.screenshot("signed-out")
        check(session.close_windows_of(share) == 1, "one window to close")
        check(share.wait(20) == 0, "closing ends tepo-share")


def test():
    # Signed out first: the sign-in of the other flow stays in the session's keyring.
    for palette in ("light", "dark"):
        test_signed_out(palette)
    for palette in ("light", "dark"):
        test_signed_in(palette)


main(test)
