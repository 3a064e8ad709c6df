// Section records and their objects: packs opened once and refused when
// damaged, shared records, the temporary clear, durations, and assembly from
// atomic parts with sorting, binding, slicing and cancellation.

#include "storyworld/sections/section_info_manager.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/asset_bundle.h"
#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "storyworld/attachments/playable_render_attachment.h"
#include "engine/object.h"
#include "engine/scene_manager.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/testing/slice_clock.h"
#include "tables/story_table_samples.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {
namespace section_info_manager_test {

using testing::SliceClock;
using tables::samples::SectionSample;
using tables::samples::StoryBytes;
namespace samples = tables::samples;

// Drives the section manager against packs held in memory and checks the records and live objects
// that come out. Put builds a pack into CountingPackLoader's files, the manager loads it when a
// key is first asked for, and the loader's counts tell a fresh load from a pack already open. The
// assembly tests skip packs: they build a stand-alone record, let TemplateGetter supply its parts,
// and inspect the object that results. Objects handed to Keep are destroyed in TearDown, while the
// part templates last until the getter itself goes. The captured log shows why a pack, record,
// part or material was refused.
const std::string kFolder = tables::SectionPacks::kPackFolder;

// Copies the characters alone; a string_view made from a literal carries no closing zero byte into
// the asset's bytes.
std::vector<uint8_t> StoryBytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Counts the pack loads it answers.
class CountingPackLoader final : public config::ITableAssetLoader {
public:
    // Counts the request before looking for the file, so a failed load is counted too and a test
    // can tell "asked and not found" from "not asked".
    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string& key) override {
        ++loads[key];
        auto it = files.find(key);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    bool IsDownloaded(const std::string& key) override { return files.count(key) != 0; }
    // Keyed by the full name the manager asks for, kFolder included. Replacing an entry does not
    // touch a pack the manager already has open.
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, int> loads;
};

// Object templates by asset path; templates are removed with the getter.
class TemplateGetter final : public sections::ISectionAssetGetter {
public:
    // Destroys just the templates made by AddPart. Entries in stored belong to the test and are
    // left alone.
    ~TemplateGetter() override {
        for (auto& [path, go] : assets) engine::Object::DestroyImmediate(go);
    }
    // The count and the hook come before the lookup, so a path that is not found still counts as
    // an ask and still spends the time a test charges for it.
    engine::Object* GetAsset(const std::string& path) override {
        ++asks;
        if (onGet) onGet();
        if (auto st = stored.find(path); st != stored.end()) return st->second;
        auto it = assets.find(path);
        return it == assets.end() ? nullptr : it->second;
    }
    // An atomic part with that many sprite renderers.
    engine::GameObject* AddPart(const std::string& name, int renderers) {
        // The template stays inactive and is registered under the resolved atomic part path,
        // because that is the path an assembly asks for, not the bare name. The getter keeps
        // ownership, so callers must not destroy or Keep the returned object.
        auto* go = engine::GameObject::Create(name);
        go->SetActive(false);
        auto* part = go->AddComponent<sections::AtomicPrefab>();
        for (int i = 0; i < renderers; ++i) {
            auto* child = engine::GameObject::Create(name + "_r" + std::to_string(i));
            child->transform()->SetParent(go->transform(), false);
            // The list's length is what sorting is checked against, so the renderers argument
            // decides whether a part is accepted: one renderer passes in these tests, three are
            // refused.
            part->renderers.push_back(child->AddComponent<engine::SpriteRenderer>());
        }
        assets[IsometricSceneUtility::GetAtomicPrefabPath(name)] = go;
        return go;
    }
    std::map<std::string, engine::GameObject*> assets;
    // Stored assets (materials) by path; the test owns them.
    std::map<std::string, engine::Object*> stored;
    std::function<void()> onGet;
    int asks = 0;
};

class SectionInfoManagerTest : public ::testing::Test {
protected:
    // Registers the section component and attachment kinds before a test body builds templates or
    // asks for attachments on assembled objects.
    void SetUp() override {
        sections::RegisterSectionComponentKinds();
        RegisterAttachmentKinds();
    }
    // Replaces a pack of the same name as a whole. The sections given are the pack's full content,
    // so a key left out is missing from it.
    void Put(const std::string& pack, const std::vector<std::pair<std::string, StoryBytes>>& sections) {
        loader->files[kFolder + pack] = samples::Pack(sections);
    }
    // Must stay declared above manager, whose initializer uses it; members are built in
    // declaration order.
    std::shared_ptr<CountingPackLoader> loader = std::make_shared<CountingPackLoader>();
    SectionInfoManager manager{loader};
    engine::ScopedLogCapture log;
};

// The pack's name follows from the key: the digits after the leading 1 give 02 and 03, and the
// "_section" ending selects the S pack, so 10203100000000_section.bytes is looked for in
// AreaSection_02_03_S.bytes.
TEST_F(SectionInfoManagerTest, APackOpensOnceAndEachKeyHasOneSharedRecord) {
    Put("AreaSection_02_03_S.bytes", {{"10203100000000_section.bytes", samples::Section({0, std::nullopt})},
                                      {"10203100000001_section.bytes", samples::Section({6, samples::SpineRecord(0, 0)})}});
    SectionInfoData* first = manager.GetAndLoadSectionInfo("10203100000000_section.bytes");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager.GetAndLoadSectionInfo("10203100000000_section.bytes"), first);
    // This key has not been asked for before, yet the call that never loads finds it, because the
    // first key already opened the pack both share.
    SectionInfoData* other = manager.GetSectionInfoData("10203100000001_section.bytes");  // no load needed
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(loader->loads[kFolder + "AreaSection_02_03_S.bytes"], 1);
    // The key's .bytes ending becomes .prefab in the template path.
    EXPECT_EQ(first->SectionPrefabPath(),
              std::string(tables::SectionPacks::kSectionPrefabFolder) + "Section_Garden_S/10203100000000_section.prefab");
    EXPECT_EQ(first->AtomicPrefabPaths(), (std::vector<std::string>{"Chair", "Lamp"}));
    // The record lists bare part names; the path a getter sees is derived from them by index, so
    // entry 1 is Lamp's resolved path.
    EXPECT_EQ(first->ResolvedAssetPath(1), IsometricSceneUtility::GetAtomicPrefabPath("Lamp"));
    // A key missing from an open pack, and a key with no pack at all.
    EXPECT_EQ(manager.GetAndLoadSectionInfo("10203100000009_section.bytes"), nullptr);
    // The .bin ending leads to no pack name, so the loader is not asked at all. The key above it
    // belongs to the open pack and needs no load either, which leaves one entry in loads.
    EXPECT_EQ(manager.GetAndLoadSectionInfo("10203100000009_section.bin"), nullptr);
    EXPECT_EQ(loader->loads.size(), 1u);
}

