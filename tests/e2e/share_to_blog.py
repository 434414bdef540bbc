"""A WordPress blog set up by typing into tepo's settings (the password goes
to the keychain, never to the settings file); then tepo-share, started with
a link and its title, posts the text and the link to that blog through the
real blog server's XML-RPC, and nothing to the service's Micropub endpoint."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, WordPressPeer, check, main, wait_for  # noqa: E402


def type_into(session, root, role, name, text):
    field = session.find(role, name, root=root)
    session.focus(field)
    session.type_text(text)
    return field


def test():
    with Session("share-blog", standard_defaults={"token": TOKEN, "username": "mara"}) as session, \
            WordPressPeer(session.home) as blog:
        session.start()
        frame = session.find("frame")
        wait_for(lambda: session.read_settings().get("username") == "mara", "mara signed in")
        session.key(",", ["Control"])
        session.press(session.find("check box", "Post to a WordPress blog", root=frame))
        address = type_into(session, frame, "text", "Blog address", blog.home)
        type_into(session, frame, "password text", "Password", blog.PASSWORD)
        user = type_into(session, frame, "text", "User name", blog.USER)
        # Each keystroke is stored as it arrives, in order; screen readers get
        # no text from a password field, so the user name goes last.
        wait_for(lambda: session.text_of(address) == blog.home and session.text_of(user) == blog.USER,
                 "the blog's details typed")
        session.screenshot("blog-settings")
        session.press(session.find("push button", "Close", root=frame))
        session.stop_tepo()
        with open(session.settings_path()) as handle:
            check(blog.PASSWORD not in handle.read(), "the blog password is in no settings file")

        before = {post["post_id"] for post in blog.posts()}
        seq = session.standin.requests()[-1]["seq"]
        share = session.start_share("--url", "https://example.org/b", "--title", "B page")
        app = session.program_app(share, "tepo-share")
        text = session.find("text", "Text of the post", root=app)
        wait_for(lambda: "[B page](https://example.org/b)" in session.text_of(text), "the link in the text")
        session.press(session.find("push button", "Post", root=app))
        check(share.wait(30) == 0, "tepo-share ends with 0 after posting")
        new = [post for post in blog.posts() if post["post_id"] not in before]
        check(len(new) == 1, "one new post on the blog: %d" % len(new))
        content = new[0]["post_content"]
        check("https://example.org/b" in content and "B page" in content, "the text and the link: %r" % content)
        check(not [r for r in session.standin.requests("/micropub", since=seq) if r["method"] == "POST"],
              "nothing went to the service's Micropub endpoint")


main(test)
