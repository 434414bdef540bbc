"""What a second start hands to the running tepo is bounded: 200 sign-in
links at once show one confirmation, which signs in with the last of them;
a start whose arguments are too long to hand over says so and exits 2
instead of claiming it handed them over."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TEPO, Session, check, main, wait_for  # noqa: E402

TITLE = "Sign in with this link?"


def confirmations(session):
    return [node for node in session.find_all(None, None, TITLE) if session.role_name(node) in ("alert", "dialog")]


def test():
    with Session("hand-over") as session:
        session.start_signed_in()
        frame = session.find("frame")
        session.wait_for_rows("Timeline", root=frame)
        tokens = ["LINK-%03d" % i for i in range(200)]
        session.standin.post("/__control/tokens", {"add": [tokens[-1]], "username": "priya"})

        check(session.run_again(*["tepo://" + token for token in tokens]) == 0, "200 links handed over at once")
        wait_for(lambda: len(confirmations(session)) == 1, "the confirmation")
        sign_in = session.find("push button", "Sign In", root=confirmations(session)[0])
        wait_for(lambda: session.extents(sign_in)[2] > 0, "the confirmation on screen")
        session.screenshot("one-confirmation")
        # The last link is the one it asks about; when it is answered, no
        # other confirmation was waiting behind it.
        session.press(sign_in)
        wait_for(lambda: session.read_settings().get("username") == "priya", "signed in with the last link")
        session.absent(None, TITLE)
        verified = [r["query"]["token"][0] for r in session.standin.requests("/account/verify")]
        check(verified == [tokens[-1]], "only the last link was verified: %s" % verified[:5])

        # Nine arguments of the longest length one argument may have.
        longest = "tepo://" + "x" * (128 * 1024 - 1 - len("tepo://"))
        done = subprocess.run([TEPO] + [longest] * 9, env=session.program_environment(), timeout=20,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        errors = done.stderr.decode("utf-8", "replace")
        check(done.returncode == 2, "a hand-over too long to deliver exits 2, not %s" % done.returncode)
        check("nothing was handed over" in errors, "and says why: %r" % errors[-300:])
        check(len([line for line in errors.splitlines() if "handed over" in line]) == 1, "in one line")
        # The running instance goes on, signed in as before.
        session.find("frame")
        check(session.read_settings().get("username") == "priya", "the running instance is untouched")


main(test)
