"""A click on a post's video tile opens the gallery on the video page with
its still and play button; play runs the three-second clip to its end, the
scrubber showing pause while it plays and replay at the end; See All opens
the grid of every item's thumbnail, and a click on one shows its item."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, check, main, wait_for  # noqa: E402

# The newest post of the timeline: two photos and the stand-in's clip with
# its poster; a post's images come before its videos in the gallery.
VIDEO_POST = {"id": "5218791", "author": "dmitri", "date_published": "2025-06-14T17:59:00+00:00",
              "url": "https://volkan-cello.example/2025/06/14/175900.html",
              "content_html": '<p>Kitchen concert, with pictures.</p><p>'
                              '<img src="{{base}}/media/photos/night-sky.jpg" width="1200" height="800" alt="Sky"> '
                              '<img src="{{base}}/media/photos/gulls.jpg" width="1200" height="800" alt="Gulls"> '
                              '<video src="{{base}}/media/video/kitchen-sarabande.mp4" '
                              'poster="{{base}}/media/video/kitchen-sarabande.jpg" controls="controls"></video></p>'}


def colours(session, region):
    """How many colours the screen shows in `region` (x, y, width, height)."""
    x, y, width, height = region
    pixels = subprocess.run(["import", "-display", session.display, "-window", "root",
                             "-crop", "%dx%d+%d+%d" % (width, height, x, y), "rgb:-"], check=True,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    return len({pixels[i:i + 3] for i in range(0, len(pixels), 3)})


def grid_drawn(session, grid, cells):
    """Whether the screen shows the grid itself: a picture in every tile
    (dozens of colours, where an empty tile has one), and the grid's plain
    background below its one row of tiles rather than the page behind it."""
    tiles = [session.extents(cell) for cell in cells]
    if any(colours(session, tile) < 32 for tile in tiles):
        return False
    gx, gy, gwidth, gheight = session.extents(grid)
    below = max(y + height for _, y, _, height in tiles) + 8
    return below < gy + gheight and colours(session, (gx, below, gwidth, gy + gheight - below)) == 1


def test():
    with Session("video", standard_defaults={"token": TOKEN, "username": "mara"},
                 extra_posts=[VIDEO_POST]) as session:
        session.start()
        frame = session.find("frame")
        row = wait_for(lambda: [r for r in session.list_rows("Timeline", root=frame) if "Kitchen concert" in r.name],
                       "the post with the video in the timeline")[0]
        tiles = session.find_all(row, "list item")[1:]  # the first is the row itself
        check(len(tiles) == 3, "two photos and a video in the row: %d tiles" % len(tiles))

        session.click(tiles[2])
        gallery = session.find(name="Gallery", root=frame)
        wait_for(lambda: session.gallery_page(gallery).name == "Page 3 of 3", "the gallery opens on the video")
        page = session.gallery_page(gallery)
        session.absent(name="Loading", root=page)  # the still has arrived
        session.find(name="Video", root=page)
        check(not session.find_all(page, None, "Image"), "the video page is not called a picture")
        big_play = session.find("push button", "Play", root=page)
        controls = session.find(name="Video controls", root=gallery)
        elapsed = session.find("label", root=controls)
        session.screenshot("before-play")

        session.click(big_play)
        session.find("push button", "Pause", root=controls)
        wait_for(lambda: elapsed.name not in ("--:--", "", "00:00"), "the elapsed time counts")
        session.screenshot("playing")
        session.find("push button", "Replay", root=controls, timeout=30)
        session.absent("push button", "Pause", root=controls)
        position = session.find("slider", "Position", root=controls).queryValue()
        check(position.currentValue == position.maximumValue and elapsed.name == "00:03",
              "the slider and the time stand at the clip's end: %s of %s, %s"
              % (position.currentValue, position.maximumValue, elapsed.name))
        requests = session.standin.requests("/media/video/kitchen-sarabande.mp4")
        check(requests and all(r["status"] in (200, 206) for r in requests), "the clip was read from the stand-in")
        session.screenshot("ended")

        session.click(session.find("push button", "See All", root=gallery))
        grid = session.find("list", "Thumbnails", root=frame)
        cells = wait_for(lambda: [c for c in session.find_all(grid, "list item") if c.name.startswith("Item ")]
                         if len(session.find_all(grid, "list item")) == 3 else None, "three thumbnails")
        wait_for(lambda: grid_drawn(session, grid, cells), "the grid drawn with its three pictures")
        session.screenshot("thumbnails")
        session.click([c for c in cells if c.name == "Item 1"][0])
        session.absent("list", "Thumbnails", root=frame)
        wait_for(lambda: session.gallery_page(gallery).name == "Page 1 of 3", "the first photo after its thumbnail")
        session.find(name="Sky", root=session.gallery_page(gallery))  # named by its alt text


main(test)
