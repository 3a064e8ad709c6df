#!/usr/bin/env python3
"""Writes the sample cut-scenes, in the stored timeline form of
story/timeline/README.md, into OUT_DIR/cutscenes/<name>.json.

sample_markers: 15 s; a finish marker at 12 s; show-skip-all clips at 8 s and
5 s; its texts in EN and AR; a sub-timeline that starts at 1 s and repeats
2 s after each end until the cut-scene stops.

dialog_test: the dialog viewer's cut-scene: its texts (EN), one dialog clip
whose dialog the viewer sets, and a finish marker; nothing else plays.

task_dialogs_w1a1, task_dialogs_w1a2: the task cut-scenes of world 1's first
task in each area: their texts (EN) and the area's dialogs one clip after
another, nothing else.

task_walk_<task>: the character cut-scene of each other task of world 1's
sample line: the protagonist steps in beside the task's spot, walks to it
and turns, and the task's helper turns to her and answers with a balloon.

behaviour_chat: a behaviour cut-scene: Pella talks, then Ulbrecht thinks (a
shock balloon and a one-off expression action).

sample_dialog, sample_walk, sample_build: see their functions below.
"""

import json
import os
import sys

EN, AR = 3, 15


def texts(entries):
    lines = [str(len(entries))] + [f"{k}##{v}" for k, v in entries]
    return "\r\n".join(lines) + "\r\n"


def sample_markers():
    sub = {"name": "sample_markers_wave", "tracks": [
        {"type": "ShowSkipAllTrack", "name": "Wave", "clips": [
            {"type": "ShowSkipAllClip", "start": 0, "end": 1, "displayName": "wave"}]}]}
    return {"name": "sample_markers", "duration": 15, "tracks": [
        {"type": "LanguageTrack", "name": "Texts", "clips": [
            {"type": "LanguageClip", "start": 0, "end": 0.5, "behaviourTemplate": {"items": [
                {"language": EN, "asset": {"name": "sample_markers_lan_3.txt",
                                           "text": texts([("title", "The market opens"), ("bye", "See you")])}},
                {"language": AR, "asset": {"name": "sample_markers_lan_15.txt",
                                           "text": texts([("title", "\u0627\u0644\u0633\u0648\u0642"),
                                                          ("bye", "\u0645\u0639 \u0627\u0644\u0633\u0644\u0627\u0645\u0629")])}},
            ]}}]},
        {"type": "ShowSkipAllTrack", "name": "SkipAll", "clips": [
            {"type": "ShowSkipAllClip", "start": 8, "end": 8.5},
            {"type": "ShowSkipAllClip", "start": 5, "end": 5.5}]},
        {"type": "FreedomTimelineTrack", "name": "Beside", "clips": [
            {"type": "FreedomTimelineClip", "start": 1, "end": 1.5,
             "template": {"timelineAsset": sub, "repeatInterval": 2, "lineIndex": 0}}]},
        {"type": "FinishTimelineTrack", "name": "Finish", "clips": [
            {"type": "FinishTimelineClip", "start": 12, "end": 12.5, "template": {"needReturnCamera": True}}]},
    ]}


DIALOG_TEXTS = [
    ("d1010100101_1", "Morning, Osrik! The porch is full of leaves again."),
    ("d1010100101_2", "Then the broom is yours, Pella."),
    ("d1010100101_3", "Only if you open the shutters first. Then we sweep the steps together and still have the whole afternoon for the garden."),
    ("d1010100102_1", "Look at the porch now, <Playername>!"),
    ("d1010100102_2", "Not bad for one morning."),
    ("c1010100201_q", "Which job comes first?"),
    ("c1010100201_a", "The broom"),
    ("c1010100201_b", "The shutters"),
    ("d1010200101_1", "The garden is next."),
    ("d1010200101_2", "Bring the watering can."),
]


