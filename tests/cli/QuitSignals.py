#!/usr/bin/env python3
"""Each way of asking the game to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT) saves what is pending:
the game is started on a fresh data folder, where its first start writes the device's language
without a flush, then signalled; the language must be in the store afterwards. Needs a display.

    QuitSignals.py PROGRAM WORK
"""
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import time


def main():
    program, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
        folder = os.path.join(work, sig.name)
        game = subprocess.Popen([program, "--data-dir", folder], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        # The first frames are drawn well within this; the language is written before them.
        time.sleep(3)
        if game.poll() is not None:
            print("FAIL: the game ended by itself (status %d) before %s" % (game.returncode, sig.name))
            return 1
        game.send_signal(sig)
        try:
            game.wait(timeout=20)
        except subprocess.TimeoutExpired:
            game.kill()
            print("FAIL: the game did not end after %s" % sig.name)
            return 1
        with sqlite3.connect(os.path.join(folder, "progress.db")) as db:
            keys = [row[0] for row in db.execute("SELECT key FROM entries")]
        if "lang" not in keys:
            print("FAIL: after %s the store holds %s, not the pending language" % (sig.name, keys))
            return 1
    print("TERM, INT, HUP and QUIT each saved the pending value")
    return 0


if __name__ == "__main__":
    sys.exit(main())