// The asset requests of a section name each part by the kind its bundle
// stores it under, so an object part is looked up by its atomic part path.
TEST_F(SectionInfoManagerTest, TheRequestsSourceNamesThePartsByTheirStoredKinds) {
    Put("AreaSection_02_03_S.bytes", {{"10203100000000_section.bytes", samples::Section({0, std::nullopt})}});
    SectionInfoSource source{&manager};
    const AssetBundleMgr::SectionInfoData* data = source.GetSectionInfoData("10203100000000_section.bytes");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->AtomicPrefabPaths, (std::vector<std::string>{"Chair", "Lamp"}));
    // One kind per part, in the same order as the paths: two parts give two template kinds.
    EXPECT_EQ(data->AssetTypes, (std::vector<std::string>{engine::AssetBundle::kTemplateKind, engine::AssetBundle::kTemplateKind}));
    EXPECT_EQ(source.GetSectionInfoData("10203100000009_section.bytes"), nullptr);
}

TEST_F(SectionInfoManagerTest, DamagedPacksAndRecordsGiveNoSectionAndAFixedPackLoadsLater) {
    const std::string key = "10204100000000_section.bytes";
    // Eight bytes that are no pack. The refusal must not leave an open entry behind, or the sound
    // pack put under the same name below would not be loaded.
    loader->files[kFolder + "AreaSection_02_04_S.bytes"] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(manager.GetAndLoadSectionInfo(key), nullptr);
    EXPECT_FALSE(manager.HasSectionPack("02_04_S"));
    EXPECT_TRUE(log.Contains("not a SectionInfoPack"));

    // A record whose bytes are no section, beside a sound one.
    Put("AreaSection_02_04_S.bytes", {{key, StoryBytes{9, 9, 9, 9, 9, 9}},
                                      {"10204100000001_section.bytes", samples::Section({0, std::nullopt})}});
    // The damage stays with the one record: it is refused and logged under its key, while the pack
    // remains open for its neighbour.
    EXPECT_EQ(manager.GetAndLoadSectionInfo(key), nullptr);
    EXPECT_TRUE(log.Contains("section " + key + ": section bytes are not a SectionInfo"));
    EXPECT_NE(manager.GetAndLoadSectionInfo("10204100000001_section.bytes"), nullptr);
    // One load for the damaged file and one for the replacement; the neighbouring record came from
    // the pack already open.
    EXPECT_EQ(loader->loads[kFolder + "AreaSection_02_04_S.bytes"], 2);

    // A stand-alone record refuses bytes that are not one.
    EXPECT_EQ(SectionInfoManager::CreateSectionInfoData({1, 2, 3}), nullptr);
    auto own = SectionInfoManager::CreateSectionInfoData(samples::Section({4, samples::EffectRecord()}));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Key(), "default_section");
    EXPECT_NE(own->Param(), nullptr);
}

