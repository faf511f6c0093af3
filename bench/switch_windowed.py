#!/usr/bin/env python3
"""Title -> game switch in a real window: the frame times a player sees from pressing Start to playing.

A headless run of the title finds where the Start button is once it takes a press; the program then runs in a
window (under xvfb-run, SDL's renderer of the machine, software GL here) with a replay that presses it, and
writes a trace. A frame's time is the step of the trace's clock into the next frame (the platform measures it,
pacing included), so a frame that overran its 16.7 ms shows as a longer step. Reported for each run: the
longest frame from the frame the cover opens to the stage's first frame, the cover frame, the swap frame, the
stage's first frame, and how long the cover was up.

  bench/switch_windowed.py build-rel/velmora [--window 540x960] [--runs 3]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.join(HERE, "..", "assets")


def run(program, args, trace, windowed):
    command = [program, "--assets", ASSETS, "--mute", "--trace", trace] + args
    if windowed:
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + command
    else:
        command.insert(1, "--headless")
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(trace) as f:
        return [json.loads(line) for line in f]


def has_cover(line):
    return "NowLoadingPopup" in line.get("popups", [])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--window", default="540x960")
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args()
    if not shutil.which("xvfb-run"):
        sys.exit("xvfb-run is needed (scripts/deps installs it)")

    with tempfile.TemporaryDirectory() as folder:
        common = ["--window", options.window, "--scene", "TitleScene"]
        title = run(options.program, common + ["--frames", "240", "--data-dir", os.path.join(folder, "d0")],
                    os.path.join(folder, "title.jsonl"), windowed=False)
        usable = next(((line["frame"], ui["rect"]) for line in title for ui in line["ui"]
                       if ui["name"] == "StartButton" and ui["interactable"]), None)
        if usable is None:
            sys.exit("the title's Start button never takes a press")
        frame, rect = usable
        x, y = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
        press = frame + 30
        replay = os.path.join(folder, "press.jsonl")
        with open(replay, "w") as f:
            f.write(json.dumps({"frame": press, "event": "down", "x": x, "y": y}) + "\n")
            f.write(json.dumps({"frame": press + 3, "event": "up", "x": x, "y": y}) + "\n")

        worst = 0.0
        for n in range(options.runs):
            trace = run(options.program,
                        common + ["--replay", replay, "--frames", str(press + 150),
                                  "--data-dir", os.path.join(folder, "d%d" % (n + 1))],
                        os.path.join(folder, "run%d.jsonl" % n), windowed=True)
            # Frame k's time: the clock's step from line k to line k + 1.
            ms = [(trace[k + 1]["time"] - trace[k]["time"]) * 1000 for k in range(len(trace) - 1)]
            opened = next(k for k, line in enumerate(trace) if has_cover(line))
            swapped = next(k for k, line in enumerate(trace) if line["scene"] == "GameScene")
            lifted = next(k for k in range(swapped, len(trace)) if not has_cover(trace[k]))
            first = swapped + 1
            longest = max(ms[opened:first + 1])
            worst = max(worst, longest)
            print("run %d: longest %.1f ms (frame %d), cover frame %.1f, swap %.1f, stage's first %.1f ms; "
                  "cover up %d frames, %.0f ms"
                  % (n + 1, longest, opened + ms[opened:first + 1].index(longest), ms[opened], ms[swapped],
                     ms[first], lifted - opened, sum(ms[opened:lifted])))
        print("longest frame over %d runs: %.1f ms" % (options.runs, worst))


if __name__ == "__main__":
    main()
