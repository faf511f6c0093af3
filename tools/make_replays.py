#!/usr/bin/env python3
"""Searches a route through every stage the configuration lists and writes what the tests replay.

Each stage is placed directly (a data folder whose saved stage number is that stage) and played by the headless
program: for each launch a fan of pulls (angle x length) is tried from where the rabbit stands, and the pull
that gets furthest is kept (the finish beats everything, then height and distance). The fewest launches found is
the stage's par; a second search prefers apples and reports the most apples it could eat while still clearing
within the life budget. The par route's first pull is then shaken (+-5 % length, +-3 degrees) to show how
forgiving it is.

  tools/make_replays.py build/velmora                # every stage: routes, par table, the chained scenario
  tools/make_replays.py build/velmora --stages 3,5   # only these stages (1-based), keeping the others' routes
  tools/make_replays.py build/velmora --check        # replay the stored routes, report, rewrite the chain
  tools/make_replays.py build/velmora --apples       # keep the routes, search only the most apples per stage

Writes tests/scenarios/stage_routes.json (one route per stage, the file the route test replays) and
tests/scenarios/clear_all_stages.jsonl (every route chained in one run, pressing the result popup's button by
its name in the trace). With --write-par the stages' "par" fields are set to the launches found.
"""
import argparse
import json
import math
import multiprocessing
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.environ.get("VELMORA_ASSETS", os.path.join(ROOT, "assets"))  # another copy, to edit while a search runs
ROUTES = os.path.join(ROOT, "tests", "scenarios", "stage_routes.json")
CHAIN = os.path.join(ROOT, "tests", "scenarios", "clear_all_stages.jsonl")

WINDOW = (180, 320)         # same aspect as the 1080 x 1920 reference; small, so runs are fast
UNITS_PER_PIXEL = 1080 / WINDOW[0]
PRESS_Y = 90                # where each pull starts: the right side for forward launches, the left for backward
FIRST_PRESS = 40            # the first launch's frame, once the stage has settled
SETTLE = 8                  # frames between a landing and the next press
FLIGHT = 250                # frames a launch may take before it counts as never settling
ANGLES = [20, 30, 40, 50, 60, 70, 80, 88, 100, 115, 130, 145, 160]
LENGTHS = [300, 420, 540, 660, 800]


def config():
    with open(os.path.join(ASSETS, "Config", "SettingConfig.json")) as f:
        return json.load(f)


def stage_file(path):
    return os.path.join(ASSETS, path + ".json")


def stage_info(path):
    with open(stage_file(path)) as f:
        stage = json.load(f)
    finish = next(c for c in stage["children"] if c["name"] == "Finish")
    tape = next(c for c in finish["children"] if c["name"] == "FinishLineTape")["position"]
    items = next(c for c in stage["children"] if c["name"] == "Items")
    data = next(c for c in stage["components"] if c["type"] == "StageData")
    return {"name": stage["name"], "tape": tape, "apples": len(items["children"]), "par": data.get("par", 0)}


def budget(cfg):
    """Launches a full life pays for: a launch is allowed while any life is left."""
    return math.ceil(cfg["_HPLimit"] / -cfg["_jumpPoint"])


def pull(angle, length):
    """The drag, in window pixels from the press point, that launches at `angle` degrees with `length`."""
    dx = -length * math.cos(math.radians(angle)) / UNITS_PER_PIXEL
    dy = length * math.sin(math.radians(angle)) / UNITS_PER_PIXEL
    return round(dx, 2), round(dy, 2)


def press_point(dx):
    return (WINDOW[0] - 20 if dx < 0 else 20, PRESS_Y)


def pull_events(frame, dx, dy, x, y):
    """A press at (x, y), a steady pull over ten frames and a release twelve frames after the press."""
    events = [{"frame": frame, "event": "down", "x": x, "y": y}]
    for i in range(1, 11):
        events.append({"frame": frame + i, "event": "move", "x": round(x + dx * i / 10, 2),
                       "y": round(y + dy * i / 10, 2)})
    events.append({"frame": frame + 12, "event": "up", "x": round(x + dx, 2), "y": round(y + dy, 2)})
    return events


def route_events(pulls):
    events = []
    for p in pulls:
        events += pull_events(p["frame"], p["dx"], p["dy"], p["x"], p["y"])
    return events


