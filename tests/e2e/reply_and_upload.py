"""Posting from the list: a reply typed in the reply screen (from a row's
context menu) reaches the service and the screen closes; in the compose
screen an image chosen in the file dialog is uploaded to the media endpoint
and shows among the attached images."""

import os
import sys
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402

REPLY = "@harbourweather Thanks, see you at the pier."


def test():
    with Session("reply-and-upload") as session:
        # A picture in the pictures folder, where the file dialog opens.
        pictures = os.path.join(os.environ["HOME"], "Pictures")
        os.makedirs(pictures, exist_ok=True)
        picture = os.path.join(pictures, "harbour.png")
        with urllib.request.urlopen(session.standin.base + "/media/harbour-96x64.png", timeout=10) as answer:
            with open(picture, "wb") as handle:
                handle.write(answer.read())

        session.start_signed_in()
        frame = session.find("frame")
        row = session.wait_for_row("Timeline", "Harbour Weather Station", root=frame)
        feed = session.standin.get_as("/posts/all")["items"]
        post = next(p for p in feed if p["author"]["_microblog"]["username"] == "harbourweather")
        session.focus_row(row)
        session.key("Menu")
        session.choose("Reply")
        field = session.find("text", "Text of the post", root=frame)
        wait_for(lambda: session.text_of(field).startswith("@harbourweather"), "the reply starts with the name")
        session.screenshot("reply-screen")
        session.set_text(field, REPLY)
        seq = session.standin.last_seq()
        session.press(session.find("push button", "Post", root=frame))
        sent = session.standin.wait_for_requests("/posts/reply", since=seq, method="POST")
        check(sent[0]["query"].get("id") == [post["id"]], "the reply answers the post: %s" % sent[0]["path"])
        check(sent[0]["query"].get("text") == [REPLY], "the reply's text as typed: %r" % sent[0]["query"].get("text"))
        session.absent("text", "Text of the post", root=frame)
        created = session.standin.get("/__control/state")["created_posts"]
        check(any("see you at the pier" in c.get("content_html", "") and c.get("author") == "mara" for c in created),
              "the stand-in holds mara's reply: %r" % created)

        # The compose screen: an image uploaded from a file.
        toolbar = session.find(name="MainToolbar", root=frame)
        session.press(session.find("push button", "Compose", root=toolbar))
        session.press(session.find("push button", "Image", root=frame))
        sheet = session.popup("Upload an Image…")
        names = [item.name for item in session.find_all(sheet, "menu item") if item.name]
        check(names == ["Image from a Web Address…", "Upload an Image…", "Cancel"], "the image sheet: %r" % names)
        session.screenshot("compose-image-sheet")
        session.choose("Upload an Image…")
        dialog = session.find("dialog", "Choose an Image", root=None)
        session.set_text(session.find("text", None, root=dialog), picture)
        session.screenshot("file-dialog")
        seq = session.standin.last_seq()
        session.press(session.find("push button", "Open", root=dialog))
        upload = session.standin.wait_for_requests("/micropub/media", since=seq, method="POST")[0]
        check(upload["status"] == 201, "the upload was taken: %s" % upload["status"])
        parts = upload.get("multipart") or []
        check([p["name"] for p in parts] == ["file"] and parts[0]["length"] > 0, "one file part: %r" % parts)
        images = session.find("list", "Attached images", root=frame)
        wait_for(lambda: session.find_all(images, "list item"), "the uploaded image among the attached images")
        session.screenshot("compose-with-image")


main(test)
