#!/usr/bin/env python3
"""Searches a route through every stage the configuration lists and writes what the tests replay.

Each stage is placed directly (a data folder whose saved stage number is that stage) and played by the headless
program: for each launch a fan of pulls (angle x length) is tried from where the rabbit stands, and the pull
that gets furthest is kept (the finish beats everything, then height and distance). Every pull is held still for
HOLD frames before it is let go, as a player studies the aim, and only pulls whose aiming view (in a 9:16 and a
9:21 view) holds the rabbit and the place where its flight first touches the ground count. The fewest launches
found is the stage's par, counting only routes a skilled player can repeat: the first pull must come to rest
where its shaken pulls do, and the route must still clear with its first pull shaken (+-5 % length, +-3 degrees)
at least half of the time (where no such route is found the fewest launches found stand, with a note). A second
search prefers apples, and a clearing route that eats every apple is stored as the stage's three-star route.
Each stage is then played by fixed-seed random players (RANDOM_ANGLES tells how they pull), and the table shows
the share that clear it, flagging where that share (or par) jumps or drops too far within a world.

  tools/make_replays.py build/velmora                # every stage: routes, par table, the chained scenario
  tools/make_replays.py build/velmora --stages 3,5   # only these stages (1-based), keeping the others' routes
  tools/make_replays.py build/velmora --check        # replay the stored routes, measure them, rewrite the chain
  tools/make_replays.py build/velmora --table        # print the table of the stored routes and the curve's faults
  tools/make_replays.py build/velmora --rates --stages 1-15   # keep the routes, measure the random players again
  tools/make_replays.py build/velmora --apples       # keep the par routes, search the three-star routes again
  tools/make_replays.py build/velmora --fan --stages 1   # how many first pulls eat an apple, show their landing
  tools/make_replays.py build/velmora --hints        # only rewrite the game's hints from the stored par routes

Writes tests/scenarios/stage_routes.json (a par route and a three-star route per stage, which the route test
replays) and
tests/scenarios/clear_all_stages.jsonl (every route chained in one run, pressing the result popup's button by
its name in the trace), and assets/Hints/Routes.json (every stage's par route in drag units with where each
launch comes to rest: what the failure result's "Show me" plays). With --write-par the stages' "par" fields are
set to the launches found.
"""
import argparse
import json
import math
import multiprocessing
import os
import random
import re
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.environ.get("VELMORA_ASSETS", os.path.join(ROOT, "assets"))  # another copy, to edit while a search runs
# Another routes file (VELMORA_ROUTES), so that searches of different stages can run side by side.
ROUTES = os.environ.get("VELMORA_ROUTES", os.path.join(ROOT, "tests", "scenarios", "stage_routes.json"))
CHAIN = os.path.join(ROOT, "tests", "scenarios", "clear_all_stages.jsonl")
HINTS = os.path.join(ROOT, "assets", "Hints", "Routes.json")

WINDOW = (180, 320)         # same aspect as the 1080 x 1920 reference; small, so runs are fast
TALL = (180, 420)           # the tallest view a phone gives (9:21), where the aiming view is checked too
REFERENCE = (1080, 1920)


def units_per_pixel(window):
    """Drag units a window pixel is worth: the canvas scales by the mean of its width and height ratios."""
    return 1 / math.sqrt(window[0] / REFERENCE[0] * window[1] / REFERENCE[1])