// Spine types fall back to 0.3 when both of their durations are 0, while 0.1 with 2.0 gives 2.0.
// Types without a duration give an empty optional, which callers must keep apart from a duration
// of 0.
TEST_F(SectionInfoManagerTest, DurationsByType) {
    struct Case {
        int32_t type;
        std::optional<StoryBytes> record;
        std::optional<float> duration;
    } cases[] = {
        {6, samples::SpineRecord(0, 0), 0.3f},
        {6, samples::SpineRecord(0.1f, 2.0f), 2.0f},
        {4, samples::EffectRecord(), std::nullopt},
        {12, samples::SequenceRecord("Fade Out", 0.5f, {0}), 1.5f},
        {0, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        auto data = SectionInfoManager::CreateSectionInfoData(samples::Section({c.type, c.record}));
        ASSERT_NE(data, nullptr);
        // The type is added to the message because the loop would otherwise not say which case
        // failed.
        EXPECT_EQ(data->GetParamDurationValue(), c.duration) << c.type;
    }
    // Type 7 with both durations 0.
    flatbuffers::FlatBufferBuilder fbb;
    fbb.Finish(SectionCfg::CreateSpineAnimtorBaseDataDirect(fbb, "idle", "pose", false, 0.0f, nullptr, 0.0f));
    auto animator = SectionInfoManager::CreateSectionInfoData(samples::Section({7, samples::Done(fbb)}));
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetParamDurationValue(), 0.3f);
}

// Keys with and without the "_section" ending go to different packs, 02_03_S and 02_03_D, though
// their digits are the same. The clear closes the D pack alone and hands its record to the pool.
TEST_F(SectionInfoManagerTest, TheTemporaryClearDropsOnlyTheCutScenePacksAndRecordsAreReused) {
    Put("AreaSection_02_03_S.bytes", {{"10203100000000_section.bytes", samples::Section({0, std::nullopt})}});
    Put("AreaSection_02_03_D.bytes", {{"10203100000000.bytes", samples::Section({0, std::nullopt})}});
    ASSERT_NE(manager.GetAndLoadSectionInfo("10203100000000_section.bytes"), nullptr);
    SectionInfoData* cut = manager.GetAndLoadSectionInfo("10203100000000.bytes");
    ASSERT_NE(cut, nullptr);
    manager.AddTempSectionInfo("10203100000000.bytes");
    manager.AddTempSectionInfo("10203100000000_section.bytes");  // a furniture key is never temporary
    manager.ClearTempSectionInfo();
    EXPECT_TRUE(manager.HasSectionPack("02_03_S"));
    EXPECT_FALSE(manager.HasSectionPack("02_03_D"));
    // The D pack held a single record. The S pack's record is still in use and so is not counted.
    EXPECT_EQ(manager.PooledRecordCount(), 1u);

    // The pooled record comes back for the next key with that key's paths.
    Put("AreaSection_02_05_S.bytes", {{"10205100000000_section.bytes", samples::Section({0, std::nullopt})}});
    SectionInfoData* reused = manager.GetAndLoadSectionInfo("10205100000000_section.bytes");
    // The address is the old one but the content is the new key's. A record pointer kept across a
    // clear can therefore end up describing another section.
    EXPECT_EQ(reused, cut);
    EXPECT_NE(reused->SectionPrefabPath().find("Section_Garden_S/10205100000000_section.prefab"), std::string::npos);
    // The dropped pack loads again on demand.
    EXPECT_NE(manager.GetAndLoadSectionInfo("10203100000000.bytes"), nullptr);
    // Once for the first request and once after the clear, since closing a pack forgets its
    // content.
    EXPECT_EQ(loader->loads[kFolder + "AreaSection_02_03_D.bytes"], 2);
}

