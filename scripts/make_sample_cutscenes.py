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

behaviour_chat: a behaviour cut-scene: Pella talks (her talk clip plays), then Ulbrecht thinks (a
shock balloon and a one-off expression action).

sample_dialog, sample_walk, sample_build: see their functions below.
sample_dialog_pack: the assets of sample_dialog's pack by key, which the
cut-scene run packages (see sample_dialog_pack below).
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
            {"type": "DialogClip", "start": 0.2, "end": 0.5, "template": {"dialogId": 0, "isCloseBlackBorder": 0}}]},
        {"type": "FinishTimelineTrack", "name": "Finish", "clips": [
            {"type": "FinishTimelineClip", "start": 1.0, "end": 1.2, "template": {"needReturnCamera": False}}]},
    ]}


def task_dialogs(name, dialog_ids):
    clips = [{"type": "DialogClip", "start": 0.2 + i, "end": 0.5 + i, "template": {"dialogId": d, "isCloseBlackBorder": 0}}
             for i, d in enumerate(dialog_ids)]
    return {"name": name, "duration": len(dialog_ids) + 0.5, "tracks": [
        {"type": "LanguageTrack", "name": "Texts", "clips": [
            {"type": "LanguageClip", "start": 0, "end": 0.1, "behaviourTemplate": {"items": [
                {"language": EN, "asset": {"name": name + "_lan_3.txt", "text": texts(DIALOG_TEXTS)}}]}}]},
        {"type": "DialogTrack", "name": "Dialog", "clips": clips},
    ]}


# sample_dialog: cut-scenes that talk and wait. Its texts, then its tracks in
# two families: the talking ones (dialogs, black screens, video, sound) and
# the ones handed to screens (choice, pages, illustration).
def sample_dialog_texts():
    return {"type": "LanguageTrack", "name": "Texts", "clips": [
        {"type": "LanguageClip", "start": 0, "end": 0.5, "behaviourTemplate": {"items": [
            {"language": EN, "asset": {"name": "sample_dialog_lan_3.txt",
                                       "text": texts([("title", "The porch at dusk")] + DIALOG_TEXTS)}}]}}]}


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
# The task whose cut-scene builds the square's node 1, the furniture it sets up, in its second style
# behind the node's fade-in mask (its section 800).
BUILD_TASK = 10101002
# The task whose cut-scene, once its protagonist has walked, holds for the
# pick-one-of-three of the square's node 1 (the bench), puts the node's old
# furniture back and builds the chosen style.
CHOICE_TASK = 10101003


def task_walk(task, helper, spot, facing):
    x, y = spot
    tracks = [
        {"type": "NewNpcTrack", "name": "Merin", "clips": [
            npc_clip(0.2, 2.5, {"npcName": MERIN, "npcSetStateType": 1, "initialPosition": {"x": x - 1.5, "y": y},
                                "npcMoveType": 1, "targetPosition": {"x": x, "y": y},
                                "nPCWalkingType": 0, "npcRotateTypeAfterMove": 1, "targetRotationAfterMove": facing})]},
        {"type": "NewNpcTrack", "name": "Helper", "clips": [
            npc_clip(0.5, 1.5, {"npcName": helper, "npcRotateType": 1, "targetRotation": (facing + 180) % 360,
                                "npcBalloonType": 1, "balloonDuration": 1.5, "balloonTextList": [20100 + helper],
                                "balloonOffset": {"x": 0, "y": 40}})]},
    ]
    if task == BUILD_TASK:
        tracks.append({"type": "BuildTrack", "name": "Build", "clips": [
            sample_build_step("BuildClip", 2.6, 3.6, "W0101_n001_s00800_section.bytes", fid(1, 1, 1, 2, world=1))]})
    if task == CHOICE_TASK:
        # Then the chosen bench is built behind the node's mask: one variant per offered style.
        tracks.append({"type": "ThreeInOneTrack", "name": "Choice", "clips": [
            {"type": "ThreeInOneClip", "start": 2.8, "end": 3.0, "displayName": "bench",
             "template": {"fNId": fid(1, 1, 1, 0, world=1), "IsRestore": True}}] + [
            sample_build_step("ThreeInOneBuildClip", 3.0, 3.8, "W0101_n001_s00800_section.bytes",
                              fid(1, 1, 1, style, world=1), index=i) for i, style in enumerate([1, 2])]})
    return {"name": f"task_walk_{task}", "duration": 4, "tracks": tracks}


