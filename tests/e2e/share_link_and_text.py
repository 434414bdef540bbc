"""tepo-share, started as another program would start it once the user has
signed in with tepo: a link with its title opens the compose screen with the
link in the text, and posting sends the text and the link to the service's
Micropub endpoint; text from standard input opens with that text, and
closing the window posts nothing; the program exits 0 both times. Arguments
it cannot share end it with a clear message and code 2."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TEPO_SHARE, TOKEN, Session, check, main, wait_for  # noqa: E402


def sign_in_with_tepo(session):
    """The user's token reaches the keychain and the shared settings through tepo."""
    session.start()
    session.find("frame")
    wait_for(lambda: session.read_settings().get("username") == "mara", "mara signed in")
    session.stop_tepo()


def posts_since(session, seq):
    return [r for r in session.standin.requests("/micropub", since=seq) if r["method"] == "POST"]


def content_of(request):
    values = request.get("form") or request.get("query") or {}
    return " ".join(values.get("content", []))


def compose_text(session, app):
    return session.find("text", "Text of the post", root=app)


def test():
    with Session("share", standard_defaults={"token": TOKEN, "username": "mara"}) as session:
        sign_in_with_tepo(session)

        # A link with its page's title.
        share = session.start_share("--url", "https://example.org/a", "--title", "A page")
        app = session.program_app(share, "tepo-share")
        text = compose_text(session, app)
        wait_for(lambda: "[A page](https://example.org/a)" in session.text_of(text), "the link in the text")
        session.screenshot("link")
        seq = session.standin.requests()[-1]["seq"]
        session.press(session.find("push button", "Post", root=app))
        posted = wait_for(lambda: posts_since(session, seq), "the post at the Micropub endpoint")
        check(len(posted) == 1, "one post: %d" % len(posted))
        check("[A page](https://example.org/a)" in content_of(posted[0]), "the text and the link posted: %r"
              % content_of(posted[0]))
        check(posted[0]["headers"].get("Authorization") == "Bearer " + TOKEN, "posted with the stored token")
        check(share.wait(20) == 0, "tepo-share ends with 0 after posting")

        # Text from standard input; closing the window posts nothing.
        share = session.start_share("-", stdin_text="some text\n")
        app = session.program_app(share, "tepo-share")
        text = compose_text(session, app)
        wait_for(lambda: session.text_of(text) == "some text", "the piped text, without its line break")
        session.screenshot("text")
        seq = session.standin.requests()[-1]["seq"]
        check(session.close_windows_of(share) == 1, "one window to close")
        check(share.wait(20) == 0, "tepo-share ends with 0 when its window is closed")
        check(not posts_since(session, seq), "closing posts nothing")

        # What it cannot share.
        for arguments, message in [(["--url", "file:///etc/passwd"], "not an http or https address: file:///etc/passwd"),
                                   (["--colour", "red"], "unknown option: --colour"),
                                   ([], "nothing to share")]:
            done = subprocess.run([TEPO_SHARE] + arguments, env=session.program_environment(), timeout=20,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True)
            check(done.returncode == 2 and ("tepo-share: " + message) in done.stderr,
                  "%r ends with 2 and says %r: %d %r" % (arguments, message, done.returncode, done.stderr))
        check(session.standin.requests()[-1]["seq"] == seq, "nothing reached the service")


main(test)
