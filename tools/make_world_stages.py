#!/usr/bin/env python3
"""Writes the stages of the forest and snowy-mountain worlds (assets/Stages/Stage16.json to Stage45.json) and the
bonus stages of all three worlds (Stage46.json on) from the short descriptions below, in the same form as the
meadow's stages: scenery, terrain, apples, the finish and the rabbit, with StageData on the root. The routes that
prove each stage clearable come from tools/make_replays.py (--stages 16-54); run it after changing a stage here.

  tools/make_world_stages.py            # writes every stage it describes
  tools/make_world_stages.py 21 24      # writes only these stages
"""
import json
import os
import random
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
STAGES = os.path.join(ROOT, "assets", "Stages")
# Every stage stands this far above where its description puts it, so the ground fills about a third of the
# start view; the earth reaches far below, out of any view.
LIFT = 8
BOTTOM = -40.0
CAMERA_WIDTH = 17
VIEW_TOP, VIEW_BOTTOM = 45.4, -10.0
# The aim shows 14 dots: the template's 12 and two more, each a little smaller.
DOT_SIZES = (0.283, 0.271)

WORLDS = {
    # The meadow's own stages are drawn by hand; its bonus stages take the same earth, grass and props.
    "meadow": {"ground": "#FFFFFF", "texture": "Sprites/ground_dirt", "grass": "Sprites/ground_grass",
               "rock": "#FFFFFF", "outline": "#4E4038",
               "props": [("Sprites/tree", 3.0, -20), ("Sprites/bush", 2.2, -15), ("Sprites/flowers", 2.0, -12)]},
    "forest": {"ground": "#B87B4B", "grass": "Sprites/ground_grass", "rock": "#C9D2B8", "outline": "#3E3428",
               "props": [("Sprites/pine", 3.2, -20), ("Sprites/mushroom", 0.9, -12), ("Sprites/bush", 2.0, -15)]},
    "snow": {"ground": "#9AA9BF", "grass": "Sprites/ground_snow", "rock": "#DCE6F4", "outline": "#46536A",
             "props": [("Sprites/pine_snow", 3.0, -20), ("Sprites/snow_boulder", 1.8, -14)]},
}


def poly(name, points, color, texture=None, outline=None, scale=2.0):
    renderer = {"type": "ShapeRenderer", "points": points, "color": color, "order": 0}
    if texture:
        renderer.update({"texture": texture, "textureScale": [scale, scale]})
    if outline:
        renderer.update({"outlineColor": outline, "outlineWidth": 0.12})
    return {"name": name, "components": [{"type": "PolygonCollider", "points": points, "friction": 1.0}, renderer]}


def ground(i, x0, x1, top, w):
    node = poly("Ground%d" % i, [[x0, BOTTOM], [x1, BOTTOM], [x1, top], [x0, top]], w["ground"], w.get("texture"),
                scale=2.6)
    node["children"] = [{"name": "Grass", "position": [(x0 + x1) / 2, top + 0.18], "components": [
        {"type": "SpriteRenderer", "sprite": w["grass"], "size": [x1 - x0, 1.3], "pivot": [0.5, 1], "tiled": True,
         "tileSize": [1.3, 1.3], "order": 1}]}]
    return node


def rock(i, x0, x1, y0, y1, w):
    return poly("Rock%d" % i, [[x0, y0], [x1, y0], [x1, y1], [x0, y1]], w["rock"], "Sprites/rock", w["outline"])


def ledge(i, x, y, width):
    return {"name": "Ledge%d" % i, "position": [x, y], "components": [
        {"type": "PolygonCollider", "points": [[-width / 2, -0.5], [width / 2, -0.5], [width / 2, 0], [-width / 2, 0]],
         "friction": 1.0},
        {"type": "SpriteRenderer", "sprite": "Sprites/platform_wood", "size": [width, 0.62], "pivot": [0.5, 0.9],
         "tiled": True, "tileSize": [2.48, 0.62], "order": 1}]}


def spring(i, x, top, angle, speed):
    # The box's top is the pad's face at `top`; the object turns about the face's centre to aim the pad.
    return {"name": "Spring%d" % i, "position": [x, top], "rotation": [0, 0, angle], "components": [
        {"type": "BoxCollider", "size": [1.6, 0.4], "offset": [0, -0.2], "friction": 1.0},
        {"type": "SpringPad", "speed": speed},
        {"type": "SpriteRenderer", "sprite": "Sprites/spring_pad", "size": [1.8, 0.68], "pivot": [0.5, 0.85],
         "order": 2}]}