# The people's talk clip: the "Talk" animation group, played once in its slot.
TALK_GROUP = 3
ONCE = 1


def behaviour_chat():
    pella, ulbrecht = 2, 4
    return {"name": "behaviour_chat", "duration": 3, "tracks": [
        {"type": "NewNpcTrack", "name": "Pella", "clips": [
            npc_clip(0.2, 1.2, {"npcName": pella, "npcRotateType": 1, "targetRotation": 90, "npcBalloonType": 1,
                                "balloonDuration": 1.0, "balloonTextList": [20102],
                                "eLoadAnim": 1, "MAGroupID": TALK_GROUP, "eAniSeatInfo": ONCE})]},
        {"type": "NewNpcTrack", "name": "Ulbrecht", "clips": [
            npc_clip(1.4, 2.4, {"npcName": ulbrecht, "eLoadAnim": 1, "eAniSeatInfo": 1, "npcBalloonType": 2, "balloonDuration": 1.0,
                                "balloonTextList": [20103], "shockballoonTextList": [20104]})]},
    ]}


# The talking tracks: a 1 s dialog at 10 s, an end-pause dialog at 13 s to
# 15 s whose first line waves, a black screen that closes at 24 s, shows a
# caption and opens at 27 s, a video from 30 s to 36 s with its skip button,
# and a bell at 38 s.
def sample_dialog_talk_tracks():
    wave = {"name": "sample_dialog_wave", "duration": 1, "tracks": [{"type": "TrackAsset", "name": "Wave"}]}
    white = {"r": 1, "g": 1, "b": 1, "a": 1}
    return [
        {"type": "DialogTrack", "name": "Talk", "clips": [
            {"type": "DialogClip", "start": 10, "end": 11, "displayName": "porch",
             "template": {"dialogId": 1010100102, "isCloseBlackBorder": 0}},
            {"type": "DialogClip", "start": 13, "end": 15, "displayName": "leaves",
             "template": {"dialogId": 1010100101, "isEndPause": True, "isCloseBlackBorder": 2,
                          "actions": [{"actions": [{"timelineAsset": wave, "timelineAssetName": wave["name"]}]}]}}]},
        {"type": "BlackScreenTrack", "name": "Night", "clips": [
            {"type": "BlackScreenStartClip", "start": 24, "end": 25.5, "displayName": "close",
             "template": {"type": 0, "v3": {"x": 0.5, "y": 0.5, "z": 0}}},
            {"type": "BlackScreenEndClip", "start": 27, "end": 28, "displayName": "open", "template": {"type": 0}}]},
        {"type": "BlackScreenTextTrack", "name": "Caption", "clips": [
            {"type": "BlackScreenTextClip", "start": 25.5, "end": 26.5, "displayName": "next morning",
             "template": {"type": 2, "textID": 1001, "TextFontColor": white}}]},
        {"type": "VideoTrack", "name": "Film", "clips": [
            {"type": "VideoTimelineClip", "start": 30, "end": 36, "displayName": "film",
             "videoPlayerPrefab": "SampleVideoPlayer", "VideoClipName": "sample_dialog_film.mp4", "showSkipBtn": True}]},
        {"type": "AudioTrack", "name": "Sounds", "clips": [
            {"type": "AudioControllerClip", "start": 38, "end": 39, "displayName": "bell",
             "template": {"audioName": "sample_dialog_bell"}}]},
    ]


