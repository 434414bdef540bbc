"""Runs the built tepo against the service stand-in, signed in as its sample
user; started by `scripts/run.sh --stand-in` inside a throw-away profile and a
private session bus with its own keyring. The stand-in listens on a free
loopback port with its sample data and stops when tepo ends."""

import json
import os
import re
import subprocess
import sys

ROOT = os.environ["TEPO_STAND_IN_SOURCE_DIR"]
BUILD = os.path.join(ROOT, "build")
SAMPLE_USER = "mara"  # the stand-in's first account, which its token signs in as


def cache_value(name, default):
    """A value of the build's CMake cache, as compiled into the program."""
    try:
        with open(os.path.join(BUILD, "CMakeCache.txt")) as handle:
            for line in handle:
                match = re.match(r"%s:[A-Z]+=(.*)$" % re.escape(name), line.rstrip("\n"))
                if match:
                    return match.group(1)
    except OSError:
        pass
    return default


# The shared folder the build was configured with (../shared beside the clone by default).
os.environ.setdefault("TEPO_SHARED_DIR", cache_value("TEPO_SHARED_DIR", os.path.join(ROOT, "..", "shared")))
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "e2e"))
from tepo_e2e import TOKEN, StandIn  # noqa: E402  (the tests' stand-in, which needs no display)


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as handle:
        json.dump(value, handle)


def main():
    config = os.path.join(os.environ["XDG_CONFIG_HOME"], "tepo")
    standin = StandIn(os.environ["HOME"])
    try:
        suite = cache_value("TEPO_APP_GROUP_SUITE_NAME", "group.app.tepo")
        write_json(os.path.join(config, suite + ".json"), {
            "serviceBaseURL": standin.base,
            "discoverCategoriesURL": standin.base + "/discoverCategories/discoverCategories.json",
        })
        # Signed in as an earlier version of the program left it: the first
        # start moves the token into the keychain.
        write_json(os.path.join(config, "tepo.json"), {"token": TOKEN, "username": SAMPLE_USER})
        print("tepo against the service stand-in at %s, signed in as @%s" % (standin.base, SAMPLE_USER), flush=True)
        code = subprocess.call([os.path.join(BUILD, "Tepo", "tepo")] + sys.argv[1:])
        return 128 - code if code < 0 else code  # ended by a signal, as a shell reports it
    except KeyboardInterrupt:
        return 130
    finally:
        standin.stop()


if __name__ == "__main__":
    sys.exit(main())