def platform(i, x, y, width, travel, speed):
    return {"name": "Platform%d" % i, "position": [x, y], "components": [
        {"type": "RigidBody", "bodyType": "Kinematic"},
        {"type": "BoxCollider", "size": [width, 0.5], "offset": [0, -0.25], "friction": 1.0},
        {"type": "MovingPlatform", "travel": list(travel), "speed": speed, "pause": 0.6},
        {"type": "SpriteRenderer", "sprite": "Sprites/platform_moving", "size": [width, 0.62], "pivot": [0.5, 0.9],
         "tiled": True, "tileSize": [2.48, 0.62], "order": 1}]}


def gate(x0, x1, y0, y1):
    w, h = x1 - x0, y1 - y0
    return {"name": "Gate", "components": [{"type": "StageGate"}], "children": [
        {"name": "Bars", "position": [x0, y0], "components": [
            {"type": "PolygonCollider", "points": [[0, 0], [w, 0], [w, h], [0, h]], "friction": 1.0},
            {"type": "SpriteRenderer", "sprite": "Sprites/gate", "size": [w, h], "pivot": [0, 0], "tiled": True,
             "tileSize": [w, w * 2], "order": 1}]}]}


def key(x, y):
    x, y = round(x, 2), round(y, 2)
    return {"name": "Key", "position": [x, y], "children": [
        {"name": "Trigger", "components": [{"type": "CircleCollider", "radius": 0.5, "isTrigger": True},
                                           {"type": "StageKey", "gates": ["@Terrain/Gate#StageGate"]}]},
        {"name": "Picture", "components": [{"type": "SpriteRenderer", "sprite": "Sprites/key", "size": [1.1, 1.1],
                                            "pivot": [0.5, 0.5], "order": 5}]}]}


def lifted(layout):
    """The layout with every height raised by LIFT: the stages are authored with the ground near 0."""
    up = dict(layout)
    for name, at in (("grounds", (2,)), ("rocks", (2, 3)), ("ledges", (1,)), ("springs", (1,)), ("platforms", (1,)),
                     ("apples", (1,))):
        if name in layout:
            up[name] = [tuple(v + LIFT if k in at else v for k, v in enumerate(e)) for e in layout[name]]
    if "gate" in layout:
        x0, x1, y0, y1 = layout["gate"]
        up["gate"] = (x0, x1, y0 + LIFT, y1 + LIFT)
    if "key" in layout:
        up["key"] = (layout["key"][0], layout["key"][1] + LIFT)
    up["up"] = layout.get("up", 18.5) + LIFT
    return up


def rabbit(position):
    extra = len(DOT_SIZES)
    orbits = ["@Rabbit/Dots/Dot%d#SpriteRenderer" % i for i in range(12)]
    orbits += ["@Rabbit/MoreDots/Dot%d#SpriteRenderer" % (12 + i) for i in range(extra)]
    dots = [{"name": "Dot%d" % (12 + i), "active": False, "components": [
        {"type": "SpriteRenderer", "sprite": "Sprites/dot", "size": [size, size], "order": 30, "color": [1, 1, 1, 0.95]}]}
        for i, size in enumerate(DOT_SIZES)]
    return {"name": "Rabbit", "template": "Characters/Rabbit", "position": position,
            "components": [{"type": "Rabbit", "orbits": orbits}],
            "children": [{"name": "MoreDots", "children": dots}]}


