#!/usr/bin/env python3
"""Soak: long headless runs of random pointer input across every stage, checked frame by frame.

For each configured stage it stores that stage as the next to play, writes a replay of random presses, drags and
releases (some outside the window, some releases without a press, some on the result popup's button so that play
goes on), runs the program headless with a trace, samples its resident memory while it runs, and checks every
trace line:

  - 0 <= life <= the configured life limit, apples >= 0, positions and camera finite;
  - the game status is Playing or Goal, and a new attempt (Goal -> Playing) starts with 0 apples;
  - the rabbit stays within its stage's camera limits (with a margin) or is back within 10 s;
  - no soft-lock: the rabbit comes to rest within 30 s of a launch, an ended attempt shows its result within 20 s.

Resident memory must stay flat within 2 MB from the first sample after 5 s of play (the stage is loaded) to the
end of each run. Exit status 1 on any violation, crash or leak.

  bench/soak.py build/velmora [--frames 300000] [--window 180x320] [--seed 1] [--jobs 6] [--collector URL]

With --collector every run shares its play data with that collector (each stage's run is a player of its own),
which fills a dashboard with the random players' attempts.
"""
import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")
FPS = 60
MARGIN = 5.0               # world units beyond the camera limits that still count as inside the stage
OUT_OF_BOUNDS_FRAMES = 10 * FPS
FLIGHT_FRAMES = 30 * FPS
NO_RESULT_FRAMES = 20 * FPS
RSS_FLAT_KB = 2048
SETTLE_FRAMES = 5 * FPS


def load_stages():
    with open(os.path.join(ASSETS, "Config", "SettingConfig.json")) as f:
        config = json.load(f)
    stages = []
    for path in config["_stageDatas"]:
        with open(os.path.join(ASSETS, path + ".json")) as f:
            root = json.load(f)
        data = next(c for c in root.get("components", []) if c.get("type") == "StageData")
        stages.append({k: data[k] for k in ("limitLeft", "limitRight", "limitUp", "limitDown")})
    global MAIN_STAGES
    MAIN_STAGES = sum(w["stages"] for w in config["_worlds"]) if "_worlds" in config else len(stages)
    return config["_HPLimit"], stages


MAIN_STAGES = 0  # the main stages of every world; the bonus stages follow them (set by load_stages)


def write_replay(path, frames, width, height, rng):
    """Random sessions of input: drags from presses, stray moves and releases, and result-button presses."""
    lines = []
    frame = 5
    down = False
    while frame < frames:
        roll = rng.random()
        if not down and roll < 0.55:
            x, y = rng.uniform(0, width), rng.uniform(0, height)
            if rng.random() < 0.15:
                # A click on the result popup's Retry/Next button (a press and a release on it), so that attempts
                # follow one another.
                x, y = width * 0.64 + rng.uniform(-10, 10), height * 0.83 + rng.uniform(-6, 6)
                lines.append({"frame": frame, "event": "down", "x": round(x, 1), "y": round(y, 1)})
                lines.append({"frame": frame + 2, "event": "up", "x": round(x, 1), "y": round(y, 1)})
                frame += rng.randint(3, 90)
                continue
            lines.append({"frame": frame, "event": "down", "x": round(x, 1), "y": round(y, 1)})
            down = True
        elif down and roll < 0.75:
            # A drag, sometimes far outside the window.
            spread = 3.0 if rng.random() < 0.1 else 0.6
            x = rng.uniform(-spread * width, (1 + spread) * width)
            y = rng.uniform(-spread * height, (1 + spread) * height)
            lines.append({"frame": frame, "event": "move", "x": round(x, 1), "y": round(y, 1)})
        elif roll < 0.97 or down:
            # A release, with or without a press before it.
            x, y = rng.uniform(-width, 2 * width), rng.uniform(-height, 2 * height)
            lines.append({"frame": frame, "event": "up", "x": round(x, 1), "y": round(y, 1)})
            down = False
        frame += rng.randint(1, 90)
    with open(path, "w") as f:
        for line in lines:
            f.write(json.dumps(line) + "\n")
    return len(lines)


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def finite(*values):
    return all(isinstance(v, (int, float)) and math.isfinite(v) for v in values)