UNITS_PER_PIXEL = units_per_pixel(WINDOW)
HOLD = 48                   # frames a pull is held at its full length before the release
RABBIT_RADIUS = 0.45
RABBIT_HALF_WIDTH = 0.8     # the standing picture's half width: the aim must show all of it
PRESS_Y = 90                # where each pull starts: the right side for forward launches, the left for backward
FIRST_PRESS = 40            # the first launch's frame, once the stage has settled
SETTLE = 8                  # frames between a landing and the next press
FLIGHT = 250                # frames a launch may take before it counts as never settling
ANGLES = [20, 30, 35, 40, 45, 50, 55, 60, 65, 70, 80, 88, 100, 115, 130, 145, 160]
LENGTHS = [300, 400, 500, 600, 700, 800]
# --wide: every 5 degrees and every 50 units of pull, for the stages the plain fan finds no steady route in.
WIDE_ANGLES = list(range(15, 166, 5))
WIDE_LENGTHS = list(range(250, 801, 50))
MIN_PULL, MAX_PULL = 200, 800  # the least pull that launches, and the pull of full force
STEADY = 0.5               # the share of the shaken first pulls that must still clear for a route to set par
STEADY_TRIES = 6           # clearing candidates shaken per launch before the search looks one launch deeper
STEADY_LANDINGS = 40       # the furthest distinct first landings whose steadiness is measured
FIRST_BEAM = 4             # the steadiest first landings a steady search also goes on from
PAR_STEP = 2               # within a world, par moves from one stage to the next by at most this many launches
# The random player: a new player who has seen the rabbit fly forward. Every launch is a pull of a uniformly
# random length between the least that launches and full force, at a uniformly random angle between 15 and 90
# degrees above the horizontal, forward; each is let go once it has been held HOLD frames, and the next comes
# once the rabbit stands again, for as long as life lasts. RANDOM_ATTEMPTS such players per stage, seeded by
# the stage's index, so the rate is the same on every run.
RANDOM_ANGLES = (15, 90)
# A hundred and twenty players: a clear rate then wavers by about +-5 points (one standard error at 50 %), well
# inside the 15-point jump and 25-point drop the curve is judged by.
RANDOM_ATTEMPTS = 120
MOST_LAUNCHES = 14         # apples give life back; a random player stops here all the same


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
    rabbit = next(c for c in stage["children"] if c["name"] == "Rabbit")
    own = next((c for c in rabbit.get("components", []) if c["type"] == "Rabbit" and "orbits" in c), None)
    return {"name": stage["name"], "tape": tape, "apples": len(items["children"]), "par": data.get("par", 0),
            "dots": len(own["orbits"]) if own else 12}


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


def release_frame(frame):
    return frame + 10 + HOLD


def pull_events(frame, dx, dy, x, y, scale=1.0):
    """A press at (x, y), a steady pull over ten frames, held HOLD frames and let go. `scale` converts the
    pull to another window's pixels (the same drag in drag units)."""
    dx, dy = dx * scale, dy * scale
    events = [{"frame": frame, "event": "down", "x": x, "y": y}]
    for i in range(1, 11):
        events.append({"frame": frame + i, "event": "move", "x": round(x + dx * i / 10, 4),
                       "y": round(y + dy * i / 10, 4)})
    events.append({"frame": release_frame(frame), "event": "up", "x": round(x + dx, 4), "y": round(y + dy, 4)})
    return events


def route_events(pulls, window=WINDOW):
    scale = UNITS_PER_PIXEL / units_per_pixel(window)
    events = []
    for p in pulls:
        events += pull_events(p["frame"], p["dx"], p["dy"], p["x"], p["y"], scale)
    return events


def save_record(stage_number):
    record = {"intValues": {"keys": ["last_clear_stage"], "values": [stage_number]},
              "floatValues": {"keys": [], "values": []}, "boolValues": {"keys": [], "values": []},
              "stringValues": {"keys": [], "values": []}}
    return {"GamePrefs": json.dumps(record, separators=(",", ":"))}


def main_stages(cfg):
    """The main stages of every world together; the bonus stages are listed after them."""
    return sum(w["stages"] for w in cfg["_worlds"]) if "_worlds" in cfg else len(cfg["_stageDatas"])


MAIN_STAGES = main_stages(config())