def stage(number, world, layout):
    w = WORLDS[world]
    rng = random.Random(number)
    layout = lifted(layout)
    length = layout["length"]
    grounds = layout.get("grounds", [(-4, length + 4, -2 + LIFT)])
    low = min(g[2] for g in grounds)
    sky = layout["up"]  # the highest the stage is played: the clouds drift just under it
    # The camera's limit leaves room for a tall (9:21) view of the whole camera width above the ground.
    top_limit = max(VIEW_TOP, sky)
    terrain = [ground(i + 1, *g, w) for i, g in enumerate(grounds)]
    # Pits open onto a floor 4.5 below the lowest ground: a rabbit that falls in can launch out again.
    pit = low - 4.5
    # Only the gaps between grounds: a floor under a ground would show its grass strip through the earth.
    floors = [(a[1], b[0]) for a, b in zip(grounds, grounds[1:]) if a[1] < b[0]]
    for i, (x0, x1) in enumerate(floors):
        terrain.insert(i, ground(0 if i == 0 else 80 + i, x0, x1, pit, w))
    # The left wall stands two units into the first view, so the stage's edge reads as rock, not as a dark strip.
    terrain.append(rock(90, -12, -4, BOTTOM, top_limit + 4, w))
    terrain.append(rock(91, length + 4, length + 7, BOTTOM, top_limit + 4, w))
    for i, r in enumerate(layout.get("rocks", [])):
        terrain.append(rock(i + 1, *r, w))
    for i, l in enumerate(layout.get("ledges", [])):
        terrain.append(ledge(i + 1, *l))
    for i, s in enumerate(layout.get("springs", [])):
        terrain.append(spring(i + 1, *s))
    for i, p in enumerate(layout.get("platforms", [])):
        terrain.append(platform(i + 1, *p))
    if "gate" in layout:
        terrain.append(gate(*layout["gate"]))
    items = [{"name": "Apple%d" % i, "template": "Items/Apple", "position": list(a)} for i, a in enumerate(layout["apples"])]
    tape_x = layout.get("tape", length - 3)
    tape_top = next((g[2] for g in grounds if g[0] <= tape_x <= g[1]), -2 + LIFT)
    scenery = [{"name": "Cloud%d" % i, "position": [i * 13 - 4, sky - 3 + rng.uniform(-1.5, 1.5)], "components": [
        {"type": "SpriteRenderer", "sprite": "Sprites/cloud", "size": [4.5, 0], "pivot": [0.5, 0.5], "order": -60}]}
        for i in range(int(length / 13) + 2)]
    for i in range(int(length / 9) + 1):
        sprite, size, order = w["props"][rng.randrange(len(w["props"]))]
        x = -2 + i * 9 + rng.uniform(0, 4)
        g = next((g for g in grounds if g[0] + 1 <= x <= g[1] - 1), None)
        if g is None or abs(x - tape_x) < 2.5 or abs(x) < 1.5:
            continue
        scenery.append({"name": "Prop%d" % i, "position": [round(x, 2), g[2] - 0.1], "components": [
            {"type": "SpriteRenderer", "sprite": sprite, "size": [size, 0], "pivot": [0.5, 0], "order": order}]})
    children = [
        {"name": "Scenery", "children": scenery},
        {"name": "Terrain", "children": terrain},
        {"name": "Items", "children": items},
        {"name": "Finish", "children": [
            {"name": "FinishLineTape", "position": [tape_x, tape_top], "components": [
                {"type": "BoxCollider", "size": [0.6, 40], "offset": [0, 20], "isTrigger": True},
                {"type": "SpriteRenderer", "sprite": "Sprites/finish_tape", "size": [0.6, 4.8], "pivot": [0.22, 0],
                 "order": 4}]},
            {"name": "Goal", "position": [tape_x + 3.5, tape_top], "components": [
                {"type": "BoxCollider", "size": [0.8, 3], "offset": [0, 1.5], "isTrigger": True},
                {"type": "SpriteRenderer", "sprite": "Sprites/goal", "size": [3.2, 3.2], "pivot": [0.5, 0.06],
                 "order": 3}]}]},
        rabbit([0, grounds[0][2] + 0.5]),
    ]
    if "gate" in layout:  # keys are not apples: they sit beside the items
        # The key waits at the gate's foot on the near side: whoever reaches the gate has the key.
        x0, _, y0, _ = layout["gate"]
        kx, ky = layout["key"] if "key" in layout else (x0 - 0.7, y0 + 0.75)
        children.insert(3, {"name": "Keys", "children": [key(kx, ky)]})
    data = {"type": "StageData", "id": number - 1, "par": layout.get("par", 3), "itemRoot": "@Items",
            "rabbit": "@Rabbit#Rabbit", "windowSize": [5, 7], "windowPosition": [2, grounds[0][2] + 2.5],
            "cameraWidth": layout.get("camera", CAMERA_WIDTH), "limitLeft": -9, "limitRight": length + 7,
            "limitUp": top_limit, "limitDown": min(VIEW_BOTTOM, pit - 3 if len(grounds) > 1 else VIEW_BOTTOM)}
    return {"name": "Stage%02d" % number, "components": [data], "children": children}


