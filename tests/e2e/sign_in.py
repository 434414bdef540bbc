"""Signing in on the sign-in screen with a token, and by the e-mailed link
that a second `tepo tepo://...` start hands to the running one; then the home
timeline's rows. A link from anywhere else asks before switching accounts,
and a URL of another scheme is ignored."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, check, main, wait_for  # noqa: E402


def open_sign_in(session, frame):
    session.key("1", ["Control"])
    session.press(session.find("push button", "Sign In", root=frame))
    return session.find("text", "E-mail address or token", root=frame)


def signed_in_as(session, name):
    return lambda: session.read_settings().get("username") == name


def test_token(session):
    session.start()
    frame = session.find("frame")
    field = open_sign_in(session, frame)
    session.screenshot("sign-in-screen")
    button = session.find("push button", "Sign In with Token", root=frame)
    check(not session.is_enabled(button), "the sign-in button is off while the field is empty")
    session.set_text(field, "not-a-token")
    wait_for(lambda: session.is_enabled(button), "the button is on once there is text")
    session.press(button)
    session.find("label", "That did not work. Check what you entered and try again.", root=frame)
    check(session.read_settings().get("username", "") == "", "a refused token stores nobody")
    session.set_text(field, TOKEN)
    session.press(session.find("push button", "Sign In with Token", root=frame))
    wait_for(signed_in_as(session, "mara"), "mara signed in")
    session.absent("text", "E-mail address or token", root=frame)
    rows = session.wait_for_rows("Timeline", root=frame)
    check(any("Skipper" in row.name or ":" in row.name for row in rows), "the home timeline lists posts")
    verify = session.standin.requests("/account/verify")
    check(verify and verify[-1]["query"]["token"] == [TOKEN], "the token went to verification")
    check(TOKEN not in session.program_output(), "the token is never logged")
    session.screenshot("signed-in-timeline")

    # Signed in, a link from an unrelated page asks first; refusing keeps mara.
    session.standin.post("/__control/tokens", {"add": ["PRIYA-TOKEN"], "username": "priya"})
    check(session.run_again("tepo://PRIYA-TOKEN") == 0, "the second start hands over and exits 0")
    dialog = session.find("push button", "Cancel", root=None)
    session.screenshot("link-confirmation")
    session.press(dialog)
    # A link that comes while the confirmation shows would take its place.
    session.absent(None, "Sign in with this link?")
    check(session.read_settings().get("username") == "mara", "refusing the link keeps the account")
    check(not [r for r in session.standin.requests("/account/verify") if r["query"]["token"] == ["PRIYA-TOKEN"]],
          "nothing was verified before the user agreed")
    # Accepting it switches.
    check(session.run_again("tepo://PRIYA-TOKEN") == 0, "handed over")
    session.press(session.find("push button", "Sign In"))
    wait_for(signed_in_as(session, "priya"), "priya signed in after agreeing")
    # Another scheme is ignored.
    before = len(session.standin.requests("/account"))
    check(session.run_again("https://example.org/tepo://x") == 0, "handed over")
    session.find("frame")
    check(len(session.standin.requests("/account")) == before, "a URL of another scheme starts nothing")


def test_mail_link(session):
    session.start()
    frame = session.find("frame")
    field = open_sign_in(session, frame)
    session.set_text(field, "mara.lindqvist@example.net")
    session.press(session.find("push button", "Send Sign-In Link", root=frame))
    session.find("label", "If this address belongs to an account, a sign-in link is on its way. "
                          "Open it on this computer to sign in.", root=frame)
    mails = wait_for(lambda: session.standin.get("/__control/mail").get("mails"), "the sign-in mail")
    link = mails[-1]["link"]
    check(link.startswith("tepo://"), "the mailed link uses the program's scheme: %r" % link)
    # The link signs in at once: this window waits for it.
    check(session.run_again(link) == 0, "the second start hands the link over and exits 0")
    wait_for(signed_in_as(session, "mara"), "mara signed in by the mailed link")
    session.absent("text", "E-mail address or token", root=frame)
    session.wait_for_rows("Timeline", root=frame)
    check(link.split("//", 1)[1] not in session.program_output(), "the link is never logged")


def test():
    with Session("sign-in-token") as session:
        test_token(session)
    with Session("sign-in-mail") as session:
        test_mail_link(session)


main(test)