def run(binary, events, frames, stage_number=None, window=WINDOW):
    """The trace of one headless run; with `stage_number` the run starts in that stage. A main stage is placed
    as a player's save names it; a bonus stage, which a save never names, is placed directly (over a save that
    has cleared every main stage, as a player who opened it)."""
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        placed = []
        if stage_number is not None:
            with open(os.path.join(data, "prefs.json"), "w") as f:
                json.dump(save_record(min(stage_number, MAIN_STAGES)), f)
            if stage_number >= MAIN_STAGES:
                placed = ["--stage", str(stage_number)]
        replay = os.path.join(tmp, "replay.jsonl")
        trace = os.path.join(tmp, "trace.jsonl")
        with open(replay, "w") as f:
            for e in events:
                f.write(json.dumps(e) + "\n")
        subprocess.run([binary, "--headless", "--mute", "--window", f"{window[0]}x{window[1]}", "--scene",
                        "GameScene", "--assets", ASSETS, "--frames", str(frames), "--replay", replay, "--trace", trace, "--data-dir",
                        data] + placed, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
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


def first_touch(lines, release):
    """Where the flight released at `release` first meets a solid collider: the rabbit's centre in the frames
    just before and at the first change of velocity that gravity does not explain (a landing stops it dead, a
    wall or ceiling turns it). Crossing the finish tape (a trigger) drops the rabbit, and that drop is followed
    to its touch. None if the flight never touches anything in time."""
    g = 9.81 * 0.02
    start = next((i for i in range(release, min(len(lines), release + 5))
                  if lines[i].get("rabbit", {}).get("status") == "Jump"), None)
    if start is None:
        return None
    for i in range(start + 1, min(len(lines), start + FLIGHT)):
        a, b = lines[i - 1]["rabbit"], lines[i]["rabbit"]
        if b["status"] != "Land" and lines[i].get("status") == "Goal" and lines[i - 1].get("status") != "Goal":
            continue  # the tape: velocity set to a drop, not a touch
        dvx, dvy = b["vx"] - a["vx"], b["vy"] - a["vy"]
        free = abs(dvx) < 1e-3 and min(abs(dvy + k * g) for k in (0, 1, 2)) < 2e-3
        if not free:
            return [(a["x"], a["y"]), (b["x"], b["y"])]
    return None


def aim_view(lines, frame, window):
    """The view the player sees just before letting the pull that was pressed at `frame` go, and whether it
    holds the whole rabbit and the first touch of that flight."""
    release = release_frame(frame)
    if release >= len(lines) or "camera" not in lines[release - 1]:
        return {"ok": False, "why": "no trace at the release"}
    cam, rabbit = lines[release - 1]["camera"], lines[release - 1]["rabbit"]
    half_h = cam["size"]
    half_w = half_h * window[0] / window[1]
    def inside(x, y, margin):
        return abs(x - cam["x"]) <= half_w - margin and abs(y - cam["y"]) <= half_h - margin
    view = {"width": round(2 * half_w, 2), "height": round(2 * half_h, 2)}
    if not inside(rabbit["x"], rabbit["y"], RABBIT_HALF_WIDTH):
        return dict(view, ok=False, why="the rabbit is cut off")
    touch = first_touch(lines, release)
    if touch is None:
        return dict(view, ok=False, why="the flight touches nothing")
    if not all(inside(x, y, RABBIT_RADIUS) for x, y in touch):
        return dict(view, ok=False, why=f"the touch at ({touch[1][0]:.1f}, {touch[1][1]:.1f}) is out of view")
    return dict(view, ok=True, touch=touch[1])


def try_pull(args):
    binary, stage_number, tape_x, pulls, frame, dx, dy = args
    x, y = press_point(dx)
    candidate = pulls + [{"frame": frame, "x": x, "y": y, "dx": dx, "dy": dy}]
    lines = run(binary, route_events(candidate), release_frame(frame) + FLIGHT, stage_number)
    result = settle(lines, release_frame(frame), stage_number, tape_x)
    if result:
        result["aim"] = aim_view(lines, frame, WINDOW)
    return candidate, result


def tall_view_ok(binary, stage_number, pulls):
    """The last pull of `pulls`, replayed in a 9:21 view: its aiming view holds the rabbit and the touch."""
    lines = run(binary, route_events(pulls, TALL), release_frame(pulls[-1]["frame"]) + FLIGHT, stage_number, TALL)
    return aim_view(lines, pulls[-1]["frame"], TALL)["ok"]


def score(result, apples_first):
    """The finish beats everything; then apples (in the apple search; the par search takes no notice of them, as
    a player going for the finish does); then height and distance."""
    apples = result["apple"] * 1000 if apples_first else 0
    if result["cleared"]:
        return 1e6 + apples
    return apples + result["x"] + 3 * result["y"]


def search(pool, binary, stage_number, info, launches, apples_first, beam, wanted_apples=None, steady=False,
           fan=(ANGLES, LENGTHS)):
    """Greedy (beam) search; returns (pulls, final result) of the best clearing route, or None. Only pulls
    whose aiming view shows their landing are taken. With `wanted_apples` the search goes on until a clearing
    route eats that many apples. With `steady` a clearing route counts only if its first pull, shaken, still
    clears the same way at least STEADY of the time: a route a skilled player can repeat."""
    frontier = [([], FIRST_PRESS)]
    best = None
    unsteady = None  # (launches, steady shaken pulls, of) of the steadiest clearing route turned down
    angles, lengths = fan
    for _ in range(launches):
        tries = [(binary, stage_number, info["tape"][0], pulls, frame, *pull(a, l))
                 for pulls, frame in frontier for a in angles for l in lengths]
        results = [(p, r) for p, r in pool.map(try_pull, tries) if r and not r["dead"] and r["aim"]["ok"]]
        results.sort(key=lambda pr: score(pr[1], apples_first), reverse=True)
        cleared = [(p, r) for p, r in results if r["cleared"]]
        shaken = 0
        for p, r in cleared:
            if best is not None and score(r, apples_first) <= score(best[1], apples_first):
                break
            if not tall_view_ok(binary, stage_number, p):
                continue
            if steady:
                if shaken == STEADY_TRIES:
                    break
                shaken += 1
                same, total = robustness(pool, binary, stage_number, info, p)
                if same < STEADY * total:
                    if unsteady is None or same > unsteady[1]:
                        unsteady = (len(p), same, total)
                    continue
            best = (p, r)
            break
        if best and (not apples_first or wanted_apples is None or best[1]["apple"] >= wanted_apples):
            return best
        alive = [(p, r) for p, r in results if not r["cleared"] and r["life"] > 0]
        # Keep distinct standing places, so the beam does not hold one spot twice.
        frontier, seen, places = [], set(), []
        for p, r in alive:
            spot = (round(r["x"]), round(r["y"]), r["apple"])
            if spot in seen or not tall_view_ok(binary, stage_number, p):
                continue
            seen.add(spot)
            places.append((p, r))
            if len(places) == (STEADY_LANDINGS if steady and len(p) == 1 else beam):
                break
        if steady and places and len(places[0][0]) == 1:
            # A steady route is only as steady as its first pull: whatever follows is played from where that
            # pull lands. So the first landings are measured before the rest of the route is searched: the
            # search goes on from the furthest steady ones and from the FIRST_BEAM steadiest.
            counts = landing_steadiness(pool, binary, stage_number, info, places)
            steady_ones = [i for i, same in enumerate(counts) if same >= STEADY * len(SHAKES)]
            chosen = steady_ones[:beam]
            chosen += [i for i in sorted(steady_ones, key=lambda i: -counts[i]) if i not in chosen][:FIRST_BEAM]
            places = [places[i] for i in sorted(chosen)]
        frontier = [(p, r["frame"] + SETTLE) for p, r in places]
        if not frontier:
            break
    if best is None and unsteady:
        print(f"  {info['name']}: the steadiest clearing route found takes {unsteady[0]} launches, its first pull "
              f"clearing under {unsteady[1]} of {unsteady[2]} shaken pulls", flush=True)
    return best


def fan(pool, binary, stage_number, info):
    """The first pulls of the fan: how many eat an apple, and how many show their landing while aiming."""
    tries = [(binary, stage_number, info["tape"][0], [], FIRST_PRESS, *pull(a, l)) for a in ANGLES if a < 90
             for l in LENGTHS]
    results = [r for _, r in pool.map(try_pull, tries) if r]
    apples = sum(1 for r in results if r["apple"] > 0)
    shown = sum(1 for r in results if r["aim"]["ok"])
    return apples, shown, len(tries)


def random_attempt(args):
    """One random player's attempt (see RANDOM_ANGLES): whether it clears the stage."""
    binary, stage_number, info, seed = args
    rng = random.Random(seed)
    pulls, frame = [], FIRST_PRESS
    for _ in range(MOST_LAUNCHES):
        dx, dy = pull(rng.uniform(*RANDOM_ANGLES), rng.uniform(MIN_PULL, MAX_PULL))
        x, y = press_point(dx)
        pulls.append({"frame": frame, "x": x, "y": y, "dx": dx, "dy": dy})
        lines = run(binary, route_events(pulls), release_frame(frame) + FLIGHT, stage_number)
        result = settle(lines, release_frame(frame), stage_number, info["tape"][0])
        if result is None or result["dead"]:
            return False
        if result["cleared"]:
            return True
        if result["life"] <= 0:
            return False
        frame = result["frame"] + SETTLE
    return False


def random_clear_rate(pool, binary, stage_number, info, attempts):
    """The share of `attempts` random players that clear the stage, in per cent."""
    if attempts <= 0:
        return None
    cleared = pool.map(random_attempt, [(binary, stage_number, info, stage_number * 1000 + i)
                                        for i in range(attempts)])
    return round(100 * sum(cleared) / attempts)


def replay_route(binary, stage_number, info, pulls):
    lines = run(binary, route_events(pulls), release_frame(pulls[-1]["frame"]) + FLIGHT, stage_number)
    # Every launch is paid for with life, so the launches are the frames where life went down.
    launches = sum(1 for a, b in zip(lines, lines[1:]) if b.get("life", 0) < a.get("life", 0))
    return settle(lines, release_frame(pulls[-1]["frame"]), stage_number, info["tape"][0]), launches


def aim_views(binary, stage_number, pulls):
    """The aiming view of every pull of a route in both view shapes: (all shown, the 9:16 view at the route's
    longest pull)."""
    ok, longest = True, None
    length = lambda p: math.hypot(p["dx"], p["dy"])
    for window in (WINDOW, TALL):
        lines = run(binary, route_events(pulls, window), release_frame(pulls[-1]["frame"]) + FLIGHT, stage_number,
                    window)
        for p in pulls:
            view = aim_view(lines, p["frame"], window)
            ok = ok and view["ok"]
            if window == WINDOW and "width" in view and (longest is None or length(p) > longest[0]):
                longest = (length(p), view)
    return ok, longest[1] if longest else None


def shaken(pulls, factor, turn):
    """`pulls` with its first pull `factor` times as long and turned by `turn` degrees."""
    first = pulls[0]
    length = math.hypot(first["dx"], first["dy"]) * UNITS_PER_PIXEL * factor
    angle = math.degrees(math.atan2(first["dy"], -first["dx"])) + turn
    dx, dy = pull(angle, length)
    x, y = press_point(dx)
    return [dict(first, x=x, y=y, dx=dx, dy=dy)] + pulls[1:]


SHAKES = [(f, t) for f in (0.95, 0.975, 1.0, 1.025, 1.05) for t in (-3, -1.5, 0, 1.5, 3) if (f, t) != (1.0, 0)]


def shaken_landing(args):
    binary, stage_number, info, pulls = args
    lines = run(binary, route_events(pulls), release_frame(pulls[0]["frame"]) + FLIGHT, stage_number)
    return settle(lines, release_frame(pulls[0]["frame"]), stage_number, info["tape"][0])


def landing_steadiness(pool, binary, stage_number, info, places):
    """For each one-pull route of `places` (pulls, result), how many of its shaken pulls come to rest where it
    did (within a unit)."""
    tries = [(binary, stage_number, info, shaken(p, f, t)) for p, _ in places for f, t in SHAKES]
    landings = pool.map(shaken_landing, tries)
    counts = []
    for k, (_, result) in enumerate(places):
        mine = landings[k * len(SHAKES):(k + 1) * len(SHAKES)]
        counts.append(sum(1 for r in mine if r and not r["dead"] and not r["cleared"]
                          and abs(r["x"] - result["x"]) < 1 and abs(r["y"] - result["y"]) < 0.6))
    return counts


def shake(args):
    binary, stage_number, info, pulls, factor, turn = args
    result, launches = replay_route(binary, stage_number, info, shaken(pulls, factor, turn))
    return bool(result and result["cleared"] and launches == len(pulls))


def robustness(pool, binary, stage_number, info, pulls):
    """How many of the 24 pulls around the first one (+-5 % length, +-3 degrees) still clear the same way."""
    same = pool.map(shake, [(binary, stage_number, info, pulls, f, t) for f, t in SHAKES])
    return sum(same), len(SHAKES)


def chain(binary, routes):
    """Every route played in one run from the first stage, pressing the result popup's next button.

    A stage placed mid-run meets the fixed physics step at another phase than a stage placed at start-up, so a
    route may land differently; each stage's route (then its three-star route) is tried from a few starting
    frames until it clears."""
    events, placed = [], 0
    for n, route in enumerate(routes):
        # A fragile par route may miss at another phase; the three-star route clears the stage too.
        tries = [(route["pulls"], delay) for delay in range(12)]
        if "threeStar" in route:
            tries += [(route["threeStar"]["pulls"], delay) for delay in range(12)]
        for pulls, delay in tries:
            offset = placed + 1 + delay
            shifted = [dict(p, frame=p["frame"] + offset) for p in pulls]
            tried = events + route_events(shifted)
            lines = run(binary, tried, release_frame(shifted[-1]["frame"]) + 600)
            opened = next((l for l in lines[shifted[-1]["frame"]:] if "ResultPopup" in l.get("popups", [])), None)
            # The popup has finished opening a second later; its next button is there only after a clear (after
            # the last stage, Finish stands in its place).
            at = opened["frame"] + 60 if opened else None
            button = None
            if at is not None and at < len(lines):
                button = next((u for u in lines[at]["ui"] if u["name"] == "NextButton"), None)
                # The last stage's clear offers the ending instead; the chain ends there, on its result.
                last = n + 1 == len(routes) and any(u["name"] == "FinishButton" for u in lines[at]["ui"])
                if last:
                    events = tried
                    break
            if button:
                break
        else:
            sys.exit(f"{route['stage']}: its route does not clear it when the stages are played in a row")
        if button is None:
            break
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
        f.write('{"window": [%d, %d], "tallWindow": [%d, %d], "hold": %d,\n "routes": [\n' % (*WINDOW, *TALL, HOLD))
        f.write(",\n".join("  " + json.dumps(r) for r in routes))
        f.write("\n ]}\n")


def hint_of(args):
    """A stored par route as the game's hint: its pulls in drag units, frames from the stage's placement, and
    where each launch first comes to rest (the last: where the rabbit reaches the finish tape)."""
    binary, stage_number, route = args
    pulls = route["pulls"]
    lines = run(binary, route_events(pulls), release_frame(pulls[-1]["frame"]) + FLIGHT, stage_number)
    landings = []
    for k, p in enumerate(pulls):
        after = lines[release_frame(p["frame"]) + 1:]
        if k + 1 < len(pulls):
            # The frame it first stands again: on a moving platform it rides on from there.
            rest = next((l for l in after if l.get("rabbit", {}).get("status") == "Land"), None)
        else:
            rest = next((l for l in after if l.get("status") == "Goal"), None)
        if rest is None:
            return None
        landings.append([round(rest["rabbit"]["x"], 4), round(rest["rabbit"]["y"], 4)])
    return {"stage": route["stage"],
            "pulls": [{"press": p["frame"], "release": release_frame(p["frame"]),
                       "drag": [round(p["dx"] * UNITS_PER_PIXEL, 3), round(p["dy"] * UNITS_PER_PIXEL, 3)]}
                      for p in pulls],
            "landings": landings}


def write_hints(pool, binary, routes, paths):
    """Every stored par route as a hint shipped with the game. A route that no longer clears its stage is left
    out (and named)."""
    jobs = [(binary, paths.index(r["stage"]), r) for r in routes if r["stage"] in paths]
    hints, missing = [], []
    for job, hint in zip(jobs, pool.map(hint_of, jobs)):
        if hint:
            hints.append(hint)
        else:
            missing.append(job[2]["stage"])
    os.makedirs(os.path.dirname(HINTS), exist_ok=True)
    with open(HINTS, "w") as f:
        f.write('{"routes": [\n')
        f.write(",\n".join("  " + json.dumps(h) for h in hints))
        f.write("\n]}\n")
    return len(hints), missing


def write_par(path, par):
    file = stage_file(path)
    with open(file) as f:
        text = f.read()
    text, n = re.subn(r'("type": "StageData", "id": \d+, "par": )\d+', lambda m: m.group(1) + str(par), text, 1)
    if n != 1:
        sys.exit(f"{file}: no StageData par field to write")
    with open(file, "w") as f:
        f.write(text)


def stage_ranges(text):
    """1-based stage numbers, comma separated, with a-b ranges: "3,5,16-20"."""
    wanted = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        wanted.update(range(int(first) - 1, int(last or first)))
    return wanted


def table_row(info, route):
    """One line of the curve's table from a stored route and what was measured of it."""
    star = route.get("threeStar", {})
    same, total = route.get("robustness", [0, 0])
    rate = route.get("randomClearRate")
    view = route.get("aimView")
    return (f"{info['name']:<10}{route.get('launches', len(route['pulls'])):>4}{route.get('lifeLeft', 0):>10.0f}"
            f"{route.get('apples', 0):>5}/{info['apples']}{star.get('launches', '-'):>12}{same:>6}/{total}"
            f"{'-' if rate is None else str(rate) + ' %':>9}"
            f"{(f'{view[0]:.1f}x{view[1]:.1f}' if view else '-'):>14}{info['dots']:>6}")


TABLE_HEAD = (f"{'stage':<10}{'par':>4}{'life left':>10}{'apples':>8}{'3 stars in':>12}{'robust':>9}{'random':>9}"
              f"{'aim view':>14}{'dots':>6}")


def curve_faults(cfg, rows):
    """Where the measured curve breaks its rules: within a world, no stage's random clear rate more than 15
    points above the one before it nor more than 25 below, par moving by at most PAR_STEP launches from stage
    to stage, and each world's first stage gentler (a higher random clear rate, a par no higher) than the last
    of the world before. `rows` maps a stage index to its route."""
    faults, first = [], 0
    previous_last = None  # (random clear rate, par) of the last stage of the world before
    for world in cfg.get("_worlds", [{"stages": len(cfg["_stageDatas"])}]):
        stages = [rows.get(n, {}) for n in range(first, first + world["stages"])]
        rates = [r.get("randomClearRate") for r in stages]
        pars = [r.get("launches", len(r["pulls"])) if "pulls" in r else None for r in stages]
        for k in range(1, len(stages)):
            a, b = rates[k - 1], rates[k]
            if a is not None and b is not None:
                if b > a + 15:
                    faults.append(f"stage {first + k + 1}: random clears {b} % after {a} %: a jump of more than 15")
                if b < a - 25:
                    faults.append(f"stage {first + k + 1}: random clears {b} % after {a} %: a drop of more than 25")
            a, b = pars[k - 1], pars[k]
            if a is not None and b is not None and abs(b - a) > PAR_STEP:
                faults.append(f"stage {first + k + 1}: par {b} after par {a}: a step of more than {PAR_STEP}")
        if previous_last is not None:
            rate, par = previous_last
            if rates[0] is not None and rate is not None and rates[0] <= rate:
                faults.append(f"stage {first + 1}: a world's first stage clears {rates[0]} % for random players, "
                              f"no gentler than the {rate} % of the last stage before it")
            if pars[0] is not None and par is not None and pars[0] > par:
                faults.append(f"stage {first + 1}: a world's first stage has par {pars[0]}, above the par {par} "
                              f"of the last stage before it")
        previous_last = (rates[-1], pars[-1])
        first += world["stages"]
    return faults


def print_table(cfg, paths, routes):
    print(TABLE_HEAD)
    by_stage = {r["stage"]: r for r in routes}
    rows = {}
    for n, path in enumerate(paths):
        if n == MAIN_STAGES:
            print("bonus stages")
        if path in by_stage:
            rows[n] = by_stage[path]
            print(table_row(stage_info(path), by_stage[path]))
        else:
            print(f"{stage_info(path)['name']:<10}  no stored route")
    for fault in curve_faults(cfg, rows):
        print("  curve:", fault)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--stages", help="1-based stage numbers (and a-b ranges) to search again, comma separated")
    ap.add_argument("--check", action="store_true", help="replay the stored routes only, measure them again")
    ap.add_argument("--table", action="store_true", help="only print the table of what the routes file holds")
    ap.add_argument("--beam", type=int, default=2, help="standing places kept after each launch")
    ap.add_argument("--wide", action="store_true", help="a finer fan: every 5 degrees and 50 units of pull")
    ap.add_argument("--any-route", action="store_true",
                    help="let a par route stand whatever its shaken first pulls do (faster; not for shipping)")
    ap.add_argument("--random", type=int, default=RANDOM_ATTEMPTS, metavar="N",
                    help="random players per stage for the clear rate (0: keep the stored rate)")
    ap.add_argument("--write-par", action="store_true", help="store the launches found as each stage's par")
    ap.add_argument("--chain", action="store_true", help="only rewrite the chained scenario from the stored routes")
    ap.add_argument("--rates", action="store_true",
                    help="keep the routes, measure the random players' clear rate of the stages again")
    ap.add_argument("--apples", action="store_true", help="keep the par routes, search the three-star routes again")
    ap.add_argument("--fan", action="store_true", help="only report the first pulls of the fan")
    ap.add_argument("--hints", action="store_true", help="only rewrite the game's hints from the stored par routes")
    ap.add_argument("--no-stars", action="store_true", help="search the par routes only")
    ap.add_argument("--no-chain", action="store_true", help="do not rewrite the chained scenario replay")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", "6")))
    args = ap.parse_args()

    cfg = config()
    paths = cfg["_stageDatas"]
    stored = {}
    if os.path.exists(ROUTES):
        with open(ROUTES) as f:
            stored = {r["stage"]: r for r in json.load(f)["routes"]}
    if args.table:
        print_table(cfg, paths, [stored[p] for p in paths if p in stored])
        return
    if args.chain:
        # The chain plays the main stages in a row; past the last one is the ending, never a bonus stage.
        print(f"chained scenario: {chain(args.binary, [stored[p] for p in paths[:MAIN_STAGES]])} events")
        return
    if args.hints:
        with multiprocessing.Pool(args.jobs) as pool:
            count, missing = write_hints(pool, args.binary, [stored[p] for p in paths if p in stored], paths)
        print(f"hints: {count} stages")
        if missing:
            sys.exit("no hint (the route no longer clears it): " + ", ".join(missing))
        return
    if args.rates:
        wanted = stage_ranges(args.stages) if args.stages else set(range(len(paths)))
        with multiprocessing.Pool(args.jobs) as pool:
            for n, path in enumerate(paths):
                if n in wanted and path in stored:
                    stored[path]["randomClearRate"] = random_clear_rate(pool, args.binary, n, stage_info(path),
                                                                        args.random or RANDOM_ATTEMPTS)
                    print(table_row(stage_info(path), stored[path]), flush=True)
                    write_routes([stored[p] for p in paths if p in stored])
        print_table(cfg, paths, [stored[p] for p in paths if p in stored])
        return
    lives = budget(cfg)
    fan_of = (WIDE_ANGLES, WIDE_LENGTHS) if args.wide else (ANGLES, LENGTHS)
    wanted = set(range(len(paths)))
    if args.stages:
        wanted = stage_ranges(args.stages)

    print(f"life {cfg['_HPLimit']}, {cfg['_jumpPoint']} a launch, +{cfg['_appleAddPoint']} an apple: "
          f"{lives} launches without apples")
    if args.fan:
        with multiprocessing.Pool(args.jobs) as pool:
            for n, path in enumerate(paths):
                if n in wanted:
                    apples, shown, total = fan(pool, args.binary, n, stage_info(path))
                    print(f"{path}: of {total} forward first pulls {apples} eat an apple, {shown} show their landing",
                          flush=True)
        return
    print(TABLE_HEAD)
    routes, failed = [], []

    def keep():
        write_routes(routes + [stored[q] for q in paths[len(routes):] if q in stored])

    with multiprocessing.Pool(args.jobs) as pool:
        for n, path in enumerate(paths):
            info = stage_info(path)
            route = stored.get(path)
            if n not in wanted:
                if route:
                    routes.append(route)
                continue
            if not args.check and not args.apples:
                found = search(pool, args.binary, n, info, lives, False, args.beam, steady=not args.any_route,
                               fan=fan_of)
                if found is None and not args.any_route:
                    # Better a route that proves the stage than none: the table shows how steady it is.
                    print(f"  {info['name']}: no steady route found; taking the fewest launches found", flush=True)
                    found = search(pool, args.binary, n, info, lives, False, args.beam, fan=fan_of)
                if found is None:
                    print(f"{info['name']}: no route found that clears it within {lives} launches"
                          f"{'' if args.any_route else ' with a steady first pull'}", flush=True)
                    failed.append(info["name"])
                    if route:
                        routes.append(route)
                    continue
                old_star = route.get("threeStar") if route else None
                route = {"stage": path, "pulls": found[0]}
                if old_star and args.no_stars:
                    route["threeStar"] = old_star  # kept, and replayed below to show it still clears
            if route is None:
                print(f"{info['name']}: no stored route; search it with --stages {n + 1}", flush=True)
                failed.append(info["name"])
                continue
            if not args.check and not args.no_stars:
                rich = search(pool, args.binary, n, info, lives, True, args.beam, info["apples"], fan=fan_of)
                if rich and rich[1]["apple"] == info["apples"]:
                    route["threeStar"] = {"pulls": rich[0]}
                else:
                    print(f"{info['name']}: no clearing route eats all {info['apples']} apples "
                          f"(best {rich[1]['apple'] if rich else 0})", flush=True)
                    failed.append(info["name"] + " (three stars)")
                    route.pop("threeStar", None)
            result, launches = replay_route(args.binary, n, info, route["pulls"])
            if not (result and result["cleared"]):
                print(f"{info['name']}: the stored route no longer clears it", flush=True)
                failed.append(info["name"])
                routes.append(route)
                continue
            shown, widest = aim_views(args.binary, n, route["pulls"])  # the view at the longest pull
            star = route.get("threeStar")
            if star:
                star_result, star_launches = replay_route(args.binary, n, info, star["pulls"])
                star_shown, _ = aim_views(args.binary, n, star["pulls"])
                if not (star_result and star_result["cleared"] and star_result["apple"] == info["apples"]):
                    print(f"{info['name']}: the three-star route no longer eats every apple", flush=True)
                    failed.append(info["name"] + " (three stars)")
                else:
                    star.update(launches=star_launches, lifeLeft=star_result["life"])
                if not star_shown:
                    print(f"{info['name']}: a pull of the three-star route hides its landing", flush=True)
                    failed.append(info["name"] + " (three-star aim)")
            if not shown:
                print(f"{info['name']}: a pull of the par route hides its landing", flush=True)
                failed.append(info["name"] + " (aim)")
            same, total = robustness(pool, args.binary, n, info, route["pulls"])
            route["launches"] = launches
            route["lifeLeft"] = result["life"]
            route["apples"] = result["apple"]
            route["robustness"] = [same, total]
            route["aimView"] = [widest["width"], widest["height"]] if widest else None  # at the longest pull
            rate = random_clear_rate(pool, args.binary, n, info, args.random)
            if rate is not None:
                route["randomClearRate"] = rate
            routes.append(route)
            if args.write_par:
                write_par(path, launches)
            elif info["par"] != launches:
                print(f"  note: {info['name']} says par {info['par']}, the route takes {launches}")
            if same < STEADY * total:
                print(f"  note: {info['name']}: its first pull clears under only {same} of {total} shaken pulls")
            print(table_row(info, route), flush=True)
            keep()
        write_routes(routes)
        count, missing = write_hints(pool, args.binary, routes, paths)
        print(f"hints: {count} stages")
        failed += [f"{m} (hint)" for m in missing]
        print()
        print_table(cfg, paths, routes)
        if failed:
            sys.exit("not done: " + ", ".join(failed))
        if not args.no_chain and not args.stages:
            print(f"chained scenario: {chain(args.binary, routes[:MAIN_STAGES])} events")


if __name__ == "__main__":
    main()