def dialog_test():
    return {"name": "dialog_test", "duration": 1.5, "tracks": [
        {"type": "LanguageTrack", "name": "Texts", "clips": [
            {"type": "LanguageClip", "start": 0, "end": 0.1, "behaviourTemplate": {"items": [
                {"language": EN, "asset": {"name": "dialog_test_lan_3.txt", "text": texts(DIALOG_TEXTS)}}]}}]},
        {"type": "DialogTrack", "name": "Dialog", "clips": [
            {"type": "DialogClip", "start": 0.2, "end": 0.5, "template": {"dialogId": 0, "blackBorder": 0}}]},
        {"type": "FinishTimelineTrack", "name": "Finish", "clips": [
            {"type": "FinishTimelineClip", "start": 1.0, "end": 1.2, "template": {"needReturnCamera": False}}]},
    ]}


def task_dialogs(name, dialog_ids):
    clips = [{"type": "DialogClip", "start": 0.2 + i, "end": 0.5 + i, "template": {"dialogId": d, "blackBorder": 0}}
             for i, d in enumerate(dialog_ids)]
    return {"name": name, "duration": len(dialog_ids) + 0.5, "tracks": [
        {"type": "LanguageTrack", "name": "Texts", "clips": [
            {"type": "LanguageClip", "start": 0, "end": 0.1, "behaviourTemplate": {"items": [
                {"language": EN, "asset": {"name": name + "_lan_3.txt", "text": texts(DIALOG_TEXTS)}}]}}]},
        {"type": "DialogTrack", "name": "Dialog", "clips": clips},
    ]}


def npc_clip(start, end, data):
    return {"type": "NPCTimelineClip", "start": start, "end": end, "data": data}


# The tasks with a character cut-scene: task, the helper who answers (one the
# task before leaves standing), the spot and the facing.
TASK_WALKS = [
    (10101002, 2, (1.5, -0.5), 90), (10101003, 3, (2.0, 0.5), 180), (10101004, 2, (-1.0, 1.0), 270),
    (10101005, 2, (0.5, 2.0), 0), (10101006, 3, (-2.0, -1.5), 90), (10101007, 2, (1.0, 1.5), 180),
    (10101008, 2, (-0.5, -2.0), 270), (10102002, 3, (2.5, -1.0), 0), (10102003, 2, (-1.5, 0.5), 90),
    (10102004, 3, (1.0, -2.5), 180), (10102005, 2, (-2.5, 2.0), 270), (10102006, 4, (0.0, 2.5), 0),
    (10102007, 3, (3.0, 1.0), 90), (10102008, 2, (-3.0, -0.5), 180),
]
MERIN = 1


def task_walk(task, helper, spot, facing):
    x, y = spot
    return {"name": f"task_walk_{task}", "duration": 4, "tracks": [
        {"type": "NewNpcTrack", "name": "Merin", "clips": [
            npc_clip(0.2, 2.5, {"npcName": MERIN, "npcSetStateType": 1, "initialPosition": {"x": x - 1.5, "y": y},
                                "npcMoveType": 1, "targetPosition": {"x": x, "y": y},
                                "nPCWalkingType": 0, "npcRotateTypeAfterMove": 1, "targetRotationAfterMove": facing})]},
        {"type": "NewNpcTrack", "name": "Helper", "clips": [
            npc_clip(0.5, 1.5, {"npcName": helper, "npcRotateType": 1, "targetRotation": (facing + 180) % 360,
                                "npcBalloonType": 1, "balloonDuration": 1.5, "balloonTextList": [20100 + helper],
                                "balloonOffset": {"x": 0, "y": 40}})]},
    ]}


def behaviour_chat():
    pella, ulbrecht = 2, 4
    return {"name": "behaviour_chat", "duration": 3, "tracks": [
        {"type": "NewNpcTrack", "name": "Pella", "clips": [
            npc_clip(0.2, 1.2, {"npcName": pella, "npcRotateType": 1, "targetRotation": 90, "npcBalloonType": 1,
                                "balloonDuration": 1.0, "balloonTextList": [20102]})]},
        {"type": "NewNpcTrack", "name": "Ulbrecht", "clips": [
            npc_clip(1.4, 2.4, {"npcName": ulbrecht, "eLoadAnim": 1, "eAniSeatInfo": 1, "npcBalloonType": 2, "balloonDuration": 1.0,
                                "balloonTextList": [20103], "shockballoonTextList": [20104]})]},
    ]}