// Adds stand-alone records and ownership of the assembled objects. TearDown runs before the
// members are destroyed, so the objects go while the templates they were made from still exist.
class SectionAssemblyTest : public SectionInfoManagerTest {
protected:
    void TearDown() override {
        for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
    }
    // The record has no manager behind it, and the caller owns it. A sample that gives just a type
    // and parameters has the two default parts, Chair and Lamp.
    std::unique_ptr<SectionInfoData> Record(const SectionSample& s) {
        return SectionInfoManager::CreateSectionInfoData(samples::Section(s));
    }
    // Passes null through unrecorded, so a test can wrap the call directly and assert on the
    // result afterwards.
    engine::GameObject* Keep(engine::GameObject* go) {
        if (go != nullptr) made.push_back(go);
        return go;
    }
    TemplateGetter getter;
    std::vector<engine::GameObject*> made;
};

TEST_F(SectionAssemblyTest, PartsArePlacedSortedAndBoundAndARefusedSortingDropsItsPart) {
    getter.AddPart("Chair", 1);
    getter.AddPart("Lamp", 3);  // three renderers against one order: refused
    auto data = Record({5, std::nullopt});
    engine::GameObject* go = Keep(data->InstantiateSectionObject("k", &getter));
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->activeSelf());
    // Two parts are named but one is a child: the refused Lamp is not left under the object.
    EXPECT_EQ(go->transform()->childCount(), 1);
    auto* a = go->GetComponent<Attachment>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Type(), AttachmentType::SequenceSpineAnimation);
    // The list keeps a slot for each part of the record, with null for a refused one, so indexes
    // still match the record's part order. Code walking the list must expect null entries.
    ASSERT_EQ(a->atomicPrefabs.size(), 2u);
    ASSERT_NE(a->atomicPrefabs[0], nullptr);
    EXPECT_EQ(a->atomicPrefabs[1], nullptr);
    sections::AtomicPrefab* chair = a->atomicPrefabs[0];
    EXPECT_EQ(chair->renderers[0]->sortingOrder, 5);
    // The assets map is ordered by path and Chair sorts before Lamp, so begin() is the Chair
    // template. The renderer has to belong to a copy; otherwise sorting would alter the template.
    EXPECT_NE(chair->renderers[0]->gameObject(), getter.assets.begin()->second->transform()->GetChild(0)->gameObject());
    const engine::Vector3 p = chair->transform()->position(), s = chair->transform()->localScale();
    // Each axis of the record's scale: a stretched or mirrored part keeps its shape.
    EXPECT_EQ((std::array{p.x, p.y, p.z, s.x, s.y, s.z}), (std::array{1.f, 2.f, 3.f, 2.f, 3.f, 4.f}));
    EXPECT_TRUE(log.Contains("[SectionInfo] AtomicPrefab Sorting Failed :" + IsometricSceneUtility::GetAtomicPrefabPath("Lamp")));
}

