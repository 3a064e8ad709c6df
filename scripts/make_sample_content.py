#!/usr/bin/env python3
"""Writes the sample content package under assets/streaming/ (run from the top).

The start-up host takes <assets>/streaming as the application's streaming
assets: an asset package in Patches/ (manifest, version list and one bundle
named by its MD5) and the keyed-asset documents of the root folder
KeyedAssets (bundle infos, the module list and one catalog part, whose first
pack files carry their MD5 in their names). The package's key table
"AssetKeyMapping.bin" is compiled from JSON by flatc against
content/formats/asset_key_mapping.fbs. The content-module table
"DLCData_DLCData.bytes" of the root folder (compiled against
content/formats/dlc_data_table.fbs) lists one module, Sample, whose asset
pack in the package's manifest holds the packaged bundle. The sound tables
"SoundEffect_SoundEffect.bytes" and "AudioConfig_AudioConfig.bytes" (compiled
against tables/sound_effect_table.fbs and tables/audio_config_table.fbs) give
the loading music and the effects a played level asks for their clips, which
the packaged bundle holds under the keys "Audio_<id>". The packaged bundle
also holds the merge board's item pictures, the sprites the merge content
lists in "assets/merge/merge_sprites.json", under the board's atlas folder
(by path, without keys), so a client opening the board finds them, and the
fly path curves of the sample home ("assets/home/Assets/Home/FlyPaths/",
written by home_data_tool) as text under the keys of their file names, which
the fly path name table "FlyPathNameData_FlyPathNameData.bytes" (compiled
against tables/fly_path_name_table.fbs) lists for the boot's preload. The sensitive-word
file "FilterWord/FilterWord.bin" holds the little-endian 32-bit hashes of the
sample words (each UTF-16 unit folded in as h * 131 + unit). The texts of
the interface in English and in Simplified Chinese, the mainland channel's
language (Language/UI, languages 3 and 4), its English mail texts (Language/Mail), the
font table and the font-size levels (Language/Font) and the multilingual
suffixes are compiled against ui/localisation/language_text_tables.fbs,
language_font_tables.fbs and multilingual_suffix_table.fbs; the
feature unlocks ("FunctionUnlock/FunctionUnlock.bin") and one gift pack table
("GiftPack/GiftPack.bin") against the tables' schemas, and the home guide's
step and control groups ("GuideData/GuideData.bin", "GuideData/GuideControlGroup.bin")
against match3/guide/home/. The developer
tools' resource bundle "res_bundle/reporter" holds the log viewer's object
template "Reporter" and its version mark "reporterhashkey": the upper-case MD5
of "reporter" and the middle part of the application version (1.0.0 gives 0).
The particle atlas bundle "atlases/ParticleSystemAtlas" holds the asset
"ParticleSystemAtlas" of kind "ParticleAtlases": one atlas material for the
sample's spark texture (compiled against ui/effects/particle_atlases.fbs),
which the boot reads before the first scene.
The shared shader bundle ("shader/common_shader", which the bundle loader
names by the CRC-32 of that path) ships in Patches/ under its MD5, empty: the
headless engine draws with no shaders; "Patches/StreamingAssetsList.txt" lists it
(bundle name, a tab, its MD5) as shipped. The built-in resource
"assets/startup/Resources/Version1.txt" is the version table of the shipped
bundles (the version, the code patch name, then one row per bundle: name,
MD5, size and groups, tab-separated). The output depends
only on this script and flatc: zip entries have a fixed time and no
compression.
"""
import hashlib
import json
import os
import shutil
import subprocess
import tempfile
import zipfile
import zlib

OUT = "assets/streaming"
CHANNEL = "sample"
CATALOG = "default"
VERSION = "1.0.0"
WELCOME = "Assets/Sample/Welcome.txt"
WELCOME_TEXT = "Welcome to the sample content.\n"
MODULE = "Sample"
KEY_TABLE = "Assets/External/AssetBundleMgr/Scripts/Utility/AssetCatalog/Bin/AssetKeyMapping.bin"