# The forest teaches spring pads, then keys and gates, then puts them together with walls and roofs.
FOREST = [
    # 16: one pad in the middle of a long field throws the rabbit on.
    {"length": 34, "springs": [(12, -2, -25, 13)], "apples": [(6, 2), (18.5, 1.2), (26, 3)], "par": 2},
    # 17: a pad under a low roof: aim past the roof's end.
    {"length": 38, "rocks": [(8, 20, 5, 7)], "springs": [(14, -2, -35, 12)],
     "apples": [(6, 2), (14, 3), (24, 9)], "par": 3},
    # 18: a gate under a roof.
    {"length": 36, "rocks": [(14, 30, 6, 8)], "gate": (20, 21, -2, 6), "ledges": [(-2, 3.5, 3)],
     "apples": [(3.5, 0.6), (10, 1), (27, -0.5)], "par": 3},
    # 19: a key on the way to a wall opens the gate in it.
    {"length": 34, "rocks": [(18, 20, 4, 20.5)], "gate": (18, 20, -2, 4), "key": (13, -1.25), "ledges": [(8, 5, 4)],
     "apples": [(4, 3), (12, 8), (26, 3)], "par": 2},
    # 20: a pad, then a gate that bars the way home.
    {"length": 38, "rocks": [(24, 26, 5, 20.5)], "gate": (24, 26, -2, 5), 
     "springs": [(8, -2, 0, 13)], "apples": [(5, 3), (14, 7), (31, 3)], "par": 3},
    # 21: up the steps: ledges and a pad.
    {"length": 40, "grounds": [(-4, 10, -2), (10, 22, 1), (22, 44, 4)], "springs": [(7, -2, -20, 12)],
     "apples": [(6, 4), (16, 5), (30, 8)], "par": 3, "up": 22},
    # 22: a pit, then a gate before the tape.
    {"length": 42, "grounds": [(-4, 8, -2), (16, 46, -2)], "rocks": [(30, 32, 6, 20.5)], "gate": (30, 32, -2, 6),
     "apples": [(10, 5), (22, 6), (36, 3)], "par": 3},
    # 23: a pit too wide to cross, with a pad on an island in it.
    {"length": 38, "grounds": [(-4, 6, -2), (14, 18, -4), (28, 42, -2)], "springs": [(16, -4, -30, 14)],
     "apples": [(10, 3), (16, 6), (24, 8)], "par": 3},
    # 24: pads in a row across two pits. A bed of three throws the rabbit onto the last pad's island, short of
    # it; every pad stands proud of its island, the whole of its tilted face above the ground, so that the whole
    # pad throws and a landing a little short or long still bounces on.
    {"length": 44, "grounds": [(-4, 5, -2), (12, 17, -3), (19, 26.5, -3), (32, 48, -2)],
     "springs": [(13.2, -2.55, -30, 8.9), (14.6, -2.55, -30, 8.9), (16, -2.55, -30, 8.9), (25.2, -2.55, -30, 12)],
     "apples": [(8, 0.1), (18.2, 1.5), (28, 5)], "par": 3},
    # 25: a corridor under a cliff too high to fly over; a pad at its end throws the rabbit over a wall.
    {"length": 44, "rocks": [(6, 24, 7, 20.5), (29, 31, -2.5, 5)], "springs": [(26, -2, -20, 14)],
     "apples": [(11, 1.5), (20, 2.5), (36, 4)], "par": 3},
    # 26: a tall wall; a pad before it throws the rabbit over.
    {"length": 36, "rocks": [(16, 18, -2.5, 9)], "springs": [(12, -2, -10, 15)],
     "apples": [(8, 3), (17, 12.5), (26, 4)], "par": 4},
    # 27: pits, a pad and a gate.
    {"length": 46, "grounds": [(-4, 8, -2), (14, 18, -3), (26, 50, -2)], "springs": [(16, -3, -25, 13)],
     "rocks": [(34, 36, 5, 20.5)], "gate": (34, 36, -2, 5), "apples": [(11.1, -0.1), (22.2, 4.3), (39.9, -0.6)],
     "par": 3},
    # 28: everything the forest has taught: a pit with a pad in it, a low roof and a gate.
    {"length": 52, "grounds": [(-4, 8, -2), (16, 20, -3), (30, 56, -2)], "springs": [(18, -3, -30, 13)],
     "rocks": [(38, 40, 5, 20.5), (30, 35, 9, 11)], "gate": (38, 40, -2, 5),
     "apples": [(12, 4), (32, 6), (46, 3)], "par": 4},
    # 29: pad to pad over a long pit.
    {"length": 46, "grounds": [(-4, 6, -2), (12, 15, -1), (26, 29, 0), (38, 50, -2)],
     "springs": [(13.5, -1, -35, 12.5), (27.5, 0, -30, 11)], "apples": [(9, 4), (20, 8), (33, 7)], "par": 4},
    # 30: a wall with a pad beneath a roof: the pad throws the rabbit back, so go round.
    {"length": 40, "rocks": [(10, 12, -2.5, 6), (20, 22, 3, 20.5)], "springs": [(16, -2, -15, 12)],
     "apples": [(6, 4), (16, 1), (30, 5)], "par": 4},
]