# A choice at 20 s (its question and answers are the dialog table's rows of
# 1010100201; the left answer says 1010100102, the right 1010100101), a share
# page at 22 s with its picture, the name editor for the player at 23 s and
# for the pet cat at 28.5 s, and at 37 s, after the video, an illustration
# shown as a letter and a phone screen. The sample screens
# (assets/story/Lua/PageScreens.lua) answer the choice, close the page after
# 30 frames, the name editor after 10 and close the illustration.
def sample_dialog_page_tracks():
    return [
        {"type": "DialogTrack", "name": "Choice", "clips": [
            {"type": "DialogSelectClip", "start": 20, "end": 20.5, "displayName": "first job",
             "template": {"dialogSelectId": 1010100201,
                          "dialogSelectLeft": {"dialogId": 1010100102},
                          "dialogSelectRight": {"dialogId": 1010100101}}}]},
        {"type": "OpenUIViewTrack", "name": "Pages", "clips": [
            {"type": "OpenUIViewClip", "start": 22, "end": 22.5, "displayName": "share",
             "template": {"type": 2, "systemType": 0, "spriteName": "Page_Share", "HideAllNpc": True}},
            {"type": "OpenViewClip", "start": 23, "end": 23.5, "displayName": "player's name",
             "template": {"viewType": 1, "languageId": 106}},
            {"type": "OpenViewClip", "start": 28.5, "end": 29, "displayName": "cat's name",
             "template": {"viewType": 3, "languageId": 107}}]},
        {"type": "IllustrationTrack", "name": "Illustrations", "clips": [
            {"type": "IllustrationClip", "start": 37, "end": 37.5, "displayName": "letter",
             "template": {"illustrationName": "IllustrationRes/Garden_Letter.prefab", "isPhone": True, "isLetter": True,
                          "phoneInfo": {"phoneNpcName": "Pella", "phoneImage": "Phone_Pella"},
                          "letterInfo": {"envelopeContent": 101, "paperTitle": 102, "paperContent": 103,
                                         "paperSignature": 104}, "skipNameId": 105}}]},
    ]


# The assets of a cut-scene's pack by key: pictures (PNG of a size and colour),
# object templates, videos and sounds (of a length in seconds). The cut-scene
# run packages them before it prepares the cut-scene, so its clips find them
# under their keys.
# The pictures and templates the sample dialogs show: the speakers' faces by
# the dialog animation table, the porch picture, the happy bubble.
DIALOG_FACES = {"Pella_smile": [230, 180, 120, 255], "Merin_idle": [120, 160, 230, 255],
                "Osrik_idle": [140, 110, 90, 255], "Pella_laugh": [240, 170, 110, 255]}
DIALOG_PORCH = {"pictures": [{"key": "Assets/ArtAssetBuild/DialogPic/Tex/porch.png", "size": [8, 6],
                              "rgba": [170, 140, 100, 255]}],
                "templates": [{"key": "Assets/ArtAssetBuild/DialogPic/PorchPicture.prefab", "tree": {"name": "PorchPicture"}},
                              {"key": "Assets/ArtAssetBuild/Bubble2D/Happy", "tree": {"name": "Happy"}}]}


# The video player's template and the skip view the video clip shows its
# button with ("SkipButton_group/SkipButton").
VIDEO_TEMPLATES = [
    {"key": "SampleVideoPlayer", "tree": {"name": "SampleVideoPlayer", "components": ["VideoPlayer"]}},
    {"key": "TimelineSkipView", "tree": {"name": "TimelineSkipView", "components": ["CanvasGroup"], "children": [
        {"name": "SkipButton_group", "children": [{"name": "SkipButton", "components": ["Button"]}]}]}}]


def dialog_pack(faces, porch=True):
    pack = {"pictures": [{"key": k, "size": [4, 4], "rgba": DIALOG_FACES[k]} for k in faces], "templates": []}
    if porch:
        pack["pictures"] += DIALOG_PORCH["pictures"]
        pack["templates"] += DIALOG_PORCH["templates"]
    return pack


def sample_dialog_pack():
    pack = dialog_pack(["Pella_smile", "Merin_idle", "Osrik_idle", "Pella_laugh"])
    pack["pictures"] += [
        {"key": "Page_Share", "size": [8, 6], "rgba": [40, 120, 60, 255]},
        {"key": "Phone_Pella", "size": [6, 8], "rgba": [20, 20, 20, 255]}]
    pack["templates"] += [
        {"key": "Assets/Art/Icons/broom.prefab", "tree": {"name": "broom"}},
        {"key": "IllustrationRes/Garden_Letter.prefab", "tree": {"name": "Garden_Letter"}},
        {"key": "Letter_Template.prefab", "tree": {"name": "Letter_Template"}}]
    pack["templates"] += VIDEO_TEMPLATES
    pack["videos"] = [{"key": "sample_dialog_film.mp4", "length": 6}]
    pack["sounds"] = [{"key": "sample_dialog_bell.ogg", "length": 1.5}]
    return pack


# sample_walk's pack: the expression bubble Pella shows.
def sample_walk_pack():
    return {"templates": [{"key": "Eff_head_heart", "tree": {"name": "Heart"}}]}