def save_record(stage_number):
    record = {"intValues": {"keys": ["last_clear_stage"], "values": [stage_number]},
              "floatValues": {"keys": [], "values": []}, "boolValues": {"keys": [], "values": []},
              "stringValues": {"keys": [], "values": []}}
    return {"GamePrefs": json.dumps(record, separators=(",", ":"))}


def run(binary, events, frames, stage_number=None):
    """The trace of one headless run; with `stage_number` the run starts in that stage."""
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        if stage_number is not None:
            with open(os.path.join(data, "prefs.json"), "w") as f:
                json.dump(save_record(stage_number), f)
        replay = os.path.join(tmp, "replay.jsonl")
        trace = os.path.join(tmp, "trace.jsonl")
        with open(replay, "w") as f:
            for e in events:
                f.write(json.dumps(e) + "\n")
        subprocess.run([binary, "--headless", "--mute", "--window", f"{WINDOW[0]}x{WINDOW[1]}", "--scene",
                        "GameScene", "--assets", ASSETS, "--frames", str(frames), "--replay", replay, "--trace", trace, "--data-dir",
                        data], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        with open(trace) as f:
            return [json.loads(line) for line in f]


def settle(lines, release, stage_number, tape_x):
    """What the launch released at `release` led to: a dict, or None if the rabbit never came to rest."""
    resting = 0
    for line in lines[release + 4:]:
        if line.get("stage") != stage_number:
            return None
        rabbit = line.get("rabbit", {})
        if line.get("status") == "Goal":
            # A game over ends the attempt too; only a run that crossed the finish tape counts.
            cleared = rabbit.get("status") != "Land" and rabbit["x"] >= tape_x - 1.5
            return {"cleared": cleared, "dead": not cleared, "frame": line["frame"], "apple": line["apple"],
                    "life": line["life"], "x": rabbit["x"], "y": rabbit["y"]}
        # At rest means standing and still for a few frames: a status that reads Land in flight is no landing.
        resting = resting + 1 if rabbit.get("status") == "Land" and abs(rabbit["vx"]) + abs(rabbit["vy"]) < 1e-3 else 0
        if resting == 3:
            return {"cleared": False, "dead": False, "frame": line["frame"], "apple": line["apple"],
                    "life": line["life"], "x": rabbit["x"], "y": rabbit["y"]}
    return None


def try_pull(args):
    binary, stage_number, tape_x, pulls, frame, dx, dy = args
    x, y = press_point(dx)
    candidate = pulls + [{"frame": frame, "x": x, "y": y, "dx": dx, "dy": dy}]
    lines = run(binary, route_events(candidate), frame + 12 + FLIGHT, stage_number)
    return candidate, settle(lines, frame + 12, stage_number, tape_x)


def score(result, apples_first):
    """The finish beats everything; then apples (in the apple search) or leaving them be (in the par search, whose
    route is the one a player takes without them); then height and distance."""
    apples = result["apple"] * (1000 if apples_first else -4)
    if result["cleared"]:
        return 1e6 + apples
    return apples + result["x"] + 3 * result["y"]


def search(pool, binary, stage_number, info, launches, apples_first, beam):
    """Greedy (beam) search; returns (pulls, final result) of the best clearing route, or None."""
    frontier = [([], FIRST_PRESS)]
    best = None
    for _ in range(launches):
        tries = [(binary, stage_number, info["tape"][0], pulls, frame, *pull(a, l))
                 for pulls, frame in frontier for a in ANGLES for l in LENGTHS]
        results = [(p, r) for p, r in pool.map(try_pull, tries) if r and not r["dead"]]
        cleared = [(p, r) for p, r in results if r["cleared"]]
        if cleared:
            p, r = max(cleared, key=lambda pr: score(pr[1], apples_first))
            if best is None or score(r, apples_first) > score(best[1], apples_first):
                best = (p, r)
            if not apples_first:
                return best
        alive = [(p, r) for p, r in results if not r["cleared"] and r["life"] > 0]
        alive.sort(key=lambda pr: score(pr[1], apples_first), reverse=True)
        # Keep distinct standing places, so the beam does not hold one spot twice.
        frontier, seen = [], set()
        for p, r in alive:
            spot = (round(r["x"]), round(r["y"]), r["apple"])
            if spot in seen:
                continue
            seen.add(spot)
            frontier.append((p, r["frame"] + SETTLE))
            if len(frontier) == beam:
                break
        if not frontier:
            break
    return best


def replay_route(binary, stage_number, info, pulls):
    lines = run(binary, route_events(pulls), pulls[-1]["frame"] + 12 + FLIGHT, stage_number)
    # Every launch is paid for with life, so the launches are the frames where life went down.
    launches = sum(1 for a, b in zip(lines, lines[1:]) if b.get("life", 0) < a.get("life", 0))
    return settle(lines, pulls[-1]["frame"] + 12, stage_number, info["tape"][0]), launches


def shake(args):
    binary, stage_number, info, pulls, factor, turn = args
    first = pulls[0]
    length = math.hypot(first["dx"], first["dy"]) * UNITS_PER_PIXEL * factor
    angle = math.degrees(math.atan2(first["dy"], -first["dx"])) + turn
    dx, dy = pull(angle, length)
    x, y = press_point(dx)
    shaken = [dict(first, x=x, y=y, dx=dx, dy=dy)] + pulls[1:]
    result, launches = replay_route(binary, stage_number, info, shaken)
    return bool(result and result["cleared"] and launches == len(pulls))


def robustness(pool, binary, stage_number, info, pulls):
    """How many of the 24 pulls around the first one (+-5 % length, +-3 degrees) still clear the same way."""
    grid = [(f, t) for f in (0.95, 0.975, 1.0, 1.025, 1.05) for t in (-3, -1.5, 0, 1.5, 3) if (f, t) != (1.0, 0)]
    same = pool.map(shake, [(binary, stage_number, info, pulls, f, t) for f, t in grid])
    return sum(same), len(grid)


def chain(binary, routes):
    """Every route played in one run from the first stage, pressing the result popup's next button.

    A stage placed mid-run meets the fixed physics step at another phase than a stage placed at start-up, so a
    route may land differently; each stage's route is tried from a few starting frames until it clears."""
    events, placed = [], 0
    for n, route in enumerate(routes):
        for delay in range(12):
            offset = placed + 1 + delay
            shifted = [dict(p, frame=p["frame"] + offset) for p in route["pulls"]]
            tried = events + route_events(shifted)
            lines = run(binary, tried, shifted[-1]["frame"] + 600)
            opened = next((l for l in lines[shifted[-1]["frame"]:] if "ResultPopup" in l.get("popups", [])), None)
            # The popup has finished opening a second later; its next button is there only after a clear.
            at = opened["frame"] + 60 if opened else None
            button = None
            if at is not None and at < len(lines):
                # The last main stage's clear offers the ending instead of the next stage.
                button = next((u for u in lines[at]["ui"] if u["name"] in ("NextButton", "FinishButton")), None)
            if button:
                break
        else:
            sys.exit(f"{route['stage']}: its route does not clear it when the stages are played in a row")
        x, y, w, h = button["rect"]
        events = tried + [{"frame": at, "event": "down", "x": round(x + w / 2, 1), "y": round(y + h / 2, 1)},
                          {"frame": at + 2, "event": "up", "x": round(x + w / 2, 1), "y": round(y + h / 2, 1)}]
        if n + 1 < len(routes):
            lines = run(binary, events, at + 200)
            placed = next(l["frame"] for l in lines[at:] if l.get("stage") == n + 1)
    with open(CHAIN, "w") as f:
        for e in events:
            f.write(json.dumps(e) + "\n")
    return len(events)


def write_routes(routes):
    with open(ROUTES, "w") as f:
        f.write('{"window": [%d, %d],\n "routes": [\n' % WINDOW)
        f.write(",\n".join("  " + json.dumps(r) for r in routes))
        f.write("\n ]}\n")


def write_par(path, par):
    file = stage_file(path)
    with open(file) as f:
        text = f.read()
    text, n = re.subn(r'("type": "StageData", "id": \d+, "par": )\d+', lambda m: m.group(1) + str(par), text, 1)
    if n != 1:
        sys.exit(f"{file}: no StageData par field to write")
    with open(file, "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--stages", help="1-based stage numbers to search again, comma separated")
    ap.add_argument("--check", action="store_true", help="replay the stored routes only")
    ap.add_argument("--beam", type=int, default=2, help="standing places kept after each launch")
    ap.add_argument("--write-par", action="store_true", help="store the launches found as each stage's par")
    ap.add_argument("--no-apples", action="store_true", help="skip the search for the most apples")
    ap.add_argument("--chain", action="store_true", help="only rewrite the chained scenario from the stored routes")
    ap.add_argument("--apples", action="store_true", help="keep the stored routes, search only the most apples")
    ap.add_argument("--no-chain", action="store_true", help="do not rewrite the chained scenario replay")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", "6")))
    args = ap.parse_args()

    cfg = config()
    paths = cfg["_stageDatas"]
    if args.chain:
        with open(ROUTES) as f:
            by_stage = {r["stage"]: r for r in json.load(f)["routes"]}
        print(f"chained scenario: {chain(args.binary, [by_stage[p] for p in paths])} events")
        return
    lives = budget(cfg)
    stored = {}
    if os.path.exists(ROUTES):
        with open(ROUTES) as f:
            stored = {r["stage"]: r for r in json.load(f)["routes"]}
    wanted = set(range(len(paths)))
    if args.stages:
        wanted = {int(s) - 1 for s in args.stages.split(",")}
    searched = set() if args.check or args.apples else wanted

    print(f"life {cfg['_HPLimit']}, {cfg['_jumpPoint']} a launch, +{cfg['_appleAddPoint']} an apple: "
          f"{lives} launches without apples")
    print(f"{'stage':<10}{'par':>4}{'life left':>10}{'apples':>8}{'best apples':>13}{'robust':>9}")
    routes, failed = [], []
    with multiprocessing.Pool(args.jobs) as pool:
        for n, path in enumerate(paths):
            info = stage_info(path)
            route = stored.get(path)
            if n in searched:
                found = search(pool, args.binary, n, info, lives, False, args.beam)
                if found is None:
                    print(f"{info['name']}: no route found that clears it within {lives} launches", flush=True)
                    failed.append(info["name"])
                    if route:
                        routes.append(route)
                    continue
                pulls, _ = found
                rich = None if args.no_apples else search(pool, args.binary, n, info, lives, True, args.beam)
                route = {"stage": path, "pulls": pulls, "bestApples": rich[1]["apple"] if rich else 0}
            if route is None:
                print(f"{info['name']}: no stored route; search it with --stages {n + 1}", flush=True)
                failed.append(info["name"])
                continue
            if n not in wanted:
                routes.append(route)
                continue
            if args.apples:
                rich = search(pool, args.binary, n, info, lives, True, args.beam)
                route["bestApples"] = rich[1]["apple"] if rich else 0
                routes.append(route)
                write_routes(routes + [stored[q] for q in paths[len(routes):] if q in stored])
                print(f"{info['name']:<10} most apples on a clearing route: {route['bestApples']}/{info['apples']}",
                      flush=True)
                continue
            result, launches = replay_route(args.binary, n, info, route["pulls"])
            if not (result and result["cleared"]):
                print(f"{info['name']}: the stored route no longer clears it", flush=True)
                failed.append(info["name"])
                routes.append(route)
                continue
            same, total = robustness(pool, args.binary, n, info, route["pulls"])
            route["launches"] = launches
            route["lifeLeft"] = result["life"]
            route["apples"] = result["apple"]
            route["robustness"] = [same, total]
            routes.append(route)
            if args.write_par:
                write_par(path, launches)
            elif info["par"] != launches:
                print(f"  note: {info['name']} says par {info['par']}, the route takes {launches}")
            print(f"{info['name']:<10}{launches:>4}{result['life']:>10.0f}{result['apple']:>5}/{info['apples']}"
                  f"{route.get('bestApples', 0):>10}/{info['apples']}{same:>6}/{total}", flush=True)
            write_routes(routes + [stored[q] for q in paths[len(routes):] if q in stored])
        write_routes(routes)
        if failed:
            sys.exit("not cleared: " + ", ".join(failed))
        if not args.no_chain and not args.stages and not args.apples:
            print(f"chained scenario: {chain(args.binary, routes)} events")


if __name__ == "__main__":
    main()