# The snowy mountains teach moving platforms, then combine them with pads, keys, walls and roofs.
SNOW = [
    # 31: a platform ferries the rabbit across a pit.
    {"length": 36, "grounds": [(-4, 6, -2), (24, 40, -2)], "platforms": [(9, -2, 3, (12, 0), 2)],
     "apples": [(8, 2), (15, 3), (28, 3)], "par": 2},
    # 32: a ferry under a low roof.
    {"length": 40, "grounds": [(-4, 6, -2), (26, 44, -2)], "rocks": [(8, 24, 3, 5)],
     "platforms": [(9, -2, 3, (13, 0), 1.8)], "apples": [(4, 3), (16, 1), (32, 4)], "par": 2},
    # 33: pads and platforms together, on platforms wide enough to land on.
    {"length": 46, "grounds": [(-4, 6, -2), (16, 19, -2), (36, 50, -2)], "platforms": [(8.5, -2, 4, (5, 0), 1.5), (22, -2, 4, (10, 0), 2)],
     "springs": [(17.5, -2, -20, 11)], "apples": [(11.8, 0.2), (26.3, 3.6), (39.7, 1.2)], "par": 3},
    # 34: a lift in a wide pit, then the gate by the tape, under a wall that leaves only a low way through.
    {"length": 38, "grounds": [(-4, 8, -2), (18, 42, -2)], "platforms": [(13, -2, 3, (0, 6), 1.5)],
     "rocks": [(28, 30, 3.5, 20.5)], "gate": (28, 30, -2, 3.5), "apples": [(6, 3), (20, 5), (33, 3)],
     "par": 4},
    # 35: a platform that brings the rabbit to a spring pad.
    {"length": 42, "grounds": [(-4, 6, -2), (22, 25, -1), (34, 46, -2)], "platforms": [(8.5, -2, 3, (10, 0), 2)],
     "springs": [(23.5, -1, -30, 12)], "apples": [(11.8, 0.2), (23.5, 1.2), (37.3, -0.7)], "par": 2},
    # 36: a ferry to a gate.
    {"length": 46, "grounds": [(-4, 8, -2), (26, 50, -2)], "platforms": [(11, -2, 3, (12, 0), 2)],
     "rocks": [(34, 36, 5, 20.5)], "gate": (34, 36, -2, 5), "apples": [(5, 3), (20, 6), (41, 3)],
     "par": 3},
    # 37: diagonal ferry over a deep pit with a roof.
    {"length": 42, "grounds": [(-4, 6, -2), (28, 46, 3)], "rocks": [(12, 24, 9, 11)],
     "platforms": [(9, -2, 3, (14, 5), 1.8)], "apples": [(6, 3), (18, 6), (34, 6)], "par": 3, "up": 22},
    # 38: two ferries in a row, then a long field to the tape.
    {"length": 55, "grounds": [(-4, 5, -2), (20, 23, -2), (38, 59, -2)], "platforms": [(7, -2, 3, (9, 0), 2), (25, -2, 3, (9, 0), 2.2)],
     "apples": [(9.9, 1), (21.8, 1.3), (33.6, 2)], "par": 3},
    # 39: a lift between two walls.
    {"length": 36, "grounds": [(-4, 12, -2), (16, 40, 8)], "rocks": [(12, 13, -2.5, 3)],
     "platforms": [(14.5, -2, 2.5, (0, 9.5), 2)], "apples": [(8, 4), (14.5, 10), (26, 11)], "par": 4, "up": 24},
    # 40: a lift up to a high shelf.
    {"length": 34, "grounds": [(-4, 10, -2), (14, 38, 6)], "platforms": [(12, -2, 3, (0, 7.5), 1.6)],
     "apples": [(6, 3), (12, 9), (24, 10)], "par": 3, "up": 22},
    # 41: up and across: a lift, then a ferry.
    {"length": 44, "grounds": [(-4, 8, -2), (12, 16, 5), (32, 48, 5)], "platforms": [(10, -2, 3, (0, 7), 1.6), (18.5, 5, 3, (11, 0), 2)],
     "apples": [(6, 4), (22, 8), (38, 8)], "par": 4, "up": 24},
    # 42: three ferries.
    {"length": 52, "grounds": [(-4, 5, -2), (17, 19, -2), (31, 33, -2), (45, 56, -2)],
     "platforms": [(7, -2, 2.5, (8, 0), 2), (21, -2, 2.5, (8, 0), 2.2), (35, -2, 2.5, (8, 0), 2.4)],
     "apples": [(11.8, 0.2), (25.6, 1.6), (39.2, 1.6)], "par": 3},
    # 43: lift between a roof and a shelf.
    {"length": 40, "grounds": [(-4, 10, -2), (16, 44, 7)], "rocks": [(6, 13, 11, 13)],
     "platforms": [(13, -2, 3, (0, 8.5), 1.6)], "apples": [(6, 4), (13, 9), (28, 10)], "par": 3, "up": 24},
    # 44: pad onto a lift, and a gate up on the shelf.
    {"length": 44, "grounds": [(-4, 10, -2), (18, 48, 6)], "springs": [(6, -2, -10, 12)],
     "platforms": [(14, -2, 3, (0, 8), 1.6)], "rocks": [(32, 34, 11, 20.5)], "gate": (32, 34, 6, 11),
     "apples": [(6, 6), (24, 9), (38, 9)], "par": 4, "up": 24},
    # 45: the summit: steps up a pad to the top shelf and its gate.
    {"length": 52, "grounds": [(-4, 8, -2), (18, 22, 2), (34, 56, 6)], "springs": [(20, 2, -25, 12)],
     "rocks": [(42, 44, 11, 22.5)], "gate": (42, 44, 6, 11), "apples": [(10.5, 1.9), (28, 6.6), (48, 6.7)], "par": 5,
     "up": 24},
]


