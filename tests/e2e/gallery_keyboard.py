"""The gallery by keyboard, measured on screen: "+" and Ctrl+= zoom the
picture in by steps up to the limit, "-" and Ctrl+- out, "0" and Ctrl+0 back
to the fit; zoomed in, the arrows move the picture, at the fit they page; a
double click zooms to at least twice the fit and back. On the video page
the slider seeks with the arrows (5 s), Page Up and Down (a tenth of the
clip), Home and End, and playback leaves the thumb where the key put it."""

import os
import subprocess
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, check, main, wait_for  # noqa: E402

POST = {"id": "5218792", "author": "dmitri", "date_published": "2025-06-14T18:00:00+00:00",
        "url": "https://volkan-cello.example/2025/06/14/180000.html",
        "content_html": '<p>The whole rehearsal, and the sky after it.</p><p>'
                        '<img src="{{base}}/media/photos/night-sky.jpg" width="1200" height="800" alt="Sky"> '
                        '<video src="{{base}}/media/video/rehearsal.mp4" controls="controls"></video></p>'}
STEP = 1.5  # one key's zoom


def picture_width(session, gallery):
    page = session.gallery_page(gallery)
    pictures = session.find_all(page, None, "Sky") if page else []
    return session.extents(pictures[0])[2] if pictures else None


def wait_for_zoom(session, gallery, width, zoom, what):
    # To the pixel: a zoom still animating must not count as arrived.
    return wait_for(lambda: abs(picture_width(session, gallery) - width * zoom) <= max(2, width * zoom / 500),
                    "%s: the picture at %.2f times its fitted width (now %s of %s)"
                    % (what, zoom, picture_width(session, gallery), width))


def make_clip(folder):
    path = os.path.join(folder, "rehearsal.mp4")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x180:rate=10:duration=60",
                    "-pix_fmt", "yuv420p", path], check=True, timeout=120)
    return path


def test():
    with tempfile.TemporaryDirectory() as made:
        clip = make_clip(made)
        with Session("gallery-keys", standard_defaults={"token": TOKEN, "username": "mara"}, extra_posts=[POST],
                     extra_media={"video/rehearsal.mp4": clip}) as session:
            run(session)


def run(session):
    session.start()
    frame = session.find("frame")
    wait_for(lambda: [r for r in session.list_rows("Timeline", root=frame) if "whole rehearsal" in r.name],
             "the post with the photo and the clip")
    # Opened from the keyboard, as the rest of the flow goes on: the photo's
    # tile takes the focus and Return opens it (pressed again should the
    # first press come before the window has the keyboard; once the gallery
    # is open, Return does nothing there).
    session.wait_until_loaded(frame)

    def photo_tile():
        rows = [r for r in session.list_rows("Timeline", root=frame) if "whole rehearsal" in r.name]
        tiles = [t for t in session.find_all(rows[0], "list item") if t.name == "Sky"] if rows else []
        return tiles[0] if tiles else None

    tile = wait_for(photo_tile, "the photo's tile")
    session.focus(tile)
    session.wait_for_focus(tile, "the photo's tile focused")
    session.key_until("Return", [], lambda: session.find_all(frame, None, "Gallery"), "the gallery open")
    gallery = session.find(name="Gallery", root=frame)
    # The keys go where the focus is: on the gallery once it has appeared.
    session.wait_for_focus(gallery, "the gallery focused")
    widths = []

    def settled_width():
        widths.append(picture_width(session, gallery))
        return widths[-1] if len(widths) > 1 and widths[-1] and widths[-1] == widths[-2] else None

    fitted = wait_for(settled_width, "the photo shown at its fitted size")

    # Zoom in and out by keys, in steps, and back to the fit.
    steps = [("+", [], STEP), ("=", ["Control"], STEP * STEP), ("-", [], STEP), ("-", ["Control"], 1),
             ("+", [], STEP), ("0", [], 1), ("=", ["Control"], STEP), ("0", ["Control"], 1)]
    for key, modifiers, zoom in steps:
        session.key(key, modifiers)
        wait_for_zoom(session, gallery, fitted, zoom, " ".join(modifiers + [key]))
    # Up to the limit (8 times), and no further.
    for _ in range(7):
        session.key("+")
    wait_for_zoom(session, gallery, fitted, 8, "at the limit")
    session.key("0")
    wait_for_zoom(session, gallery, fitted, 1, "back")
    session.key("+")
    session.key("+")
    wait_for_zoom(session, gallery, fitted, STEP * STEP, "zoomed to look around")
    session.screenshot("zoomed-by-keys")

    # Zoomed in, Right shows more of the right side instead of paging.
    page = session.gallery_page(gallery)
    left_before = session.extents(session.find_all(page, None, "Sky")[0])[0]
    session.key("Right")
    wait_for(lambda: session.extents(session.find_all(page, None, "Sky")[0])[0] < left_before,
             "the picture moved left")
    check(session.gallery_page(gallery).name == "Page 1 of 2", "still on the photo")

    # A double click at the fit zooms to at least twice the fitted size, and back.
    session.key("0")
    wait_for_zoom(session, gallery, fitted, 1, "at the fit again")
    x, y = session.center(page)
    pyatspi.Registry.generateMouseEvent(x, y, "b1d")
    wait_for(lambda: picture_width(session, gallery) >= 2 * fitted - 2, "the double click zoomed to twice the fit")
    pyatspi.Registry.generateMouseEvent(x, y, "b1d")
    wait_for_zoom(session, gallery, fitted, 1, "a second double click")

    # At the fit, Right pages to the video.
    session.key("Right")
    wait_for(lambda: session.gallery_page(gallery).name == "Page 2 of 2", "the video page")
    controls = session.find(name="Video controls", root=gallery)
    slider = session.find("slider", "Position", root=controls)
    elapsed = session.find("label", root=controls)
    wait_for(lambda: elapsed.name == "00:00", "the clip's length known")
    session.focus(slider)
    session.wait_for_focus(slider, "the slider focused")
    value = slider.queryValue()
    for key, expected, label in [("End", 1000, "01:00"), ("Home", 0, "00:00"), ("Right", 83, "00:04"),
                                 ("Right", 166, "00:09"), ("Page_Up", 266, "00:15"), ("Left", 183, "00:10"),
                                 ("Page_Down", 83, "00:04")]:
        session.key(key)
        wait_for(lambda: value.currentValue == expected and elapsed.name == label,
                 "%s: the slider at %d reading %s (now %s, %s)" % (key, expected, label, value.currentValue,
                                                                  elapsed.name))
    session.screenshot("slider-focused")

    # While it plays, a key moves the thumb ahead, and the next readings
    # carry on from there rather than pulling it back.
    session.press(session.find("push button", "Play", root=controls))
    wait_for(lambda: elapsed.name >= "00:06", "playing")
    for _ in range(3):
        session.key("Page_Up")
    wait_for(lambda: value.currentValue >= 350, "the thumb moved ahead by three tenths")
    keyed = value.currentValue
    wait_for(lambda: elapsed.name >= "00:%02d" % (int(60 * keyed / 1000) + 2), "playback went on from there", 30)
    check(value.currentValue >= keyed, "the thumb was not pulled back: %s after %s" % (value.currentValue, keyed))


main(test)
