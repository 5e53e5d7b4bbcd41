#!/usr/bin/env python3
"""A won level is kept the moment its win screen appears, and one program at a time plays on a
data folder. Plays tests/cli/win_at_level_5.json on a real data folder (`crate-sort scenario FILE
--data-dir DIR`) and reads what the next start plays with tests/cli/next_start.json:

1. the scripted win, ending at the win screen without Next, leaves level 6 to play;
2. a second program on a folder in use says so on one line and exits 2, and the first's
   progress stands;
3. TRIALS runs killed with SIGKILL at random moments of the won level: once the win screen has
   been printed the next start plays level 6, before it level 5 or 6, and the folder is never
   left locked or damaged.

    KillAfterWin.py PROGRAM WORK [TRIALS] [SEED]
"""
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
WIN = os.path.join(HERE, "win_at_level_5.json")
NEXT = os.path.join(HERE, "next_start.json")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(program, scenario, folder, timeout=60):
    return subprocess.run([program, "scenario", scenario, "--data-dir", folder], capture_output=True, text=True,
                          timeout=timeout)


def dumps(text):
    lines = []
    for line in text.splitlines():
        try:
            lines.append(json.loads(line))
        except ValueError:
            break  # the last line of a killed run may be cut short
    return lines


def next_start(program, folder):
    """The level the next start plays and its store, read by the program itself."""
    done = run(program, NEXT, folder)
    if done.returncode != 0:
        fail("the next start on %s exited %d: %s" % (folder, done.returncode, done.stderr.strip()))
    line = dumps(done.stdout)[-1]
    if line["errors"]:
        fail("the next start on %s logged %s" % (folder, line["errors"]))
    return line["level"], line["store"]


def check_win_screen_keeps_the_win(program, work):
    folder = os.path.join(work, "win")
    done = run(program, WIN, folder)
    if done.returncode != 0:
        fail("the win run exited %d: %s" % (done.returncode, done.stderr.strip()))
    lines = dumps(done.stdout)
    if not lines[-1]["screens"]["win"]:
        fail("the win run did not end at the win screen")
    if lines[-1]["store"].get("currentLevel") != 6:
        fail("the win screen left currentLevel %s" % lines[-1]["store"].get("currentLevel"))
    level, store = next_start(program, folder)
    if level != 6 or store.get("currentLevel") != 6:
        fail("after a win at level 5 the next start plays level %s (store %s)" % (level, store))


def check_second_program_refused(program, work):
    folder = os.path.join(work, "two")
    # The win, then a long stay at the win screen while the second program tries the folder.
    with open(WIN) as f:
        hold = json.load(f)
    hold["steps"].append({"wait": 3600})
    hold_file = os.path.join(work, "win_then_hold.json")
    with open(hold_file, "w") as f:
        json.dump(hold, f)
    first = subprocess.Popen([program, "scenario", hold_file, "--data-dir", folder], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    # The first holds the folder once it printed its first line; its last comes after the win.
    first.stdout.readline()
    for line in first.stdout:
        if json.loads(line)["label"] == "still at the win screen":
            break
    # Stopped, it keeps the folder however fast its frames run, until it is killed.
    first.send_signal(signal.SIGSTOP)
    if first.poll() is not None:
        fail("the first program ended before the second could try its folder")
    second = run(program, NEXT, folder)
    first.kill()
    first.communicate(timeout=60)
    expected = "error: %s is in use by another Crate Sort (pid %d); this one exits without touching it" % (
        folder, first.pid)
    if second.returncode != 2 or second.stderr.splitlines() != [expected] or second.stdout:
        fail("the second program exited %d with %r" % (second.returncode, second.stderr))
    level, store = next_start(program, folder)
    if level != 6:
        fail("the first program's win did not stand: the next start plays level %s (store %s)" % (level, store))


def kill_trials(program, work, trials, seed):
    started = time.monotonic()
    run(program, WIN, os.path.join(work, "timing"))
    span = time.monotonic() - started
    rng = random.Random(seed)
    after_win = 0
    for trial in range(trials):
        folder = os.path.join(work, "kill")
        shutil.rmtree(folder, ignore_errors=True)
        delay = rng.uniform(0, span * 1.1)
        child = subprocess.Popen([program, "scenario", WIN, "--data-dir", folder], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True)
        time.sleep(delay)
        child.send_signal(signal.SIGKILL)
        out, _ = child.communicate()
        shown = any(line["screens"]["win"] for line in dumps(out))
        if not os.path.exists(os.path.join(folder, "progress.db")):
            continue  # killed before the run opened its store
        level, store = next_start(program, folder)
        wanted = {6} if shown else {5, 6}
        if level not in wanted and not (not shown and store == {}):
            fail("trial %d (killed after %.3f s, win screen %s): the next start plays level %s, store %s" %
                 (trial, delay, "shown" if shown else "not shown", level, store))
        after_win += shown
    print("%d kill trials (seed %d, %d after the win screen showed): no win lost" % (trials, seed, after_win))


def main():
    program, work = sys.argv[1], sys.argv[2]
    trials = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    check_win_screen_keeps_the_win(program, work)
    check_second_program_refused(program, work)
    kill_trials(program, work, trials, seed)


if __name__ == "__main__":
    main()