# AudioType: 0 effect, 1 music, 2 ambient loop.
SFX, BGM = 0, 1
# Audio id, clip name, modules, loop, type, clip length in seconds.
SOUNDS = [
    (10000, "LoadingBG", [], True, BGM, 32.0),
    (200014, "FallDown", [], False, SFX, 0.25),
    (200034, "MatchThree", [], False, SFX, 0.5),
    (200041, "TriggerLeftStep", [], False, SFX, 1.0),
    (200074, "Operation", [], False, SFX, 0.25),
    (200157, "ClickProp", ["Match3"], False, SFX, 0.5),
]
# Sound ids that play another id's clip: the landing sounds share one, and so
# do the longer matches.
REDIRECTS = [(i, 200014) for i in range(200015, 200019)] + \
    [(i, 200034) for i in list(range(200035, 200040)) + list(range(200100, 200104))]


# The first packs the boot asks for that ship with the application (the
# content server's newer version adds the other two, "BasePack" and "W1A1"):
# raw files of the package, each a short text.
FIRST_PACKS = [
    ("AssetKeyMapping", "the asset key mapping pack"),
    ("BaseHome", "the base home pack"),
    ("InLevel", "the in-level pack"),
    ("W1A2", "the second area of the first world"),
]

# The application version the resource bundles are marked for.
APP_VERSION = "1.0.0"

# The shipped bundle version table, a built-in resource of the start-up
# content named by the packaged resource version of AppConfig.json.
RESOURCES = "assets/startup/Resources"
RES_VER = 1
SHARED_SHADERS = "shader/common_shader"

# English interface texts by id: the sample screen's title and card label,
# the store update prompt and the stores' names, the world switch's tips and
# the home sign.
UI_TEXTS = [
    (316, "Finish the tasks of this world first."),
    (415, "This world is still on its way."),
    (1000, "Cards"),
    (1001, "Card {0}"),
    (1926, "A new version is waiting in {0}."),
    (1929, "App Store"),
    (1930, "Google Play"),
    (3116, "Home"),
    (4440, "the garden"),
    (4765, "The new home opens after level {0}, in {1}."),
]
# The same texts in Simplified Chinese, the mainland channel's language.
UI_TEXTS_SC = [
    (316, "请先完成这个世界的任务。"),
    (415, "这个世界还在路上。"),
    (1000, "卡片"),
    (1001, "卡片 {0}"),
    (1926, "新版本已在{0}等你。"),
    (1929, "App Store"),
    (1930, "Google Play"),
    (3116, "家园"),
    (4440, "花园"),
    (4765, "新家园在第{0}关之后开放，位于{1}。"),
]
MAIL_TEXTS = [(1, "Welcome, <playername>!")]
# Font ids: English's own font, a font asset of the packaged bundle that
# carries no face (headless, the platform's built-in face draws it), and a
# display font of the font module, not downloaded.
FONT_ASSET = "Assets/Sample/Fonts/SampleSans.ttf"
# The mainland channel's interface font, which its font module loads by path
# (in the packaged bundle, with no face as the sample font).
FONT_CN = "Assets/ArtAssetBuild/UIXasset/LoadingCN/FontCN/SemiBold.ttf"
FONT_MODULE = 70001
FONTS = [(3, FONT_ASSET, 0), (1, "Izihun", FONT_MODULE)]
# Size levels: 1 the body text, 2 titles; Asian scripts a little larger.
FONT_SIZE_LEVELS = [(1, "Body", 28, 30), (2, "Title", 40, 42)]
FONT_SIZE_COLUMNS = ["En", "Sc", "De", "Fr", "Tc", "It", "Es", "Kr", "Ar", "Indo", "Th", "Jp", "Ru", "Pt", "Tr", "Hi",
                     "Vi", "Nl"]