def sample_dialog():
    return {"name": "sample_dialog", "duration": 40,
            "tracks": [sample_dialog_texts()] + sample_dialog_talk_tracks() + sample_dialog_page_tracks()}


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
    def vec(x, y):
        return {"x": x, "y": y}
    return [
        {"type": "ExpressionBalloonTrack", "name": "Faces", "clips": [
            {"type": "ExpressionBalloonClip", "start": 2, "end": 3.5,
             "template": {"npcId": 2, "expressionName": "Eff_head_heart", "balloonDuration": 1.5,
                          "isShowBalloon": True}}]},
        {"type": "FadeNpcTrack", "name": "Fade", "clips": [
            {"type": "FadeNpcClip", "start": 9, "end": 10,
             "template": {"m_npcFadType": 2, "NpcName": 2}}]},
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
    # The square slice mask node 2 goes back to its first style with.
    square_anim = "W0201_n013_s00800_section.bytes"
    # One variant per entry of the group's style list (styles 1, 3, 2).
    variants = [sample_build_step("ThreeInOneBuildClip", 6, 8, build_anim, SAMPLE_BUILD_CHOICE + 100 * style,
                                  index=i, IsCreateCover=True, IsDestroyCover=True)
                for i, style in enumerate([1, 3, 2])]
    return [
        {"type": "BuildTrack", "name": "Build", "clips": [
            sample_build_step("BuildClip", 1, 3.5, build_anim, SAMPLE_BUILD_NODE + 200,
                              IsCreateCover=True, IsDestroyCover=True, IsDestroyCoverWhenSkip=True, Opp=2),
            sample_build_step("BuildClip", 11, 13, square_anim, fid(1, 1, 2, 1))]},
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
# sets node 0's state 2 half a second into its clip. Then a nested clip
# without a template controls a scene object it names by its path, the
# garden's tap areas: shown while it is active, left as they were after.
def sample_build_world_tracks():
    sparkle = {"name": "sample_build_sparkle", "duration": 2, "tracks": [
        {"type": "FNSAnimationTrack", "name": "SparkleState", "clips": [
            {"type": "FNSAnimationClip", "start": 0.5, "end": 1, "template": {"fnsId": fid(1, 2, 0, 1, 2)}}]}]}
    return [
        {"type": "DisappearAnimationTrack", "name": "Disappear", "clips": [
            {"type": "CreateDisappearAnimationClip", "start": 14, "end": 14.5,
             "template": {"AnimationNames": ["W0201_n004_s00900_section.bytes"], "DisappearFId": [fid(1, 1, 4, 1)]}},
            {"type": "PlayDisappearAnimationClip", "start": 15, "end": 16,
             "template": {"AnimationName": "W0201_n004_s00900_section.bytes"}}]},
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
                                "particles": [{"duration": 2, "loop": False}]}},
            {"type": "NestingTimelineClip", "start": 27, "end": 28,
             "sourceObject": "HomeClickWorld/ClickArea_W02A01", "searchHierarchy": True}]},
    ]


def sample_build():
    return {"name": "sample_build", "duration": 30,
            "tracks": sample_build_build_tracks() + sample_build_world_tracks()}


SAMPLES = {"sample_markers": sample_markers, "dialog_test": dialog_test, "sample_dialog": sample_dialog,
           "sample_walk": sample_walk, "sample_build": sample_build, "sample_dialog_pack": sample_dialog_pack,
           "sample_walk_pack": sample_walk_pack,
           # The icons of the garden's second node's styles, shown by the style choice.
           "sample_build_pack": lambda: {"pictures": [{"key": "Icons/fern_a", "size": [4, 4], "rgba": [60, 140, 60, 255]},
                                                      {"key": "Icons/fern_c", "size": [4, 4], "rgba": [40, 110, 50, 255]}]},
           "task_dialogs_w1a1": lambda: task_dialogs("task_dialogs_w1a1", [1010100101, 1010100102]),
           "task_dialogs_w1a1_pack": lambda: dialog_pack(["Merin_idle", "Osrik_idle", "Pella_laugh", "Pella_smile"]),
           "task_dialogs_w1a2": lambda: task_dialogs("task_dialogs_w1a2", [1010200101]),
           "task_dialogs_w1a2_pack": lambda: dialog_pack(["Merin_idle", "Pella_smile"], porch=False),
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
