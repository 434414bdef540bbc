"""A row's context menu, opened from the keyboard on the row a screen reader
focused: Favorite marks the post at the service and the row says so. The
discover title offers the categories (on the first start too); choosing
one pushes its posts."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import Session, check, main, wait_for  # noqa: E402


def test():
    with Session("list-actions") as session:
        session.start_signed_in()
        frame = session.find("frame")
        session.wait_for_rows("Timeline", root=frame)
        row = wait_for(lambda: next((r for r in session.rows("Timeline", frame) if "favorited" not in r.name), None),
                       "a row that is no favourite")
        author = row.name.split(":")[0]
        session.focus_row(row)
        session.key("Menu")
        menu = session.popup("Favorite")
        entries = [item.name for item in session.find_all(menu, "menu item")]
        check(entries[:3] == ["Share", "Reply", "Favorite"] and len(entries) == 4 and entries[3].startswith("Mute @"),
              "the row's menu: %r" % entries)
        session.screenshot("context-menu")
        seq = session.standin.last_seq()
        session.choose("Favorite")
        session.wait_popup_closed(menu)
        marked = session.standin.wait_for_requests("/posts/favorites", since=seq, method="POST")
        post_id = marked[0]["query"]["id"][0]
        check(marked[0]["status"] == 200, "the favourite was taken: %s" % marked[0]["status"])
        check(post_id in [str(i) for i in session.standin.get("/__control/state")["favorites"]["mara"]],
              "the stand-in holds the new favourite")
        session.wait_for_row("Timeline", "favorited", root=frame)
        check(any(r.name.startswith(author) and "favorited" in r.name for r in session.rows("Timeline", frame)),
              "the row of %s reads as favourited" % author)

        # Discover: its title opens the categories sheet, on this first start
        # too, where the categories arrived after the lists were made.
        session.key("4", ["Control"])
        session.wait_for_rows("Discover", root=frame)
        title = session.find("push button", "Discover", root=frame)
        session.press(title)
        sheet = session.popup("🌱 - Gardens")
        names = [item.name for item in session.find_all(sheet, "menu item")]
        check(names == ["📚 - Books", "🌱 - Gardens", "🎧 - Music", "Cancel"], "the categories: %r" % names)
        session.screenshot("categories-sheet")
        seq = session.standin.last_seq()
        session.choose("🌱 - Gardens")
        session.standin.wait_for_requests("/posts/discover/gardens", since=seq)
        rows = session.wait_for_rows("Discover - 🌱", root=frame)
        check(rows, "the category's posts are listed")
        session.screenshot("category-posts")


main(test)