def check_trace(path, hp_limit, stage_limits, violations, counts):
    """Reads a run's trace; returns (frames, first frame of the game scene). Counts launches and ended attempts."""
    frames = 0
    last_rabbit = None
    first_game = None
    last_status = None
    out_since = None
    flying_since = None
    ended_since = None
    def fail(frame, what):
        if len(violations) < 50:
            violations.append(f"frame {frame}: {what}")
        else:
            violations.append(None)
    with open(path) as f:
        for text in f:
            frames += 1
            line = json.loads(text)
            n = line["frame"]
            if line.get("scene") != "GameScene" or "status" not in line:
                continue
            if first_game is None:
                first_game = n
            status, life, apple = line["status"], line["life"], line["apple"]
            if status not in ("Playing", "Goal"):
                fail(n, f"status {status}")
            if not finite(life) or not (0 <= life <= hp_limit):
                fail(n, f"life {life} outside 0..{hp_limit}")
            if not isinstance(apple, int) or apple < 0:
                fail(n, f"apples {apple}")
            if last_status == "Playing" and status == "Goal":
                counts["ended"] += 1
            if last_status == "Goal" and status == "Playing" and apple != 0:
                fail(n, f"a new attempt started with {apple} apples")
            last_status = status
            rabbit, camera = line.get("rabbit"), line.get("camera")
            if camera and not finite(camera["x"], camera["y"], camera["size"]):
                fail(n, f"camera {camera}")
            if rabbit:
                if not finite(rabbit["x"], rabbit["y"], rabbit["vx"], rabbit["vy"]):
                    fail(n, f"rabbit {rabbit}")
                    continue
                limits = stage_limits[line["stage"]] if 0 <= line["stage"] < len(stage_limits) else None
                if limits:
                    inside = (limits["limitLeft"] - MARGIN <= rabbit["x"] <= limits["limitRight"] + MARGIN and
                              limits["limitDown"] - MARGIN <= rabbit["y"] <= limits["limitUp"] + MARGIN)
                    out_since = None if inside else (n if out_since is None else out_since)
                    if out_since is not None and n - out_since == OUT_OF_BOUNDS_FRAMES:
                        fail(n, f"the rabbit left stage {line['stage']} at frame {out_since} and is not back")
                if last_rabbit == "Land" and rabbit["status"] == "Jump":
                    counts["launches"] += 1
                last_rabbit = rabbit["status"]
                flying = rabbit["status"] in ("Jump", "Fall")
                flying_since = (n if flying_since is None else flying_since) if flying else None
                if flying_since is not None and n - flying_since == FLIGHT_FRAMES:
                    fail(n, f"soft-lock: the rabbit has not come to rest since frame {flying_since}")
            ended = status == "Goal" and not line.get("popups")
            ended_since = (n if ended_since is None else ended_since) if ended else None
            if ended_since is not None and n - ended_since == NO_RESULT_FRAMES:
                fail(n, f"soft-lock: the attempt ended at frame {ended_since} and no result opened")
    return frames, first_game