EAST = {"Sc", "Tc", "Kr", "Jp"}
# When features open: (name, type 1 and / 2 or, levels, task).
# Which text suffix each language's texts take (read with the font table).
MULTILINGUAL_SUFFIXES = [(1, "EN", 0)]
FUNCTION_UNLOCKS = [("Mail", 1, [5], 0), ("Team", 1, [12], 0), ("PiggyBank", 2, [20], 10101003), ("NewHome", 1, [30], 0)]
GIFT_PACKS = [{"ID": 101, "Name": "Starter pack", "Priority": 1, "Type": 1, "Level": 5, "ShopPrefab": [9001]}]

# The words the filter masks in typed texts.
FILTER_WORDS = ["darn", "heck"]


def word_hash(word):
    h = 0
    units = word.encode("utf-16-le")
    for i in range(0, len(units), 2):
        h = (h * 131 + int.from_bytes(units[i:i + 2], "little")) & 0xFFFFFFFF
    return h


# The merge board's pictures: the atlas folder of its item views and the list
# of its content.
MERGE_ATLAS = "Assets/ArtAssetBuild/UIXasset/Merge/AtlasImg/"
MERGE_SPRITES = "assets/merge/merge_sprites.json"


def merge_sprites():
    with open(MERGE_SPRITES) as f:
        return [MERGE_ATLAS + name for name in json.load(f)["sprites"]]


# The home's fly path curves: (key, package path, text), by file name.
FLY_PATHS = "assets/home/Assets/Home/FlyPaths"
FLY_PATH_FOLDER = "Assets/Sample/FlyPaths/"


def fly_paths():
    curves = []
    for name in sorted(os.listdir(FLY_PATHS)):
        with open(os.path.join(FLY_PATHS, name), "rb") as f:
            curves.append((name, FLY_PATH_FOLDER + name, f.read()))
    return curves


def fly_path_name_table(curves):
    return compile_table("tables/fly_path_name_table.fbs", "FlyPathNameData", {
        "Data": [{"FlyPathName": key[:-len(".asset")]} for key, _, _ in curves]})


def clip_path(audio_id):
    return "Assets/Sample/Audio/Audio_%d.wav" % audio_id


def clip_bytes(length):
    return json.dumps({"length": length}, separators=(",", ":")).encode()


def md5(data):
    return hashlib.md5(data).hexdigest()


def zip_bundle(name, assets, entries):
    entries = [("assets.json", json.dumps({"name": name, "assets": assets}, separators=(",", ":")).encode())] + entries
    path = os.path.join(OUT, "bundle.tmp")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        for entry, data in entries:
            info = zipfile.ZipInfo(entry, date_time=(2026, 1, 1, 0, 0, 0))
            info.external_attr = 0o644 << 16
            z.writestr(info, data)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def bundle(name, clips=(), sprites=(), fonts=(), texts=()):
    assets = [{"name": WELCOME, "kind": "text", "file": "data/0"}]
    entries = [("data/0", WELCOME_TEXT.encode())]
    # Text assets after every other kind, so the others keep their entries.
    first_text = len(clips) + len(fonts) + len(sprites) + 1
    for n, (path, data) in enumerate(clips, start=1):
        assets.append({"name": path, "kind": "audioclip", "file": "data/%d" % n})
        entries.append(("data/%d" % n, data))
    # A font asset carries no face.
    for n, path in enumerate(fonts, start=len(clips) + 1):
        assets.append({"name": path, "kind": "font", "file": "data/%d" % n})
        entries.append(("data/%d" % n, b""))
    # A sprite is its name only: nothing is drawn headless.
    for n, path in enumerate(sprites, start=len(clips) + len(fonts) + 1):
        assets.append({"name": path, "kind": "sprite", "file": "data/%d" % n})
        entries.append(("data/%d" % n, path[len(MERGE_ATLAS):].encode()))
    for n, (path, data) in enumerate(texts, start=first_text):
        assets.append({"name": path, "kind": "text", "file": "data/%d" % n})
        entries.append(("data/%d" % n, data))
    return zip_bundle(name, assets, entries)