# Each world's bonus stages, listed after every main stage: the world's own idea asked for harder, in longer
# stages with less room for a miss. They open at the world stars _worlds[].bonus names.
BONUS = [
    ("meadow", [
        # 46: five steps up, each narrower and higher than the last, with a pit at the foot of each.
        {"length": 58, "grounds": [(-4, 6, -2), (12, 19, 2.5), (25, 29, 7), (35, 39, 11), (45, 62, 14.5)],
         "apples": [(9, 5.5), (31, 15), (42, 18.5)], "par": 6, "up": 28},
        # 47: two pits under one long low roof, then a high wall with a pit behind it.
        {"length": 56, "grounds": [(-4, 8, -2), (12, 22, -2), (26, 44, -2), (50, 60, -2)],
         "rocks": [(4, 24, 6, 8), (36, 38, -2.5, 9)], "apples": [(10, 1), (24, -3), (47, 4)], "par": 5},
        # 48: under a low roof to a ledge in a pit's mouth, up from it onto a shelf, and on up to the high ground.
        {"length": 54, "grounds": [(-4, 12, -2), (20, 30, 5), (37, 58, 10)], "rocks": [(6, 14, 8, 10)],
         "ledges": [(16, 2, 2.5)], "apples": [(10, 4), (16, 4.5), (34, 15)], "par": 5, "up": 26},
    ]),
    ("forest", [
        # 49: a pair of pads throws the rabbit up onto a ledge; the key waits on a higher one beyond it, and a pit
        # lies before the gate that bars the way to the tape.
        {"length": 46, "grounds": [(-4, 26, -2), (29, 50, -2)], "rocks": [(33, 35, 5, 20.5)],
         "gate": (33, 35, -2, 5), "springs": [(8.8, -1.75, -15, 13), (10.35, -1.75, -15, 13)],
         "ledges": [(16.2, 4, 4), (24, 9.5, 3)], "key": (24, 10.5), "apples": [(5, 3), (20, 11), (40, 3)], "par": 5,
         "up": 22},
        # 50: pad to pad over a long pit under a roof. The first pad throws the rabbit onto the second's island,
        # short of it. The pads stand proud of their islands, the whole of each tilted face above the ground, so
        # that the whole pad throws.
        {"length": 50, "grounds": [(-4, 6, -2), (14, 17, -2), (26, 32, -1), (40, 54, -2)],
         "springs": [(15.5, -1.5, -35, 12), (31, -0.5, -35, 12)], "rocks": [(18, 27, 9, 11)],
         "apples": [(10, 4), (23, 6), (35, 7)], "par": 4},
        # 51: a pit with a pad in it, a wall, and the gate on the high ground beyond.
        {"length": 52, "grounds": [(-4, 8, -2), (14, 18, -3), (24, 56, 3)], "springs": [(16, -3, -20, 13)],
         "rocks": [(40, 42, 9, 22.5)], "gate": (40, 42, 3, 9), "apples": [(11, 2), (22, 9), (46, 6)], "par": 4,
         "up": 24},
    ]),
    ("snow", [
        # 52: a lift, then a ferry from its top over a deep pit.
        {"length": 48, "grounds": [(-4, 8, -2), (12, 16, 5), (34, 52, 5)],
         "platforms": [(10, -2, 3, (0, 7), 1.6), (18.5, 5, 3, (13, 0), 2.2)],
         "apples": [(6, 4), (24, 9), (42, 8)], "par": 4, "up": 24},
        # 53: a ferry under a low roof to a lift that climbs to a gated shelf.
        {"length": 46, "grounds": [(-4, 6, -2), (22, 26, -2), (30, 50, 7)], "rocks": [(8, 20, 3, 5)],
         "platforms": [(9, -2, 3, (10, 0), 1.8), (28, -2, 3, (0, 9), 1.6)],
         "apples": [(7.9, 6.7), (23.3, 8.2), (36.1, 8.5)], "par": 5, "up": 24},
        # 54: three ferries and a pad at the end.
        {"length": 58, "grounds": [(-4, 5, -2), (17, 19, -2), (31, 34, -2), (46, 62, -2)],
         "platforms": [(7, -2, 2.5, (8, 0), 2.2), (21, -2, 2.5, (8, 0), 2.4), (36, -2, 2.5, (8, 0), 2.6)],
         "springs": [(32.5, -2, -30, 11)], "apples": [(11.8, 1), (25.6, 2), (40, 3)], "par": 3},
    ]),
]
FIRST_BONUS = 46


