"""Every window and sheet a person reaches, walked through the accessibility
tree as a screen reader meets it: each widget that takes the focus and shows
has a name, and no description that only repeats it, and no empty list is a
Tab stop. The main window is
named after its title; a post's media strip is there only on posts with
media, its tiles named; icon buttons show their name as a tool tip; a row's
menu opened from the keyboard leaves its name line in sight. Walked: the
main window signed in (every tab, a profile, a following list) and signed
out, compose with its insert-link screen, the compose-only window, settings
with its posting fields, the mute list, the acknowledgements, sign-in, the
gallery on a picture and on a video with its thumbnails, and tepo-share."""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, check, main, wait_for  # noqa: E402

import pyatspi  # noqa: E402  (after tepo_e2e, which sets up the session bus)

# The newest post: two photos, the first described, and a video.
MEDIA_POST = {"id": "5218792", "author": "dmitri", "date_published": "2025-06-14T18:00:00+00:00",
              "url": "https://volkan-cello.example/2025/06/14/180000.html",
              "content_html": '<p>Rehearsal, with pictures.</p><p>'
                              '<img src="{{base}}/media/photos/night-sky.jpg" width="1200" height="800" alt="Sky"> '
                              '<img src="{{base}}/media/photos/gulls.jpg" width="1200" height="800"> '
                              '<video src="{{base}}/media/video/kitchen-sarabande.mp4" '
                              'poster="{{base}}/media/video/kitchen-sarabande.jpg" controls="controls"></video></p>'}

def faults_in(session, root):
    """What a screen reader would stumble on below `root`: focusable, showing
    nodes without a name, and nodes whose description repeats their name."""
    faults = []

    def visit(node, depth, where):
        if node is None or depth > 60:
            return
        try:
            states = node.getState()
            if not states.contains(pyatspi.STATE_SHOWING):
                return
            role = node.getRoleName()
            name = (node.name or "").strip()
            here = "%s %r" % (role, name[:40]) if name else role
            focusable = states.contains(pyatspi.STATE_FOCUSABLE)
            if focusable and not name:
                faults.append("a focusable %s without a name, in %s" % (role, " > ".join(where[-3:])))
            elif focusable and role == "list" and node.childCount == 0:
                faults.append("the empty list %r is a Tab stop" % name)
            elif name and (node.description or "").strip() == name:
                faults.append("%s %r repeats its name as its description" % (role, name[:60]))
            for i in range(node.childCount):
                visit(node.getChildAtIndex(i), depth + 1, where + [here])
        except Exception:  # the tree changed while it was read
            return

    visit(root, 0, [])
    return faults


class Audit:
    def __init__(self, session):
        self.session = session
        self.failures = []

    def walk(self, window, root, more=()):
        """Records the faults below `root`, with `more` found by the caller."""
        self.record(window, list(more) + faults_in(self.session, root))

    def record(self, window, faults):
        found = [fault for fault in faults if fault]
        if found:
            self.failures.append("%s: %s" % (window, "; ".join(found)))

    def finish(self):
        check(not self.failures, "unnamed or twice-read widgets:\n  " + "\n  ".join(self.failures))


def tool_tip_faults(session, nodes):
    """Rests the pointer on each node in turn: each shows its name as its tool tip."""
    faults = []
    for node in nodes:
        x, y = session.center(node)
        pyatspi.Registry.generateMouseEvent(x, y, "abs")
        try:
            wait_for(lambda: any(tip.name == node.name for tip in session.find_all(None, "tool tip")),
                     "the tool tip of %r" % node.name, timeout=10)
        except Exception:
            faults.append("%s %r shows no tool tip with its name" % (node.getRoleName(), node.name))
    return faults


def media_strips(session, row):
    return [node for node in session.find_all(row, "list") if node is not row]


