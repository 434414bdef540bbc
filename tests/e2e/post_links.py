"""Links in posts, chosen from a row's links sheet as a screen-reader user
does: a web link reaches the desktop (the recording xdg-open) exactly once;
file:, javascript: and tepo: links reach nothing and sign nobody in. The share
menu's Open in Browser hands over the post's own address. Signed out, the
timeline shows its sign-in prompt."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402

WEB_LINK = "https://example.org/tides"
REFUSED = [("passwords", "file:///etc/passwd"), ("a script", "javascript:alert(1)"),
           ("a sign-in", "tepo://PRIYA-TOKEN")]


def choose_link(session, row, count, title):
    session.do_action(row, "Links (%d)" % count)
    sheet = session.popup(title)
    session.choose(title)
    session.wait_popup_closed(sheet)
    return sheet


def test():
    with Session("post-links") as session:
        # The discover feed with two posts of ours on top.
        feed = session.standin.get("/posts/discover")
        web, refused = feed["items"][0], feed["items"][1]
        web["content_html"] = '<p>Tide tables: <a href="%s">the harbour page</a></p>' % WEB_LINK
        refused["content_html"] = "<p>Do not open: %s</p>" % ", ".join(
            '<a href="%s">%s</a>' % (url, text) for text, url in REFUSED)
        session.standin.answer_once("/posts/discover$", feed, count=0)
        # Were the tepo: link followed, it would sign priya in.
        session.standin.control("tokens", add=["PRIYA-TOKEN"], username="priya")

        session.start()
        frame = session.find("frame")
        refused_row = session.wait_for_row("Discover", "Do not open", root=frame)
        check("Links (3)" in session.action_names(refused_row),
              "the row offers its three links: %r" % session.action_names(refused_row))
        session.do_action(refused_row, "Links (3)")
        sheet = session.popup("passwords")
        names = [item.name for item in session.find_all(sheet, "menu item") if item.name]
        check(names == [text for text, _ in REFUSED] + ["Cancel"], "the links sheet: %r" % names)
        session.screenshot("links-sheet")
        session.choose("passwords")
        session.wait_popup_closed(sheet)
        for text, _ in REFUSED[1:]:
            choose_link(session, refused_row, 3, text)

        web_row = session.wait_for_row("Discover", "Tide tables", root=frame)
        choose_link(session, web_row, 1, "the harbour page")
        wait_for(lambda: session.opened_urls(), "the web link handed to the desktop")

        # The share menu of the same post: Open in Browser hands over its address.
        session.focus_row(web_row)
        session.key("Menu")
        session.choose("Share")
        menu = session.popup("Open in Browser")
        names = [item.name for item in session.find_all(menu, "menu item")]
        check(names == ["Copy Text", "Copy Link", "Open in Browser", "Send by E-Mail"], "the share menu: %r" % names)
        session.screenshot("share-menu")
        session.choose("Open in Browser")
        wait_for(lambda: len(session.opened_urls()) >= 2, "the post's address handed to the desktop")
        check(session.opened_urls() == [WEB_LINK, web["url"]],
              "the desktop got the web link once and the post's address, nothing else: %r" % session.opened_urls())
        check(session.read_settings().get("username", "") == "", "nobody signed in")
        check(not session.standin.requests("/account/verify"), "no sign-in was attempted")

        # Signed out, the timeline asks for a sign-in.
        session.key("1", ["Control"])
        session.find("label", "Sign in to see your timeline, mentions and favorites.", root=frame)
        session.find("push button", "Sign In", root=frame)
        session.screenshot("signed-out-prompt")


main(test)