def main():
    only = {int(a) for a in sys.argv[1:]}
    number = FIRST_BONUS
    for world, layouts in BONUS:
        for layout in layouts:
            if not only or number in only:
                write(number, world, layout)
            number += 1
    for first, world, layouts in ((16, "forest", FOREST), (31, "snow", SNOW)):
        for i, layout in enumerate(layouts):
            if not only or first + i in only:
                write(first + i, world, layout)


def dumps(node, indent=0):
    """JSON in the stages' own layout: one component a line, objects and their children indented."""
    pad = "  " * indent
    if isinstance(node, dict) and "type" in node:
        return json.dumps(node)
    if isinstance(node, dict):
        items = [pad + "  " + json.dumps(k) + ": " + dumps(v, indent + 1) for k, v in node.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(node, list) and any(isinstance(v, dict) for v in node):
        return "[\n" + ",\n".join(pad + "  " + dumps(v, indent + 1) for v in node) + "\n" + pad + "]"
    return json.dumps(node)


def write(number, world, layout):
    path = os.path.join(STAGES, "Stage%02d.json" % number)
    # Written aside and moved in place: a route search may be reading the stage meanwhile.
    with open(path + ".tmp", "w") as f:
        f.write(dumps(stage(number, world, layout)) + "\n")
    os.replace(path + ".tmp", path)
    print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