def res_bundle(name, template):
    middle = APP_VERSION.split(".")[1:-1]
    mark = hashlib.md5((name + ".".join(middle)).encode()).hexdigest().upper()
    return zip_bundle(name, [{"name": name + "hashkey", "kind": "text", "file": "data/0"},
                             {"name": template, "kind": "template", "tree": {"name": template}}],
                      [("data/0", mark.encode())])


def compile_table(schema, name, value, root=None):
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, name + ".json")
        with open(source, "w") as f:
            json.dump(value, f)
        root_type = ["--root-type", root] if root else []
        subprocess.run(["flatc", "--no-warnings", "-b"] + root_type + ["-o", tmp, schema, source], check=True)
        with open(os.path.join(tmp, name + ".bin"), "rb") as f:
            return f.read()


def key_table(curves):
    sounds = [s[0] for s in SOUNDS]
    return compile_table("content/formats/asset_key_mapping.fbs", "AssetKeyMapping", {
        "AssetKeys": ["Welcome"] + ["Audio_%d" % i for i in sounds] + [key for key, _, _ in curves],
        "AssetPaths": [WELCOME] + [clip_path(i) for i in sounds] + [path for _, path, _ in curves]})


def module_table():
    return compile_table("content/formats/dlc_data_table.fbs", "DLCData",
                         {"Data": [{"ModuleName": MODULE, "Priority": 0, "IsInPackage": 1}]})


def sound_effect_table():
    return compile_table("tables/sound_effect_table.fbs", "SoundEffect",
                         {"Data": [{"Id": i, "AudioID": a} for i, a in REDIRECTS]})


def audio_config_table():
    return compile_table("tables/audio_config_table.fbs", "AudioConfig", {"Data": [
        {"AudioID": i, "Audio": name, "Module": modules, "IsLoop": loop, "AudioType": kind, "DelayDestroy": kind == BGM,
         "LoadMode": 0} for i, name, modules, loop, kind, _ in SOUNDS]})


def text_table(namespace, rows):
    return compile_table("ui/localisation/language_text_tables.fbs", "texts", {
        "Data": [{"ID": str(i), "Content": text} for i, text in rows]}, namespace)


def font_table():
    return compile_table("ui/localisation/language_font_tables.fbs", "fonts", {
        "Data": [{"Langid": i, "Fontid": name, "ModuleId": module} for i, name, module in FONTS]},
        "Language.Font.languagefontTable")


def font_size_table():
    rows = []
    for level, name, size, east in FONT_SIZE_LEVELS:
        row = {"Level": level, "Name": name}
        row.update({c: east if c in EAST else size for c in FONT_SIZE_COLUMNS})
        rows.append(row)
    return compile_table("ui/localisation/language_font_tables.fbs", "sizes", {"Data": rows},
                         "Language.Font.FontSizeLevelTable")


def multilingual_suffix_table():
    return compile_table("ui/localisation/multilingual_suffix_table.fbs", "suffixes", {"Data": [
        {"ID": i, "Language": language, "TextSuffix": suffix} for i, language, suffix in MULTILINGUAL_SUFFIXES]},
        "MultilingualSuffixTables.MultilingualSuffixTable")


def function_unlock_table():
    return compile_table("tables/function_unlock_table.fbs", "FunctionUnlock", {"Data": [
        {"FunctionName": name, "Type": kind, "Level": levels, "TaskId": task} for name, kind, levels, task in FUNCTION_UNLOCKS]})


# The home guide: one step for the first levels, shown by control group 10
# around the main button once the start's trigger (5) fires.
GUIDE_STEPS = [{"id": 0, "stage": 0, "trigger_id": 5, "level": "[1,100]", "priority": 0, "delay": 0.5,
                "group_id": 1, "pre_id": 0, "is_extra_guide": 0, "extra_guide_id": 0, "show_npc": 0,
                "show_progress_btn": 0}]