def main_window_signed_in(session, audit):
    session.start_signed_in()
    frame = session.find("frame")
    check(frame.name == "Tepo", "the main window is named after its title: %r" % frame.name)
    session.find("push button", "Photos", root=frame)
    media_row = session.wait_for_row("Timeline", "Rehearsal", root=frame)
    check("2 images, 1 video" in media_row.name, "the row counts its pictures and video: %r" % media_row.name)
    session.wait_until_loaded(frame)
    for row in session.rows("Timeline", frame):
        strips = media_strips(session, row)
        has_media = " image" in row.name or " video" in row.name
        check(len(strips) == (1 if has_media else 0),
              "a media strip exactly on posts with media: %d on %r" % (len(strips), row.name[:60]))
    tiles = [t.name for t in session.find_all(media_strips(session, media_row)[0], "list item")]
    audit.record("the media tiles", [None if tiles == ["Sky", "Image 2 of 3", "Video 3 of 3"] else
                                     "tiles not named by alt text, else by kind and place: %r" % tiles])
    # The menu key on a focused row opens its menu below the name line, clear
    # of the avatar and the author's name.
    row = session.rows("Timeline", frame)[1]
    session.focus_row(row)
    session.screenshot("focused-row")
    session.key("Menu")
    menu = session.popup("Reply")
    author = row.name.split(":")[0].split(",")[0]
    name = session.find("label", author, root=row)
    menu_x, menu_y, _, _ = session.extents(menu)
    name_x, name_y, _, name_height = session.extents(name)
    audit.record("the keyboard context menu", [
        None if menu_y >= name_y + name_height and menu_x >= name_x else
        "the menu at (%d, %d) covers the name line at (%d, %d) to %d" % (menu_x, menu_y, name_x, name_y,
                                                                         name_y + name_height)])
    session.screenshot("row-menu")
    session.key("Escape")
    session.wait_popup_closed(menu)
    icons = session.find_all(frame, "page tab") + [session.find("push button", name, root=frame)
                                                   for name in ("Photos", "Compose")]
    icons.append(session.find("push button", "Compose", root=session.find(name="MainToolbar", root=frame)))
    audit.walk("the main window", frame, tool_tip_faults(session, icons))

    return frame, media_row


def tabs_and_pushed_screens(session, audit, frame):
    """Each tab of the sidebar, a profile pushed from a post's author and its
    following list."""
    for tab, list_name in (("Mentions", "Mentions"), ("Favorites", "Favorites"), ("mara", "mara"),
                           ("Discover", "Discover")):
        session.press(session.find("page tab", tab, root=frame))
        session.wait_for_rows(list_name, root=frame)
        session.wait_until_loaded(frame)
        # The profile tab's settings button is an icon.
        icons = [session.find("push button", "Settings", root=frame)] if tab == "mara" else []
        audit.walk("the %s tab" % tab, frame, tool_tip_faults(session, icons))
    row = session.wait_for_row("Discover", "Felix Oyelaran", root=frame)
    session.do_action(row, "Felix Oyelaran, @felix")
    profile = session.find("list", "felix", root=frame)
    session.find("push button", "Follow", root=profile)
    session.wait_until_loaded(frame)
    audit.walk("a profile", frame)
    following = wait_for(lambda: [b for b in session.find_all(profile, "push button") if b.name.startswith("Following")],
                         "the profile's following button")[0]
    session.press(following)
    following = session.find("list", "Following", root=frame)
    audit.walk("a following list", frame)
    session.key("Left", ["Alt"])
    session.find("list", "felix", root=frame)
    session.key("Left", ["Alt"])
    session.absent("list", "felix", root=frame)
    session.press(session.find("page tab", "Timeline", root=frame))
    session.wait_for_rows("Timeline", root=frame)


def compose_faults(session, root):
    """What the compose screen must say beyond names: its counter in words,
    and its two Post buttons both called Post, told apart by a description."""
    faults = []
    counters = [label.name for label in session.find_all(root, "label") if label.name[:1].isdigit()]
    if not counters or not all(re.fullmatch(r"\d+ characters?", name) for name in counters):
        faults.append("the counter reads %r, not in words" % counters)
    posts = [button for button in session.find_all(root, "push button") if button.name.startswith("Post")]
    if [button.name for button in posts] != ["Post", "Post"] or not any(b.description for b in posts):
        faults.append("the Post buttons are %r, not two named Post with a description telling them apart" %
                      [(button.name, button.description) for button in posts])
    return faults


def compose(session, audit, frame):
    session.key("n", ["Control"])
    text = session.find("text", "Text of the post", root=frame)
    session.set_text(text, "Twenty-six characters long")
    wait_for(lambda: any(label.name[:2] == "26" for label in session.find_all(frame, "label")), "the counter at 26")
    session.screenshot("compose")
    audit.walk("compose", frame, compose_faults(session, frame))
    # The insert-link screen, pushed inside compose.
    session.press(session.find("push button", "Link", root=frame))
    back = session.find("push button", "Compose", root=frame)  # its back button

    def slid_in():  # the pushed screen's first field has reached the sheet's left edge
        fields = [field for field in session.find_all(frame, "text") if field.name != "Text of the post"]
        return fields and session.extents(fields[0])[0] <= session.extents(back)[0] + 40

    wait_for(slid_in, "the insert-link screen in place")
    audit.walk("insert link", frame)
    session.key("Escape")
    text = session.find("text", "Text of the post", root=frame)
    session.set_text(text, "")  # nothing to keep as a draft
    session.press(session.find("push button", "Cancel", root=frame))
    session.absent("text", "Text of the post", root=frame)


