"""Every main screen at four window sizes, from a narrow 360 px column to a
1600 px wide screen, in the light and the dark palette, each screenshot
saved: sign-in, the timeline with photos and the unread badge, the gallery,
a conversation, a profile and its following list, compose with an error, the settings and the tip
jar at their end. On the way: rows stand in a column at most 720 px wide,
centred, with the scroll bar at the window's edge and the badge clear of it;
at 360 px all five tabs show inside the window and display names are not cut
to one letter; the sheets fit their content and the window; the post with a
photo between two paragraphs shows no empty lines."""

import os
import sys
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Failure, Session, check, main, wait_for  # noqa: E402

SIZES = [(1600, 1000), (1280, 800), (800, 600), (360, 640)]
COLUMN = 720
SCROLL_BAR = 12  # narrower than any style's vertical scroll bar
KANA = "New specimen sheet"  # yuki's post: a paragraph, a photo alone in its own, a paragraph


def right(box):
    return box[0] + box[2]


def bottom(box):
    return box[1] + box[3]


class Tour:
    def __init__(self, session, palette):
        self.session = session
        self.palette = palette
        self.frame = session.find("frame")

    def sizes(self, screen, at_each=None):
        """Each window size in turn with a screenshot of `screen` there;
        `at_each(width, height)` checks and prepares it before the shot."""
        for width, height in SIZES:
            region = self.session.resize_window(self.frame, width, height)
            if at_each:
                at_each(width, height)
            self.still_screenshot("%s-%s-%dx%d" % (screen, self.palette, width, height), region)
        self.session.resize_window(self.frame, *SIZES[0])

    def still_screenshot(self, name, region):
        """A screenshot once the window has stopped changing (a sheet fading
        in, a picture arriving), or after a few seconds of something that
        keeps moving."""
        try:
            self.session.wait_until_still(timeout=4)
        except Failure:
            pass
        return self.session.screenshot(name, region)

    def scroll_bars(self, root):
        return [bar for bar in self.session.find_all(root, "scroll bar") if self.session.extents(bar)[2] > 0]

    def sheet(self, inside):
        """The presented sheet holding `inside`: its outermost ancestor short of the window's content."""
        node, width = inside, self.session.extents(self.frame)[2]
        while node.parent is not None and self.session.extents(node.parent)[2] < width - 1:
            node = node.parent
        return node

    # --- signed out ---------------------------------------------------

    def sign_in(self):
        session = self.session
        session.key("1", ["Control"])
        session.press(session.find("push button", "Sign In", root=self.frame))
        field = session.find("text", "E-mail address or token", root=self.frame)
        sheet = self.sheet(field)

        def fits(width, height):
            box = session.extents(sheet)
            lowest = max(bottom(session.extents(node)) for node in session.find_all(sheet)
                         if session.extents(node)[3] > 0 and node is not sheet)
            check(bottom(box) - lowest <= 48, "the sign-in sheet is as tall as its content at %dx%d: sheet %r, "
                  "content to %d" % (width, height, box, lowest))
            check(box[1] >= 0 and bottom(box) <= height, "the sign-in sheet inside the window: %r" % (box,))
        self.sizes("sign-in", fits)
        session.set_text(field, TOKEN)
        session.press(session.find("push button", "Sign In with Token", root=self.frame))
        wait_for(lambda: session.read_settings().get("username") == "mara", "mara signed in")
        session.absent("text", "E-mail address or token", root=self.frame)

    # --- signed in ----------------------------------------------------

    def timeline(self, names_at_full_width):
        session = self.session
        table = session.find("list", "Timeline", root=self.frame)
        badge = session.find(name="4 unread posts", root=self.frame)

        def column(width, height):
            rows = wait_for(lambda: session.rows("Timeline", root=self.frame), "the timeline's rows")
            table_box = session.extents(table)
            # The scroll bar is the table's right edge; the rows' column and
            # the badge keep left of it.
            check(right(table_box) == width, "the list reaches the window's edge at %dx%d: %r"
                  % (width, height, table_box))
            middle = table_box[0] + (table_box[2] - SCROLL_BAR) / 2
            for row in rows:
                box = session.extents(row)
                texts = [n for n in session.find_all(row) if n.name and n.name in row.name and ": " + n.name[:30]
                         in row.name]
                widest = max([session.extents(n)[2] for n in texts] or [box[2]])
                check(widest <= COLUMN, "the widest text line of a post is %d px at %dx%d" % (widest, width, height))
                check(right(box) <= right(table_box) - SCROLL_BAR, "the row keeps left of the scroll bar: %r" % (box,))
                if table_box[2] > COLUMN + 2 * SCROLL_BAR:
                    check(box[2] == COLUMN and abs(box[0] + box[2] / 2 - middle) <= 2,
                          "the row stands in a centred column at %dx%d: %r in %r" % (width, height, box, table_box))
            badge_box = session.extents(badge)
            check(badge_box[2] > 0 and right(badge_box) <= right(table_box) - SCROLL_BAR,
                  "the unread badge keeps clear of the scroll bar at %dx%d: %r" % (width, height, badge_box))
            if table_box[2] > COLUMN + 100:
                check(badge_box[0] >= right(session.extents(rows[0])),
                      "beside a column the badge covers no row at %dx%d: %r" % (width, height, badge_box))
            compared = 0
            for row in rows:
                for label in session.find_all(row, "label")[:1]:
                    if (width, height) == SIZES[0]:
                        names_at_full_width[label.name] = session.extents(label)[2]
                    elif width == 360 and label.name in names_at_full_width:
                        whole, shown = names_at_full_width[label.name], session.extents(label)[2]
                        least = whole * min(8, len(label.name)) / len(label.name)
                        check(shown >= 0.8 * least, "the name %r keeps its first eight characters at 360 px: "
                              "%d px of %d" % (label.name, shown, whole))
                        compared += 1
            if width == 360:
                check(compared, "a display name seen both at full width and at 360 px")
                self.tabs_fit(width)
        self.sizes("timeline", column)

    def tabs_fit(self, width):
        session = self.session
        tabs = [tab for tab in session.find_all(self.frame, "page tab") if session.extents(tab)[2] > 0]
        check(len(tabs) == 5, "five tabs in sight: %r" % [tab.name for tab in tabs])
        for tab in tabs:
            box = session.extents(tab)
            check(box[0] >= 0 and right(box) <= width, "the %s tab lies inside the window: %r" % (tab.name, box))
        check(not [b for b in session.find_all(self.frame, "push button") if b.name in ("Scroll Left", "Scroll Right")],
              "no scroll arrows in the tab bar")
        names = [tab.name for tab in tabs]
        check({"Timeline", "Mentions", "Favorites", "Discover"} <= set(names) and all(names) and len(set(names)) == 5,
              "each tab keeps its full name: %r" % names)

    def gallery(self):
        session = self.session
        def single_photo(row):
            # A tile is named by its alt text, or "Image 1 of 1" without one.
            strips = session.find_all(row, "list", "Media")
            tiles = session.find_all(strips[0], "list item") if strips else []
            return tiles[0] if len(tiles) == 1 else None
        row = wait_for(lambda: [r for r in session.rows("Timeline", root=self.frame) if single_photo(r)],
                       "a row with a photo")[0]
        session.click(single_photo(row))
        gallery = session.find(name="Gallery", root=self.frame)
        self.sizes("gallery")
        session.press(session.find("push button", "Close", root=gallery))
        session.absent(name="Gallery", root=self.frame)

    def conversation(self):
        session = self.session
        row = wait_for(lambda: session.rows("Timeline", root=self.frame), "the timeline's rows")[0]
        session.focus_row(row)
        session.key("Return")
        session.find("list", "Conversation", root=self.frame)
        self.sizes("conversation")
        session.press(session.find("push button", "Timeline", root=self.frame))
        session.absent("list", "Conversation", root=self.frame)

    def profile(self):
        session = self.session
        session.key("5", ["Control"])
        session.find("push button", "Settings", root=self.frame)
        self.sizes("profile", lambda width, height: session.wait_for_rows("mara", root=self.frame))

        # The users mara follows, in the same column as the posts.
        session.press(session.find("push button", "Following 11", root=self.frame))
        following = session.find("list", "Following", root=self.frame)

        def column(width, height):
            users = wait_for(lambda: session.find_all(following, "push button"), "the users mara follows")
            for user in users:
                check(session.extents(user)[2] <= COLUMN, "a user of the following list is %d px wide at %dx%d"
                      % (session.extents(user)[2], width, height))
        self.sizes("following", column)
        session.press(session.find("push button", "mara", root=self.frame))  # back
        session.absent("list", "Following", root=self.frame)
        session.key("1", ["Control"])

    def compose_error(self):
        session = self.session
        session.standin.control("fail", path="/micropub$", status=500, count=0)
        session.key("n", ["Control"])
        field = session.find("text", "Text of the post", root=self.frame)
        session.set_text(field, "Low tide at the pier, and the gulls have opinions. 🐦")

        def failed(width, height):
            seq = session.standin.last_seq()
            session.press(wait_for(lambda: [b for b in session.find_all(self.frame, "push button", "Post")
                                            if session.is_enabled(b)], "the Post button on")[0])
            session.standin.wait_for_requests("/micropub", since=seq)
            wait_for(lambda: [b for b in session.find_all(self.frame, "push button", "Post") if session.is_enabled(b)],
                     "the error shown and Post on again")
        self.sizes("compose-error", failed)
        session.press(session.find("push button", "Cancel", root=self.frame))
        for discard in session.find_all(None, "push button", "Discard"):
            session.press(discard)
        session.absent("text", "Text of the post", root=self.frame)
        urllib.request.urlopen(urllib.request.Request(session.standin.base + "/__control/rules", method="DELETE"),
                               timeout=10).close()

    def settings(self):
        session = self.session
        session.key(",", ["Control"])
        sign_out = session.find("push button", "Sign Out", root=self.frame)
        sheet = self.sheet(sign_out)
        tip = session.find("label", "in-app purchases are not available on this system", root=sheet, showing=False)

        def fits(width, height):
            box = session.extents(sheet)
            check(bottom(box) <= height and box[1] >= 0, "the settings sheet inside the window: %r" % (box,))
            if (width, height) == SIZES[0]:
                check(not self.scroll_bars(sheet), "the settings sheet needs no scroll bar at %dx%d" % (width, height))
        self.sizes("settings", fits)

        def tip_jar_in_sight(width, height):
            box = session.extents(sheet)
            x, y = box[0] + box[2] // 2, box[1] + box[3] // 2

            def shown():
                tip_box = session.extents(tip)
                if tip_box[3] > 0 and bottom(tip_box) <= bottom(box):
                    return True
                session.scroll_at(x, y)
                return False
            wait_for(shown, "the tip jar scrolled into sight")
            check(not [n for n in session.find_all(tip.parent, "scroll bar") if session.extents(n)[2] > 0],
                  "the tip jar without a store shows its message alone")
        self.sizes("tip-jar", tip_jar_in_sight)
        session.press(session.find("push button", "Close", root=self.frame))
        session.absent("push button", "Sign Out", root=self.frame)

    def sign_out(self):
        session = self.session
        session.key(",", ["Control"])
        session.press(session.find("push button", "Sign Out", root=self.frame))
        wait_for(lambda: not session.read_settings().get("username"), "signed out")

    def cut_image_paragraph(self):
        session = self.session
        table = session.find("list", "Timeline", root=self.frame)
        session.focus(table)

        def found():
            rows = [r for r in session.rows("Timeline", root=self.frame) if KANA in r.name]
            if not rows:
                session.key("Page_Down")
            return rows
        row = wait_for(found, "yuki's post with the photo between two paragraphs")[0]
        texts = [n.name for n in session.find_all(row) if n.name.startswith(KANA)]
        check(texts and "\n\n\n" not in texts[0] and "strokes.\n\nありがとう" in texts[0],
              "the cut photo leaves no empty lines between the paragraphs: %r" % texts)
        check("\n\n\n" not in row.name, "nor in the row's description: %r" % row.name)


def tour(palette):
    with Session("window-sizes", width=1600, height=1000, palette=palette) as session:
        feed = session.standin.get_as("/posts/all")["items"]
        session.add_settings(lastread_timeline=feed[4]["id"])
        # The second tour's start may meet a machine busy with others' work.
        session.start(timeout=90)
        walk = Tour(session, palette)
        walk.sign_in()
        session.find(name="4 unread posts", root=walk.frame)
        walk.timeline({})
        walk.gallery()
        walk.conversation()
        walk.profile()
        walk.compose_error()
        walk.settings()
        walk.cut_image_paragraph()
        # The next tour signs in again in the same keyring, with this tepo gone.
        walk.sign_out()
        session.quit_program()


def test():
    tour("light")
    tour("dark")


main(test)