GUIDE_GROUPS = [{"type": t, "highlights": h, "moves": "", "text_position": "", "data": ""}
                for t, h in ((0, ""), (10, "MainButton"))]


def guide_tables():
    return (compile_table("match3/guide/home/guide_data_table.fbs", "GuideData", {"data": GUIDE_STEPS}),
            compile_table("match3/guide/home/guide_control_group_table.fbs", "GuideControlGroup",
                          {"data": GUIDE_GROUPS}))


def gift_pack_table():
    return compile_table("tables/gift_pack_table.fbs", "GiftPack", {"Data": GIFT_PACKS}, "GiftPackTables.GiftPackTable")


def particle_atlas_bundle():
    atlases = compile_table("ui/effects/particle_atlases.fbs", "atlases", {"atlases": [{
        "material": "ParticleAtlas_Additive", "shader": "Particles/Additive", "render_queue": 3000,
        "textures": [{"name": "spark", "shader_name": "Particles/Additive", "num_tiles_x": 2, "num_tiles_y": 2,
                      "index": 3, "color": {"r": 1, "g": 1, "b": 1, "a": 1}, "depth": 0}]}]})
    return zip_bundle("particlesystematlas", [{"name": "ParticleSystemAtlas", "kind": "ParticleAtlases", "file": "data/0"}],
                      [("data/0", atlases)])


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else (data + "\n").encode())