TEST_F(SectionAssemblyTest, KindsWithoutTheirAssetAndEmptySections) {
    getter.AddPart("Chair", 1);
    getter.AddPart("Lamp", 1);
    // A sequence without its clip: parameters but no parts set up.
    auto seq = Record({12, samples::SequenceRecord("Fade Out", 0.5f, {0, 1})});
    engine::GameObject* go = Keep(seq->InstantiateSectionObject("seq", &getter));
    ASSERT_NE(go, nullptr);
    auto* a = go->GetComponent<SequenceAnimationAttachment>();
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->param(), nullptr);
    // The parameters arrive without the clip, but the parts are set up only when the clip is
    // there. The object itself is still returned.
    EXPECT_FALSE(a->atomicSetUp());
    EXPECT_EQ(a->asset, nullptr);

    // An empty section of the empty kind is an empty active object; any other kind needs parts.
    auto empty = Record({13, std::nullopt, {}, {}});
    engine::GameObject* e = Keep(empty->InstantiateSectionObject("empty", &getter));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->activeSelf());
    EXPECT_NE(e->GetComponent<EmptyTypeAttachment>(), nullptr);
    EXPECT_EQ(e->transform()->childCount(), 0);
    // Same empty part list as above but with type 0: the result is null instead of an empty
    // object, and the log line carries the key "none".
    EXPECT_EQ(Record({0, std::nullopt, {}, {}})->InstantiateSectionObject("none", &getter), nullptr);
    // The cast spells out which overload is meant, as a std::function can be made from nullptr as
    // well.
    EXPECT_EQ(Record({0, std::nullopt})->InstantiateSectionObject("nogetter", static_cast<sections::ISectionAssetGetter*>(nullptr)),
              nullptr);
    EXPECT_TRUE(log.Contains("[SectionInfoManager] InstantiateSectionObject none paths.Count == 0"));
}

// Part templates are created without a parent too, so tests compare this with a count taken
// beforehand rather than with a fixed number.
int SectionRoots() { return engine::SceneManager::GetActiveScene().rootCount(); }

// The mask kinds take their material from the asset the section names: a
// square mask spreads its edge over the frames instead of completing at once,
// and a circle mask that does not fade in is on from its setup.
TEST_F(SectionAssemblyTest, SliceMasksTakeTheirMaterialFromTheNamedAsset) {
    getter.AddPart("Chair", 1);
    getter.AddPart("Lamp", 1);
    engine::Asset stored("Assets/AX/Materials/FadeInMask.mat", "material",
                         StoryBytesOf(R"({"name": "FadeInMask", "shader": "Story/SliceMask", "ints": {"_b_dir": 0}})"));
    // Filed under the asset's own name, the same string the mask records carry below; the material
    // is found only if the two match. The getter keeps a bare pointer to this local.
    getter.stored[stored.name()] = &stored;
    const std::vector<float> start = {0.5f, 0.5f};
    flatbuffers::FlatBufferBuilder square;
    square.Finish(SectionCfg::CreateSliceSquareMaskNoiseAnimationDataDirect(square, 0.5f, 1.0f, &start, 0.0f, true, 180.0f,
                                                                             stored.name().c_str()));
    auto record = Record({10, samples::Done(square)});
    engine::GameObject* go = Keep(record->InstantiateSectionObject("square", &getter));
    ASSERT_NE(go, nullptr);
    auto* a = go->GetComponent<SliceSquareMaskNoiseAnimationAttachment>();
    ASSERT_NE(a, nullptr);
    a->Play();
    EXPECT_FALSE(a->PlayComplete()) << "the mask has its material to spread";
    auto* r = a->atomicPrefabs[0]->renderers[0];
    ASSERT_NE(r->sharedMaterial(), nullptr);
    EXPECT_EQ(r->sharedMaterial()->name, "FadeInMask");
    ASSERT_NE(r->sharedMaterial()->shader, nullptr);
    EXPECT_EQ(r->sharedMaterial()->shader->name, "Story/SliceMask");
    // The JSON's one int is 0, so the 1 read here was written by the mask and does not come from
    // the stored material.
    EXPECT_EQ(r->sharedMaterial()->GetInt(SliceSquareMaskNoiseAnimationAttachment::EdgeDirectionProperty), 1);
    int frames = 0;
    // Steps of 0.02 make one second 50 frames. The check for at least 40 leaves room for rounding,
    // and the cap of 200 ends the loop if the mask never completes.
    for (; frames < 200 && !a->PlayComplete(); ++frames) engine::FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(a->PlayComplete());
    EXPECT_GE(frames, 40) << "the edge moves over the mask's second";
    EXPECT_EQ(r->sharedMaterial()->name, "FadeInMask");

    flatbuffers::FlatBufferBuilder circle;
    circle.Finish(SectionCfg::CreateSliceCircleMaskAnimationDataDirect(circle, 0.5f, 1.0f, 0.25f, nullptr, false,
                                                                       stored.name().c_str()));
    engine::GameObject* on = Keep(Record({8, samples::Done(circle)})->InstantiateSectionObject("circle", &getter));
    ASSERT_NE(on, nullptr);
    auto* c = on->GetComponent<SliceCircleMaskAnimationAttachment>();
    ASSERT_NE(c, nullptr);
    // No Play call comes before this: a circle mask built with false for its fade has the material
    // straight after assembly.
    EXPECT_EQ(c->atomicPrefabs[0]->renderers[0]->sharedMaterial()->name, "FadeInMask");
    EXPECT_NE(c->atomicPrefabs[0]->renderers[0]->sharedMaterial(), r->sharedMaterial()) << "each mask has a material of its own";

    // A damaged material is no material: the mask completes at once and says why.
    engine::Asset damaged("Bad.mat", "material", StoryBytesOf(R"({"ints": {"_b_dir": "up"}})"));
    // The JSON parses, but "up" stands where an int must be, so the whole material is refused
    // rather than loaded without that value.
    getter.stored[damaged.name()] = &damaged;
    flatbuffers::FlatBufferBuilder bad;
    bad.Finish(SectionCfg::CreateSliceSquareMaskNoiseAnimationDataDirect(bad, 0.5f, 1.0f, &start, 0.0f, true, 180.0f, "Bad.mat"));
    engine::GameObject* b = Keep(Record({10, samples::Done(bad)})->InstantiateSectionObject("bad", &getter));
    ASSERT_NE(b, nullptr);
    b->GetComponent<SliceSquareMaskNoiseAnimationAttachment>()->Play();
    // Checked without running a frame, so completion has to happen inside Play. A mask waiting for
    // a material it cannot get would hold up whatever waits on it.
    EXPECT_TRUE(b->GetComponent<SliceSquareMaskNoiseAnimationAttachment>()->PlayComplete());
    EXPECT_TRUE(log.Contains("Material 'Bad.mat' cannot load: int _b_dir is not a whole number"));
}

