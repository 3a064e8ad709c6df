#!/usr/bin/env python3
"""Writes the sample cut-scenes, in the stored timeline form of
story/timeline/README.md, into OUT_DIR/cutscenes/<name>.json.

sample_markers: 15 s; a finish marker at 12 s; show-skip-all clips at 8 s and
5 s; its texts in EN and AR; a sub-timeline that starts at 1 s and repeats
2 s after each end until the cut-scene stops.

dialog_test: the dialog viewer's cut-scene: its texts (EN), one dialog clip
whose dialog the viewer sets, and a finish marker; nothing else plays.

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
    return []


def sample_walk_camera_tracks():
    def vec(x, y):
        return {"x": x, "y": y}
    return [
        {"type": "ExpressionBalloonTrack", "name": "Faces", "clips": [
            {"type": "ExpressionBalloonClip", "start": 2, "end": 3.5,
             "template": {"npcId": 2, "expressionName": "Eff_head_heart", "balloonDuration": 1.5,
                          "isShowBalloon": True}}]},
        {"type": "FadeNpcTrack", "name": "Fade", "clips": [
            {"type": "FadeNpcClip", "start": 9, "end": 10,
             "template": {"m_npcFadType": 2, "NpcName": 3}}]},
        {"type": "CameraTrack", "name": "Camera", "clips": [
            {"type": "CameraControllerClip", "start": 1, "end": 3,
             "cameraSetStateType": 1, "setPosition": vec(0, 0),
             "moveType": 1, "targetPos": vec(4, 2), "moveEase": 0},
            {"type": "CameraControllerClip", "start": 5, "end": 7,
             "zoomType": 2, "endSize": 2.5, "ZoomPosition": vec(6, 4), "zoomEase": 1}]},
        {"type": "DayNightTrack", "name": "Night", "clips": [
            {"type": "DayNightStartClip", "start": 7.5, "end": 8},
            {"type": "DayNightEndClip", "start": 10.5, "end": 11}]},
        {"type": "StopTrack", "name": "Stop", "clips": [
            {"type": "StopClip", "start": 12, "end": 12.5}]},
        {"type": "CameraTrack", "name": "Never", "clips": [
            {"type": "CameraControllerClip", "start": 14, "end": 16,
             "cameraSetStateType": 2, "setSize": 9}]},
    ]


def sample_walk():
    return {"name": "sample_walk", "duration": 20,
            "tracks": sample_walk_npc_tracks() + sample_walk_camera_tracks()}


# sample_build: cut-scenes that change the world; the building tracks
# (build, three-in-one) and the rest (disappear, node state, fades, scene
# objects, regions, nested timelines).
# World 2, area 1: node 2 is built to style 2 under a cover that goes back at
# the clip's end, with an effect played and stopped around it; node 1 offers
# the pick-one-of-three (styles 1 to 3), its build variants by style index,
# the selection read back from the node and a record of the chosen fid; a
# black mask fades in over node 3.
SAMPLE_BUILD_NODE = 10201100200000
SAMPLE_BUILD_CHOICE = 10201100100000
SAMPLE_BUILD_MASK = 10201100300000


def sample_build_step(kind, start, end, anim, target, **fields):
    template = {"AnimationName": anim, "TargetId": target, "ClipEndFrameTime": end}
    template.update(fields)
    return {"type": kind, "start": start, "end": end, "displayName": kind, "template": template}


def sample_build_build_tracks():
    build_anim = "W0201_n003_s00200_section.bytes"
    mask_anim = "W0201_n004_s00100_section.bytes"
    # One variant per entry of the group's style list (styles 1, 3, 2).
    variants = [sample_build_step("ThreeInOneBuildClip", 6, 8, build_anim, SAMPLE_BUILD_CHOICE + 100 * style,
                                  index=i, IsCreateCover=True, IsDestroyCover=True)
                for i, style in enumerate([1, 3, 2])]
    return [
        {"type": "BuildTrack", "name": "Build", "clips": [
            sample_build_step("BuildClip", 1, 3.5, build_anim, SAMPLE_BUILD_NODE + 200,
                              IsCreateCover=True, IsDestroyCover=True, IsDestroyCoverWhenSkip=True, Opp=2)]},
        {"type": "BuildEffectTrack", "name": "Effect", "clips": [
            sample_build_step("BuildEffectClip", 1, 2.5, build_anim, 0),
            sample_build_step("BuildEffectStopClip", 2.5, 3.5, build_anim, 0)]},
        {"type": "ThreeInOneTrack", "name": "Choice", "clips": [
            {"type": "ThreeInOneClip", "start": 4, "end": 5, "displayName": "choice",
             "template": {"fNId": SAMPLE_BUILD_CHOICE, "IsRestore": True}}] + variants + [
            {"type": "ThreeInOneRecordClip", "start": 8, "end": 8.5, "template": {"fid": SAMPLE_BUILD_CHOICE + 300}},
            {"type": "ThreeInOneSetCurSelect2FnFIDClip", "start": 8.5, "end": 9,
             "template": {"fNId": SAMPLE_BUILD_CHOICE}}]},
        {"type": "BlackMaskFadeTrack", "name": "Mask", "clips": [
            sample_build_step("BlackMaskFadeClip", 9, 10, mask_anim, SAMPLE_BUILD_MASK + 200, fadeType=0)]},
    ]


def fid(area, kind, node, style, state=0, world=2):
    return 10**13 + world * 10**11 + area * 10**9 + kind * 10**8 + node * 10**5 + style * 100 + state


# After the building steps, in the same area: the stool on node 4 vanishes and
# plays its disappear animation, node 0 takes state 1, the cloud over node 3
# fades for 2 s and goes, region 10201 unlocks, and a nested sparkle timeline
# sets node 0's state 2 half a second into its clip.
def sample_build_world_tracks():
    sparkle = {"name": "sample_build_sparkle", "duration": 2, "tracks": [
        {"type": "FNSAnimationTrack", "name": "SparkleState", "clips": [
            {"type": "FNSAnimationClip", "start": 0.5, "end": 1, "template": {"fnsId": fid(1, 2, 0, 1, 2)}}]}]}
    return [
        {"type": "DisappearAnimationTrack", "name": "Disappear", "clips": [
            {"type": "CreateDisappearAnimationClip", "start": 14, "end": 14.5,
             "template": {"AnimationNames": ["sample_build_stool_vanish"], "DisappearFId": [fid(1, 1, 4, 1)]}},
            {"type": "PlayDisappearAnimationClip", "start": 15, "end": 16,
             "template": {"AnimationName": "sample_build_stool_vanish"}}]},
        {"type": "FNSAnimationTrack", "name": "NodeState", "clips": [
            {"type": "FNSAnimationClip", "start": 17, "end": 17.5, "template": {"fnsId": fid(1, 2, 0, 1, 1)}}]},
        {"type": "FadeEffectTrack", "name": "Cloud", "clips": [
            {"type": "CloudMaskFadeOutClip", "start": 19, "end": 21,
             "template": {"TargetId": fid(1, 1, 3, 2), "Duration": 2}}]},
        {"type": "RegionActiveTrack", "name": "Region", "clips": [
            {"type": "RegionActiveClip", "start": 22, "end": 22.5, "template": {"RegionId": 10201}}]},
        {"type": "NestingTimelineTrack", "name": "Nested", "clips": [
            {"type": "NestingTimelineClip", "start": 24, "end": 26.5, "particleRandomSeed": 7,
             "templateObject": {"name": "sample_build_sparkle", "timeline": sparkle,
                                "particles": [{"duration": 2, "loop": False}]}}]},
    ]


def sample_build():
    return {"name": "sample_build", "duration": 30,
            "tracks": sample_build_build_tracks() + sample_build_world_tracks()}


SAMPLES = {"sample_markers": sample_markers, "dialog_test": dialog_test, "sample_dialog": sample_dialog,
           "sample_walk": sample_walk, "sample_build": sample_build}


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