def doc(value):
    return json.dumps(value, indent=2, ensure_ascii=False)


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    # The asset package: the bundle by its MD5 beside the manifest.
    pictures = merge_sprites()
    curves = fly_paths()
    package = bundle("sample", [(clip_path(i), clip_bytes(length)) for i, _, _, _, _, length in SOUNDS], pictures,
                     [FONT_ASSET, FONT_CN],
                     [(path, data) for _, path, data in curves])
    keys = key_table(curves)
    packs = [(name, text.encode()) for name, text in FIRST_PACKS]
    for data in [package, keys] + [data for _, data in packs]:
        write(os.path.join(OUT, "Patches", md5(data)), data)
    write(os.path.join(OUT, "Patches", "manifest.json"), doc({
        "version": VERSION,
        "bundles": [{"name": "sample", "md5": md5(package), "size": len(package), "dependencies": [], "pack": 0}],
        "assets": [{"path": p, "bundle": "sample"} for p in [WELCOME] + [clip_path(s[0]) for s in SOUNDS] + [FONT_ASSET, FONT_CN] +
                   pictures + [path for _, path, _ in curves]],
        "rawFiles": [{"path": KEY_TABLE, "md5": md5(keys), "size": len(keys)}] +
                    [{"path": name, "md5": md5(data), "size": len(data)} for name, data in packs],
        "assetPacks": [{"name": MODULE, "file": MODULE + ".pack",
                        "locations": [{"id": 0, "size": len(package), "offset": 0}], "bundles": [0]}],
    }))
    write(os.path.join(OUT, "DLCData_DLCData.bytes"), module_table())
    write(os.path.join(OUT, "SoundEffect_SoundEffect.bytes"), sound_effect_table())
    write(os.path.join(OUT, "AudioConfig_AudioConfig.bytes"), audio_config_table())
    write(os.path.join(OUT, "Language_UI_3.bytes"), text_table("Language.UI.UI3Table", UI_TEXTS))
    write(os.path.join(OUT, "Language_UI_4.bytes"), text_table("Language.UI.UI3Table", UI_TEXTS_SC))
    write(os.path.join(OUT, "Language_Mail_3.bytes"), text_table("Language.Mail.Mail3Table", MAIL_TEXTS))
    write(os.path.join(OUT, "Language_Font_languagefont.bytes"), font_table())
    write(os.path.join(OUT, "Language_Font_FontSizeLevel.bytes"), font_size_table())
    write(os.path.join(OUT, "MultilingualSuffix_MultilingualSuffix.bytes"), multilingual_suffix_table())
    write(os.path.join(OUT, "FunctionUnlock_FunctionUnlock.bytes"), function_unlock_table())
    write(os.path.join(OUT, "GiftPack_GiftPack.bytes"), gift_pack_table())
    steps, groups = guide_tables()
    write(os.path.join(OUT, "GuideData_GuideData.bytes"), steps)
    write(os.path.join(OUT, "GuideData_GuideControlGroup.bytes"), groups)
    write(os.path.join(OUT, "FlyPathNameData_FlyPathNameData.bytes"), fly_path_name_table(curves))
    write(os.path.join(OUT, "FilterWord", "FilterWord.bin"), b"".join(word_hash(w).to_bytes(4, "little") for w in FILTER_WORDS))
    write(os.path.join(OUT, "Patches", "versions.txt"), VERSION)
    write(os.path.join(OUT, "res_bundle", "reporter"), res_bundle("reporter", "Reporter"))
    write(os.path.join(OUT, "atlases", "ParticleSystemAtlas"), particle_atlas_bundle())
    shaders = zip_bundle(SHARED_SHADERS, [], [])
    write(os.path.join(OUT, "Patches", md5(shaders)), shaders)
    shader_bundle = str(zlib.crc32(SHARED_SHADERS.encode()) & 0xFFFFFFFF)
    write(os.path.join(RESOURCES, "Version%d.txt" % RES_VER), "%d\n\n%s\t%s\t%d\tshader" % (
        RES_VER, shader_bundle, md5(shaders), len(shaders)))
    # The list of the bundles that ship in Patches/: the version check places them there.
    write(os.path.join(OUT, "Patches", "StreamingAssetsList.txt"), "%s\t%s" % (shader_bundle, md5(shaders)))

    # The keyed assets: one module in the main catalog, its bundle packaged.
    data = os.path.join(OUT, "KeyedAssetsData", CHANNEL)
    keyed = bundle("welcome")
    write(os.path.join(data, CATALOG, "sample", "welcome.bundle"), keyed)
    modules = doc({"modules": [{"moduleName": "Sample", "catalogName": CATALOG, "inInstallPack": True,
                                "assetPaths": [WELCOME], "dependencies": []}]}).encode() + b"\n"
    modules_name = "modules_" + md5(modules) + ".json"
    write(os.path.join(data, modules_name), modules)
    build_data = "{BuildDataPath}/" + CHANNEL + "/" + CATALOG
    catalog = doc({"locatorId": "home", "locations": [
        {"key": "SampleBundle", "internalId": build_data + "/sample/welcome.bundle", "provider": "AbProvider",
         "data": {"BundleName": "sample/welcome", "BundleSize": len(keyed)}},
        {"key": "Welcome", "internalId": WELCOME, "provider": "AbAssetProvider", "dependencies": ["SampleBundle"]},
    ]}).encode() + b"\n"
    catalog_name = "catalog_home_" + md5(catalog) + ".json"
    write(os.path.join(data, CATALOG, catalog_name), catalog)

    def file_info(relative, content):
        return {"group": "", "fileInfo": {"size": len(content), "relativePath": relative, "absolutePath": "",
                                          "md5": md5(content)}}
    write(os.path.join(OUT, "KeyedAssets", "BundleInfos.json"), doc({
        "channel": CHANNEL,
        "version": VERSION,
        "catalogs": [
            {"catalogName": "", "modules": [{"moduleName": "FirstPack", "bundles": [file_info(modules_name, modules)]}]},
            {"catalogName": CATALOG, "modules": [
                {"moduleName": "FirstPack", "bundles": [file_info(catalog_name, catalog)]},
                {"moduleName": "Sample", "bundles": [file_info("sample/welcome.bundle", keyed)]},
            ]},
        ],
    }))


if __name__ == "__main__":
    main()