def run_stage(binary, stage, frames, window, seed, hp_limit, stage_limits, work, collector=None):
    width, height = (int(v) for v in window.split("x"))
    folder = os.path.join(work, f"stage{stage}")
    data = os.path.join(folder, "data")
    os.makedirs(data, exist_ok=True)
    # A bonus stage, which no save names, is placed directly over a save that has cleared the main stages.
    record = {"intValues": {"keys": ["last_clear_stage"], "values": [min(stage, MAIN_STAGES)]}}
    with open(os.path.join(data, "prefs.json"), "w") as f:
        json.dump({"GamePrefs": json.dumps(record, separators=(",", ":"))}, f)
    replay, trace = os.path.join(folder, "replay.jsonl"), os.path.join(folder, "trace.jsonl")
    events = write_replay(replay, frames, width, height, random.Random(seed * 1000 + stage))
    cmd = [binary, "--headless", "--mute", "--window", window, "--scene", "GameScene", "--frames", str(frames),
           "--data-dir", data, "--replay", replay, "--trace", trace]
    if stage >= MAIN_STAGES:
        cmd += ["--stage", str(stage)]
    if collector:
        cmd += ["--share-analytics", "--collector", collector]
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    samples = []  # (seconds, trace bytes, rss kB)
    def sample():
        while proc.poll() is None:
            kb = rss_kb(proc.pid)
            size = os.path.getsize(trace) if os.path.exists(trace) else 0
            if kb:
                samples.append((time.monotonic() - start, size, kb))
            time.sleep(0.25)
    sampler = threading.Thread(target=sample)
    sampler.start()
    _, err = proc.communicate()
    sampler.join()
    seconds = time.monotonic() - start
    violations = []
    if proc.returncode != 0:
        violations.append(f"exit code {proc.returncode}: {err.decode(errors='replace').strip()[-400:]}")
    counts = {"launches": 0, "ended": 0}
    traced, first_game = check_trace(trace, hp_limit, stage_limits, violations, counts)
    if traced != frames:
        violations.append(f"{traced} trace lines for {frames} frames")
    # Memory from the first sample taken once 5 s of play are traced (the stage, its pictures and sounds are
    # loaded by then) to the end.
    bytes_per_frame = os.path.getsize(trace) / max(traced, 1) if os.path.exists(trace) else 0
    settled = [s for s in samples if s[1] >= SETTLE_FRAMES * bytes_per_frame] or samples
    rss_start = settled[0][2] if settled else 0
    rss_end = settled[-1][2] if settled else 0
    rss_peak = max((s[2] for s in settled), default=0)
    if settled and rss_peak - rss_start > RSS_FLAT_KB:
        violations.append(f"memory grew from {rss_start} kB to a peak of {rss_peak} kB")
    return {"stage": stage, "frames": traced, "events": events, "seconds": seconds, "rss_start": rss_start,
            "rss_end": rss_end, "rss_peak": rss_peak, "violations": violations, "exit": proc.returncode, **counts}


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("binary")
    p.add_argument("--frames", type=int, default=300000, help="total frames, split evenly over the stages")
    p.add_argument("--window", default="180x320")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--collector", help="share every run's play data with this collector URL")
    args = p.parse_args()
    hp_limit, stage_limits = load_stages()
    per_stage = -(-args.frames // len(stage_limits))
    with tempfile.TemporaryDirectory(prefix="velmora-soak-") as work:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            results = list(pool.map(lambda s: run_stage(args.binary, s, per_stage, args.window, args.seed, hp_limit,
                                                        stage_limits, work, args.collector),
                                     range(len(stage_limits))))
    total_frames = sum(r["frames"] for r in results)
    total_violations = 0
    print(f"{'stage':>5} {'frames':>8} {'events':>7} {'launches':>8} {'ended':>6} {'seconds':>8} {'RSS start kB':>13} "
          f"{'RSS end kB':>11} {'peak kB':>8} {'violations':>10}")
    for r in results:
        count = len(r["violations"])
        total_violations += count
        print(f"{r['stage']:>5} {r['frames']:>8} {r['events']:>7} {r['launches']:>8} {r['ended']:>6} {r['seconds']:>8.1f} "
              f"{r['rss_start']:>13} "
              f"{r['rss_end']:>11} {r['rss_peak']:>8} {count:>10}")
        for v in r["violations"][:10]:
            if v:
                print(f"      {v}")
    print(f"total: {total_frames} frames, {total_violations} violation(s), "
          f"{sum(1 for r in results if r['exit'] != 0)} run(s) that did not exit 0")
    return 1 if total_violations else 0


if __name__ == "__main__":
    sys.exit(main())
