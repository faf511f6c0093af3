#!/usr/bin/env python3
"""Finds launches that clear each shipped stage and writes them as a replay for the scenario tests.

Runs the headless program over and over: for each launch it tries a fan of pulls (angle x strength), keeps the one
that gets furthest (the finish beats apples, apples beat distance), then waits for the landing before the next
one. After a clear it presses the result popup's button and goes on with the next stage.

  tools/make_replays.py build/velmora tests/scenarios/clear_all_stages.jsonl
"""
import json
import math
import multiprocessing
import os
import subprocess
import sys
import tempfile

WINDOW = (180, 320)         # same aspect as the 1080 x 1920 reference; small, so runs are fast
UNITS_PER_PIXEL = 1080 / WINDOW[0]
PRESS = (90, 100)           # where each pull starts, in window pixels
NEXT_BUTTON = (90, 265)     # the result popup's button
ANGLES = [25, 35, 45, 55, 65, 75, 85, 100, 120]
FORCES = [260, 360, 460, 560, 680, 800]


def finish_positions():
    """The finish tape's x of every stage the configuration ships, in play order."""
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    with open(os.path.join(assets, "Config", "SettingConfig.json")) as f:
        paths = json.load(f)["_stageDatas"]
    xs = []
    for path in paths:
        with open(os.path.join(assets, path + ".json")) as f:
            stage = json.load(f)
        finish = next(c for c in stage["children"] if c["name"] == "Finish")
        xs.append(next(c for c in finish["children"] if c["name"] == "FinishLineTape")["position"][0])
    return xs


FINISH_X = finish_positions()
STAGES = len(FINISH_X)


def pull_events(frame, angle, force):
    """A press, a steady pull over ten frames and a release: launches at `angle` degrees with `force`."""
    dx = -force * math.cos(math.radians(angle)) / UNITS_PER_PIXEL
    dy = force * math.sin(math.radians(angle)) / UNITS_PER_PIXEL
    x, y = PRESS
    events = [{"frame": frame, "event": "down", "x": x, "y": y}]
    for i in range(1, 11):
        events.append({"frame": frame + i, "event": "move", "x": round(x + dx * i / 10, 2), "y": round(y + dy * i / 10, 2)})
    events.append({"frame": frame + 12, "event": "up", "x": round(x + dx, 2), "y": round(y + dy, 2)})
    return events


def tap_events(frame, point):
    return [{"frame": frame, "event": "down", "x": point[0], "y": point[1]},
            {"frame": frame + 2, "event": "up", "x": point[0], "y": point[1]}]


def run(binary, events, frames):
    with tempfile.TemporaryDirectory() as tmp:
        replay = os.path.join(tmp, "replay.jsonl")
        trace = os.path.join(tmp, "trace.jsonl")
        with open(replay, "w") as f:
            for e in events:
                f.write(json.dumps(e) + "\n")
        subprocess.run([binary, "--headless", "--mute", "--window", f"{WINDOW[0]}x{WINDOW[1]}", "--scene", "GameScene",
                        "--frames", str(frames), "--replay", replay, "--trace", trace, "--data-dir", os.path.join(tmp, "data")],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(trace) as f:
            return [json.loads(line) for line in f]


def outcome(binary, events, release_frame, stage):
    """Runs up to the landing after `release_frame`; returns (score, landing frame) or None if it never settles."""
    lines = run(binary, events, release_frame + 420)
    for line in lines[release_frame + 6:]:
        if line.get("stage") != stage:
            return None
        if line.get("status") == "Goal":
            # Game over ends the attempt too; only a run that reached the finish tape counts.
            if line["rabbit"]["x"] < FINISH_X[stage] - 1.5:
                return None
            return (10000 + line["apple"] * 100, line["frame"])
        rabbit = line.get("rabbit", {})
        if rabbit.get("status") == "Land":
            # Height counts as well as distance, so that climbs are taken step by step.
            return (line["apple"] * 100 + rabbit["x"] + 4 * rabbit["y"], line["frame"])
    return None


def try_pull(args):
    binary, events, frame, angle, force, stage = args
    launch = pull_events(frame, angle, force)
    result = outcome(binary, events + launch, launch[-1]["frame"], stage)
    return (result, angle, force)


def main():
    binary, out = sys.argv[1], sys.argv[2]
    events, frame = [], 40
    with multiprocessing.Pool(int(os.environ.get("JOBS", "10"))) as pool:
        for stage in range(STAGES):
            for launch in range(8):
                tries = [(binary, events, frame, a, f, stage) for a in ANGLES for f in FORCES]
                results = [r for r in pool.map(try_pull, tries) if r[0]]
                if not results:
                    sys.exit(f"stage {stage}: no pull settles after launch {launch}")
                (score, landed), angle, force = max(results, key=lambda r: r[0][0])
                events += pull_events(frame, angle, force)
                print(f"stage {stage + 1} launch {launch + 1}: angle {angle}, force {force} -> score {score:.1f}", flush=True)
                frame = landed + 20
                if score >= 10000:
                    break
            # Wait for the result popup, then press its button.
            lines = run(binary, events, frame + 400)
            opened = next(l["frame"] for l in lines[frame:] if "ResultPopup" in l.get("popups", []))
            events += tap_events(opened + 40, NEXT_BUTTON)
            frame = opened + 90
    with open(out, "w") as f:
        for e in events:
            f.write(json.dumps(e) + "\n")
    print(f"wrote {len(events)} events, last frame {events[-1]['frame']}")


if __name__ == "__main__":
    main()