# sample_dialog: cut-scenes that talk and wait. Its tracks come in two
# families: the talking ones (dialogs, black screens, video, sound) and the
# ones handed to screens (choice, pages, illustration).
def sample_dialog_talk_tracks():
    return []


def sample_dialog_page_tracks():
    return []


def sample_dialog():
    return {"name": "sample_dialog", "duration": 40,
            "tracks": sample_dialog_talk_tracks() + sample_dialog_page_tracks()}


# sample_walk: characters and camera; the characters' tracks (commands,
# balloons, props) and the rest (effects, camera, day-night, stop).
def sample_walk_npc_tracks():
    def npc(start, end, data):
        return {"type": "NPCTimelineClip", "start": start, "end": end, "data": data}
    pella, osrik = 2, 3
    return [
        {"type": "NewNpcTrack", "name": "Pella", "clips": [
            # Placed and turned, stood still, then off to the porch with a word.
            npc(0.5, 3.0, {"npcName": pella, "npcSetStateType": 3, "initialPosition": {"x": 1.0, "y": -1.0},
                           "initialRotation": 90, "forceIdle": True,
                           "npcMoveType": 1, "targetPosition": {"x": 3.5, "y": -1.0}, "nPCWalkingType": 1,
                           "npcBalloonType": 1, "balloonDuration": 2.5, "balloonTextList": [20101],
                           "balloonOffset": {"x": 0, "y": 40}}),
            npc(6.0, 7.2, {"npcName": pella, "npcRotateType": 1, "targetRotation": 180}),
        ]},
        {"type": "NewNpcTrack", "name": "Osrik", "clips": [
            # Walks out of the yard and is gone.
            npc(1.0, 4.0, {"npcName": osrik, "npcMoveType": 1, "targetPosition": {"x": -2.0, "y": 1.5},
                           "nPCWalkingType": 1, "destroyAfterMove": 1}),
        ]},
        {"type": "HandObjectTrack", "name": "Book", "clips": [
            {"type": "HandObjectClip", "start": 4.0, "end": 4.5,
             "template": {"handObjectId": 4, "handObjectActionType": 0, "npcId": pella}},
            {"type": "HandObjectActionClip", "start": 5.0, "end": 5.5,
             "template": {"handObjectId": 4, "actionName": "effectStart", "npcId": pella}},
        ]},
    ]


def sample_walk_camera_tracks():
    return []


def sample_walk():
    return {"name": "sample_walk", "duration": 20,
            "tracks": sample_walk_npc_tracks() + sample_walk_camera_tracks()}


# sample_build: cut-scenes that change the world; the building tracks
# (build, three-in-one) and the rest (disappear, node state, fades, scene
# objects, regions, nested timelines).
def sample_build_build_tracks():
    return []


def sample_build_world_tracks():
    return []


def sample_build():
    return {"name": "sample_build", "duration": 30,
            "tracks": sample_build_build_tracks() + sample_build_world_tracks()}


SAMPLES = {"sample_markers": sample_markers, "dialog_test": dialog_test, "sample_dialog": sample_dialog,
           "sample_walk": sample_walk, "sample_build": sample_build,
           "task_dialogs_w1a1": lambda: task_dialogs("task_dialogs_w1a1", [1010100101, 1010100102]),
           "task_dialogs_w1a2": lambda: task_dialogs("task_dialogs_w1a2", [1010200101]),
           "behaviour_chat": behaviour_chat}
for _walk in TASK_WALKS:
    SAMPLES[f"task_walk_{_walk[0]}"] = lambda walk=_walk: task_walk(*walk)


def main(argv):
    if len(argv) != 2:
        print("usage: make_sample_cutscenes.py OUT_DIR", file=sys.stderr)
        return 2
    out = os.path.join(argv[1], "cutscenes")
    os.makedirs(out, exist_ok=True)
    for name, build in SAMPLES.items():
        path = os.path.join(out, name + ".json")
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(build(), f, ensure_ascii=False, indent=1)
            f.write("\n")
        os.replace(tmp, path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
