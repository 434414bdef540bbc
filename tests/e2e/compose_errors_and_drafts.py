"""Posting that says what happened, through the real tepo and the stand-in:
Ctrl+Return posts; a post the service refuses shows the service's reason
above the text (never over it) and keeps it there until the text is edited;
a lost connection says the server could not be reached; a refused sign-in
offers Sign In over the sheet; Cancel and Escape
ask before a draft is thrown away, Keep Editing keeps it; signed out, the
compose-only window says to sign in and posts nothing."""

import json
import os
import sys
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402

TOO_LONG = "The post was not accepted: Content is too long"
UNREACHABLE = "The server could not be reached. Please check your connection and try again."


def held_answer(session, ms):
    """Returns once the stand-in has answered a request it held back for `ms`
    milliseconds: that much time has passed for the program too."""
    session.standin.control("delay", path="/mara$", ms=ms)
    with urllib.request.urlopen(session.standin.base + "/mara", timeout=ms / 1000 + 10) as answer:
        answer.read()


def test_signed_in(palette):
    with Session("compose-errors-" + palette, palette=palette) as session:
        session.start_signed_in()
        frame = session.find("frame")
        toolbar = session.find(name="MainToolbar", root=frame)
        session.press(session.find("push button", "Compose", root=toolbar))
        text = session.find("text", "Text of the post", root=frame)
        wait_for(lambda: session.is_enabled(text), "the compose sheet")

        # Refused with a reason: it shows above the text and stays.
        session.standin.control("fail", path="/micropub$", method="POST", status=400,
                                body=json.dumps({"error": "invalid_request",
                                                 "error_description": "Content is too long"}))
        session.focus(text)
        session.type_text("A post that rambles on")
        seq = session.standin.last_seq()
        session.key("Return", ["Control"])
        sent = session.standin.wait_for_requests("/micropub", since=seq, method="POST")
        check("rambles" in " ".join(sent[0]["form"].get("content", [])), "Ctrl+Return posted the text: %r" % sent)
        banner = session.find("alert", TOO_LONG, root=frame)
        session.wait_until_slid_in(banner)
        check(session.below(banner, text), "the banner above the text, not over it: %r %r"
              % (session.extents(banner), session.extents(text)))
        check(session.text_of(text) == "A post that rambles on", "the text as typed, no line added by Ctrl+Return")
        session.screenshot("error-banner")
        held_answer(session, 4500)
        check(session.find_all(frame, "alert", TOO_LONG), "the reason still shown after 4.5 seconds")
        session.type_text("!")
        session.absent("alert", TOO_LONG, root=frame)

        # No answer at all.
        session.standin.control("drop", path="/micropub$", method="POST")
        seq = session.standin.last_seq()
        session.press(session.find("push button", "Post", root=frame))
        session.standin.wait_for_requests("/micropub", since=seq, method="POST")
        dropped = session.find("alert", UNREACHABLE, root=frame)
        session.wait_until_slid_in(dropped)
        check(session.below(dropped, text), "that banner above the text too")
        session.screenshot("unreachable-banner")

        # A draft is not thrown away unasked.
        session.focus(text)
        session.key("Escape")
        keep = session.find("push button", "Keep Editing", root=None)
        session.find("push button", "Discard", root=None)
        session.screenshot("discard-question")
        session.press(keep)
        session.absent("push button", "Keep Editing", root=None)
        check(session.text_of(session.find("text", "Text of the post", root=frame)) == "A post that rambles on!",
              "Keep Editing keeps the text")
        session.press(session.find("push button", "Cancel", root=frame))
        session.press(session.find("push button", "Discard", root=None))
        session.absent("text", "Text of the post", root=frame)
        check(len([r for r in session.standin.requests("/micropub") if r["method"] == "POST"]) == 2,
              "nothing more was posted")

        # An empty sheet closes at once.
        session.press(session.find("push button", "Compose", root=toolbar))
        text = session.find("text", "Text of the post", root=frame)
        session.focus(text)
        session.key("Escape")
        session.absent("text", "Text of the post", root=frame)
        check(not session.find_all(None, "push button", "Discard"), "no question for an empty sheet")

        # The service refusing the sign-in offers to sign in again, over the
        # sheet, which keeps the draft.
        session.press(session.find("push button", "Compose", root=toolbar))
        text = session.find("text", "Text of the post", root=frame)
        session.focus(text)
        session.type_text("Still signed in?")
        wait_for(lambda: session.text_of(text) == "Still signed in?", "the typed text")
        session.standin.control("fail", path="/micropub$", method="POST", status=401,
                                body=json.dumps({"error": "unauthorized"}))
        session.key("Return", ["Control"])
        refused = session.find("alert", "Your sign-in was refused. Please sign in again.", root=frame)
        session.press(session.find("push button", "Sign In", root=refused))
        session.find("text", "E-mail address or token", root=frame)
        session.key("Escape")
        session.absent("text", "E-mail address or token", root=frame)
        check(session.text_of(session.find("text", "Text of the post", root=frame)) == "Still signed in?",
              "the draft is still there after the sign-in sheet")


def test_signed_out(palette):
    with Session("compose-signed-out-" + palette, palette=palette) as session:
        app = session.start("--compose")
        notice = session.find("alert", "Sign in to Tepo to post.", root=app)
        text = session.find("text", "Text of the post", root=app)
        session.wait_until_slid_in(notice)
        check(session.below(notice, text), "the notice above the text")
        posts = [b for b in session.find_all(app, "push button", "Post")]
        check(posts and not any(session.is_enabled(b) for b in posts), "Post is off: %d buttons" % len(posts))
        session.focus(text)
        session.type_text("hello")
        wait_for(lambda: session.text_of(text) == "hello", "the typed text")
        session.key("Return", ["Control"])
        check(all(not session.is_enabled(b) for b in posts), "Post stays off with text")
        session.screenshot("signed-out")
        check(not [r for r in session.standin.requests("/micropub") if r["method"] == "POST"], "nothing posted")


def test():
    # Signed out first: the sign-in of the other flow stays in the session's keyring.
    for palette in ("light", "dark"):
        test_signed_out(palette)
    for palette in ("light", "dark"):
        test_signed_in(palette)


main(test)
