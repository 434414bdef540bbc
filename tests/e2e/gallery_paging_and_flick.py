"""A click on a post's first picture opens the gallery on it, full size; a
drag to the left pages in the second picture; a fast drag upwards flicks
the gallery away and the timeline is there again, where it was."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, check, main, wait_for  # noqa: E402

# The newest post of the timeline, so it is in sight at the start: a
# landscape, a square and a landscape photo of the stand-in's.
PHOTOS = {"id": "5218790", "author": "ines", "date_published": "2025-06-14T17:58:00+00:00",
          "url": "https://ines.example/2025/06/14/175800.html",
          "content_html": '<p>Three from the allotment.</p><p>'
                          '<img src="{{base}}/media/photos/allotment-beds.jpg" width="1200" height="900" alt="Beds"> '
                          '<img src="{{base}}/media/photos/seedlings.jpg" width="1000" height="1000" alt="Seedlings"> '
                          '<img src="{{base}}/media/photos/compost.jpg" width="1200" height="800" alt="Compost"></p>'}


# Each picture is named by its alt text.
ALT_TEXTS = ("Beds", "Seedlings", "Compost")


def shown_picture(session, gallery):
    """The extents of the picture on the page that fills the gallery, once it arrived."""
    page = session.gallery_page(gallery)
    pictures = [node for node in session.find_all(page) if node.name in ALT_TEXTS] if page else []
    return session.extents(pictures[0]) if pictures else None


def test():
    with Session("gallery", standard_defaults={"token": TOKEN, "username": "mara"}, extra_posts=[PHOTOS]) as session:
        session.start()
        frame = session.find("frame")
        row = wait_for(lambda: [r for r in session.list_rows("Timeline", root=frame) if "Three from" in r.name],
                       "the post with three photos in the timeline")[0]
        row_place = session.extents(row)
        tiles = session.find_all(row, "list item")[1:]  # the first is the row itself
        check(len(tiles) == 3, "three tiles in the row: %d" % len(tiles))

        session.click(tiles[0])
        gallery = session.find(name="Gallery", root=frame)
        wait_for(lambda: session.gallery_page(gallery).name == "Page 1 of 3", "the gallery opens on the clicked photo")
        # Full size: the 4:3 photo fills the gallery's height (not a tile's 140 points).
        _, _, gallery_width, gallery_height = session.extents(gallery)
        picture = wait_for(lambda: shown_picture(session, gallery), "the first photo shown")
        check(picture[3] >= gallery_height - 2 and abs(picture[2] / picture[3] - 4 / 3) < 0.02,
              "the first photo fills the gallery at 4:3: %r in %dx%d" % (picture, gallery_width, gallery_height))
        session.screenshot("photo")

        # A drag of most of the width to the left pages in the next photo.
        x, y = session.center(gallery)
        session.drag((x + gallery_width // 3, y), (x - gallery_width // 3, y))
        wait_for(lambda: session.gallery_page(gallery).name == "Page 2 of 3", "the second photo paged in")
        picture = wait_for(lambda: shown_picture(session, gallery), "the second photo shown")
        check(abs(picture[2] - picture[3]) <= 2, "the square photo is square: %r" % (picture,))
        session.screenshot("second-photo")

        # A fast drag upwards flicks the gallery away.
        session.drag((x, y + 150), (x, y - 300), steps=4)
        session.absent(name="Gallery", root=frame)
        row = wait_for(lambda: [r for r in session.list_rows("Timeline", root=frame) if "Three from" in r.name],
                       "the timeline with the post again")[0]
        check(session.extents(row) == row_place, "the timeline kept its place: %r, was %r"
              % (session.extents(row), row_place))
        session.screenshot("back-to-timeline")


main(test)