def settings(session, audit, frame):
    session.key(",", ["Control"])
    session.find("push button", "Sign Out", root=frame)
    audit.walk("settings", frame)
    # The fields each posting choice shows.
    for choice in ("Post to a WordPress blog", "Post to a Micropub endpoint"):
        toggle = session.find(None, choice, root=frame)
        session.press(toggle)
        wait_for(lambda: session.is_selected(toggle), "%s on" % choice)
        audit.walk("settings: %s" % choice, frame)
        session.press(toggle)
        wait_for(lambda: not session.is_selected(toggle), "%s off" % choice)
    session.press(session.find("push button", "Muted Words", root=frame))
    session.find("text", "Word to mute", root=frame)
    audit.walk("the mute list", frame)
    session.press(session.find("push button", "Settings", root=frame))  # back
    session.press(session.find("push button", "Acknowledgements", root=frame))
    session.find("push button", "Qt", root=frame)
    audit.walk("the acknowledgements", frame)
    session.press(session.find("push button", "Qt", root=frame))
    session.find("push button", "Acknowledgements", root=frame)  # back, on the entry's text
    audit.walk("an acknowledgement's text", frame)
    session.press(session.find("push button", "Acknowledgements", root=frame))
    session.press(session.find("push button", "Settings", root=frame))
    session.press(session.find("push button", "Close", root=frame))
    session.absent("push button", "Sign Out", root=frame)


def gallery(session, audit, frame):
    """The gallery opened on the first picture, then on the video."""
    def tiles():
        row = session.wait_for_row("Timeline", "Rehearsal", root=frame)
        return session.find_all(media_strips(session, row)[0], "list item")

    session.click(tiles()[0])
    shown = session.find(name="Gallery", root=frame)
    photo_faults = []
    if not session.find_all(shown, None, "Sky"):
        photo_faults.append("the picture is not named by its alt text (Sky)")
    if session.find_all(shown, None, "Video controls"):
        photo_faults.append("video controls are exposed on a photo page")
    audit.walk("the gallery", shown, photo_faults)
    session.press(session.find("push button", "Close", root=shown))
    session.absent(name="Gallery", root=frame)

    session.click(tiles()[2])
    shown = session.find(name="Gallery", root=frame)
    wait_for(lambda: session.find_all(shown, None, "Video"), "the video page")
    audit.walk("the video page", shown)
    # Pressed through its action: on a loaded machine the walk above can
    # outlast the controls' fade, and a click would then land on the video.
    session.press(session.find("push button", "See All", root=shown))
    grid = session.find("list", "Thumbnails", root=frame)
    wait_for(lambda: len(session.find_all(grid, "list item")) == 3, "three thumbnails")
    audit.walk("the thumbnails", grid)
    session.click(session.find_all(grid, "list item")[0])
    session.absent("list", "Thumbnails", root=frame)
    session.press(session.find("push button", "Close", root=shown))
    session.absent(name="Gallery", root=frame)


def compose_window(session, audit):
    """The compose-only window a second start with --compose opens."""
    before = len(session.windows())
    check(session.run_again("--compose") == 0, "the second start hands --compose over")
    wait_for(lambda: len(session.windows()) == before + 1, "the compose-only window")
    window = session.windows()[-1]
    session.find("text", "Text of the post", root=window)
    check(window.name == "Tepo", "the compose window is named after its title: %r" % window.name)
    # The title bar's buttons are icons; the screen's own carry their text.
    icons = [button for bar in session.find_all(window, "tool bar") for button in session.find_all(bar, "push button")]
    audit.walk("the compose window", window, tool_tip_faults(session, icons))


def signed_out(session, audit):
    session.start()
    frame = session.find("frame")
    session.wait_for_rows("Discover", root=frame)
    profile = session.find("page tab", "Profile", root=frame)
    audit.walk("the main window signed out", frame, tool_tip_faults(session, [profile]))
    session.press(session.find("page tab", "Timeline", root=frame))
    session.press(session.find("push button", "Sign In", root=frame))
    session.find("text", "E-mail address or token", root=frame)
    audit.walk("sign-in", frame)


def share(session, audit):
    process = session.start_share("--url", "https://example.org/a", "--title", "A page")
    app = session.program_app(process, "tepo-share")
    session.find("text", "Text of the post", root=app)
    top = app.getChildAtIndex(0)
    window = None if top.getRoleName() in ("frame", "dialog") and top.name else \
        "the top level is a %s named %r, not a window named by its title" % (top.getRoleName(), top.name)
    audit.walk("tepo-share", app, [window])


def test():
    failures = []
    # Signed out first: signing in stores the token in the session's keyring.
    with Session("names-signed-out") as session:
        audit = Audit(session)
        signed_out(session, audit)
        session.quit_program()
        failures += audit.failures
    with Session("names", extra_posts=[MEDIA_POST]) as session:
        audit = Audit(session)
        audit.failures = failures
        frame, media_row = main_window_signed_in(session, audit)
        tabs_and_pushed_screens(session, audit, frame)
        compose(session, audit, frame)
        settings(session, audit, frame)
        gallery(session, audit, frame)
        share(session, audit)
        compose_window(session, audit)
        audit.finish()


main(test)