TEST_F(SectionAssemblyTest, AssemblyYieldsBetweenPartsAndACancelLeavesNothingBehind) {
    getter.AddPart("Chair", 1);
    getter.AddPart("Lamp", 1);
    auto data = Record({0, std::nullopt});
    SliceClock clock;
    // Time moves only when a part is fetched, so the budget is overrun after each part whatever
    // the speed of the machine.
    getter.onGet = [&] { clock.now += 2; };  // each part costs 2 ms against a 1 ms budget
    TaskAutoSlicing slicer = clock.Make();
    slicer.Begin(1.0f);
    Cancellation cancel;
    const int roots = SectionRoots();
    auto task = data->InstantiateSectionObjectAsync("sliced", &getter, &slicer, &cancel);
    ASSERT_FALSE(task.IsCompleted());
    EXPECT_EQ(SectionRoots(), roots + 1);  // the first part is placed, the frame is spent
    cancel.Cancel();
    // The frame moves on before the yield is resolved, because the assembly continues inside
    // SetResult; the task is already complete on the next line.
    ++clock.frame;
    clock.yields.at(0).SetResult();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), nullptr);
    // The half-built object, with the part already placed, is destroyed on cancel, which brings
    // the root count back to where it began.
    EXPECT_EQ(SectionRoots(), roots);
    // The cancel is noticed on resuming, before the second part is fetched.
    EXPECT_EQ(getter.asks, 1);

    // Without a cancel each part takes a frame of its own.
    cancel.Reset();
    auto again = data->InstantiateSectionObjectAsync("sliced2", &getter, &slicer, &cancel);
    // The limit of 10 turns a stalled assembly into a failed assertion instead of an endless loop.
    for (size_t i = 0; i < 10 && !again.IsCompleted(); ++i) {
        ++clock.frame;
        // The Try form accepts a yield that was already resolved, such as the one left over from
        // the cancelled run.
        clock.yields.back().TrySetResult();
    }
    ASSERT_TRUE(again.IsCompleted());
    // The slicer's count carries on from the cancelled run: one yield there and two here, for the
    // two parts.
    EXPECT_EQ(slicer.yields(), 3);
    engine::GameObject* go = Keep(again.Result());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->childCount(), 2);
    EXPECT_TRUE(go->activeSelf());
}

}  // namespace section_info_manager_test
}  // namespace
}  // namespace storyworld
