"""A prepared standard store of an earlier version: the first start copies it
into the shared suite once, the legacy token straight to the keychain; the
second start copies nothing. Signing out from the settings rebuilds the tabs,
leaves no cached home timeline and clears the stored user name."""

import os
import stat
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support", "e2e"))
from tepo_e2e import TOKEN, Session, check, main, wait_for  # noqa: E402


def test():
    legacy = {"token": TOKEN, "username": "mara", "defaultSite": "mara.pond.example", "blacklist": ["spoilers"]}
    with Session("migration", standard_defaults=legacy) as session:
        session.start()
        frame = session.find("frame")
        wait_for(lambda: "Successfully migrated defaults" in session.program_output(), "the migration line")
        settings = session.read_settings()
        check(settings.get("DidMigrateToAppGroups") is True, "the marker is set")
        check(settings.get("username") == "mara" and settings.get("blacklist") == ["spoilers"], "values copied")
        check("token" not in settings, "the legacy token is in no settings file")
        with open(session.standard_defaults_path()) as handle:
            check(TOKEN not in handle.read(), "the legacy token left the standard store")
        mode = stat.S_IMODE(os.stat(session.settings_path()).st_mode)
        check(mode == 0o600, "the suite file is private: %o" % mode)
        # Signed in from the keychain: the home timeline loads with the token.
        session.wait_for_rows("Timeline", root=frame)
        home = session.standin.requests("/posts/all")
        check(home and home[-1]["headers"].get("Authorization") == TOKEN, "the home timeline carries the token")
        cache = os.path.join(os.environ["XDG_CACHE_HOME"], "tepo")
        wait_for(lambda: any(name == "homestream" for _, _, files in os.walk(cache) for name in files),
                 "the cached home timeline")

        # Sign out from the settings.
        session.key(",", ["Control"])
        session.press(session.find("push button", "Sign Out", root=frame))
        wait_for(lambda: session.read_settings().get("username") == "", "the stored user name cleared")
        check(not any(name == "homestream" for _, _, files in os.walk(cache) for name in files),
              "no cached home timeline is left")
        session.key("1", ["Control"])
        session.find(name="Sign in to see your timeline, mentions and favorites.", root=frame)
        check("No need to migrate defaults" not in session.program_output(), "one migration line so far")

    with Session("migration-again", standard_defaults=legacy,
                 settings={"DidMigrateToAppGroups": True, "username": ""}) as session:
        session.start()
        session.find("frame")
        wait_for(lambda: "No need to migrate defaults" in session.program_output(), "the second launch's line")
        check(session.read_settings().get("username") == "", "nothing copied once the marker is set")


main(test)
