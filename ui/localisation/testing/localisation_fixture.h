/*
 * Builds language tables as flatbuffer bytes in memory and runs the localisation against them with
 * replaced services. A test stores tables with Put or fills fields such as fonts and builtins,
 * starts the code under test, then moves time on with Step or RunUntil. The replaced services read
 * the fixture's fields when called, so a test can change them between calls, and they log requests
 * in fontLoads, areaLoads and marks. They hold a pointer to the fixture, so TearDown has to put
 * the defaults back before it is destroyed.
 */
#pragma once
// Test support: the localisation over a scratch table folder, the runtime's
// frames with virtual delays, and builders for the language tables.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "engine/application.h"
#include "engine/player_prefs.h"
#include "engine/testing/scratch_dir.h"
#include "runtime/core/event_manager.h"
#include "runtime/motion/testing/runtime_frames.h"
#include "runtime/platform/platform_tool.h"
#include "services/files/account_manager.h"
#include "services/files/file_manager.h"
#include "services/files/qm_aes.h"
#include "tables/table_test_support.h"
#include "ui/localisation/language_area_tables_generated.h"
#include "ui/localisation/language_font_tables_generated.h"
#include "ui/localisation/language_text_tables_generated.h"
#include "ui/localisation/localisation_services.h"

namespace Localisation::testing {

using Bytes = std::vector<uint8_t>;

// An unset id or content is left out of the row and reads back as null, while an empty string is
// written as a present, empty one.
struct UIRow {
    std::optional<std::string> id;
    std::optional<std::string> content;
    int32_t font = 0;
};
inline Bytes UITable(const std::vector<UIRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::Language::UI::UI3>> offs;
    for (const auto& r : rows) {
        // Strings are created before CreateUI3 because a flatbuffer table cannot have another
        // object built inside it. Offset 0 leaves the field out.
        auto id = r.id ? b.CreateString(*r.id) : 0;
        auto c = r.content ? b.CreateString(*r.content) : 0;
        offs.push_back(::Language::UI::CreateUI3(b, id, c, r.font));
    }
    // With no rows this still writes a vector of length 0, so the reader gets an empty list and
    // not a null one.
    b.Finish(::Language::UI::CreateUI3Table(b, b.CreateVector(offs)));
    // The bytes are copied out because the builder frees its buffer on return.
    return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

inline Bytes ChapterTable(const std::vector<std::pair<int32_t, std::string>>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::Language::Chapter::Chapter3>> offs;
    for (const auto& [id, text] : rows) offs.push_back(::Language::Chapter::CreateChapter3(b, id, b.CreateString(text)));
    b.Finish(::Language::Chapter::CreateChapter3Table(b, b.CreateVector(offs)));
    return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// Rows are written as given, with no check for repeated ids: {{1, "a"}, {1, "b"}} yields a table
// that TryLoadConfig refuses.
inline Bytes PreloadTable(const std::vector<std::pair<int32_t, std::string>>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::Language::LanguagePreload::LanguagePreload3>> offs;
    for (const auto& [id, text] : rows)
        offs.push_back(::Language::LanguagePreload::CreateLanguagePreload3(b, id, b.CreateString(text), 0));
    b.Finish(::Language::LanguagePreload::CreateLanguagePreload3Table(b, b.CreateVector(offs)));
    return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// A column missing from texts becomes a null field. Names must match the column list in AreaTable
// exactly, since an unknown one is ignored without an error.
struct AreaRow {
    int64_t id = 0;
    std::optional<std::string> key;
    std::map<std::string, std::string> texts;  // column name ("En", "Po") -> text
};
inline Bytes AreaTable(const std::vector<AreaRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::Language::Area::LanguageByAreaData>> offs;
    for (const auto& r : rows) {
        auto s = [&](const char* col) -> flatbuffers::Offset<flatbuffers::String> {
            auto it = r.texts.find(col);
            return it == r.texts.end() ? 0 : b.CreateString(it->second);
        };
        auto key = r.key ? b.CreateString(*r.key) : 0;
        // All columns have the same type and are passed by position below, so two swapped names
        // would still compile and put texts under the wrong language.
        auto en = s("En"), sc = s("Sc"), de = s("De"), fr = s("Fr"), tc = s("Tc"), it = s("It"), es = s("Es"), kr = s("Kr"),
             ar = s("Ar"), indo = s("Indo"), th = s("Th"), jp = s("Jp"), ru = s("Ru"), po = s("Po"), tu = s("Tu"), hi = s("Hi"),
             vi = s("Vi"), nl = s("Nl");
        offs.push_back(::Language::Area::CreateLanguageByAreaData(b, r.id, key, en, sc, de, fr, tc, it, es, kr, ar, indo, th, jp,
                                                                  ru, po, tu, hi, vi, nl));
    }
    b.Finish(::Language::Area::CreateLanguageByAreaDataTable(b, b.CreateVector(offs)));
    return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

struct FontRow {
    int32_t langid = 0;
    std::string fontid;
    int32_t moduleId = 0;
};
// fontid is written even when empty, so a row from here never has a null font id.
inline Bytes FontTable(const std::vector<FontRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::Language::Font::languagefont>> offs;
    for (const auto& r : rows) offs.push_back(::Language::Font::CreatelanguagefontDirect(b, r.langid, r.fontid.c_str(), r.moduleId));
    b.Finish(::Language::Font::CreatelanguagefontTable(b, b.CreateVector(offs)));
    return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// Frames with virtual delays, a scratch table folder behind the services, and
// the services reset afterwards.
class LocalisationTest : public Core::testing::RuntimeFrameTest {
protected:
    void SetUp() override {
        Core::testing::RuntimeFrameTest::SetUp();
        root_ = engine::testing::ScratchDir("tessily_lang_");
        // Files left under the same path by an earlier run would otherwise be visible to this
        // test.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        engine::Application::SetDataRoot(root_.string());
        FileManager::ResetForTests();
        AccountManager::ResetForTests();
        FileCipherKey::Set("k3yForTestsOnly!");
        Core::SetPlatformToolForTests(nullptr);
        // This assigns the whole struct, so it must come before the replacements below. Members
        // not replaced, such as random and userName, keep the game's defaults.
        ResetServices();
        auto& s = Services();
        s.tables = [this]() -> config::FlatbufferObjManager& { return folder_.manager; };
        s.isMainlandChannel = [this] { return mainland; };
        // Only area 0 is present at the start; a test inserts further ids into downloaded.
        s.isAreaDownloaded = [this](int32_t id) { return downloaded.count(id) != 0; };
        s.watch = [this](const std::string& t) { marks.push_back(t); };
        s.loadAreaTableAsync = [this](const std::string& name) { return LoadArea(name); };
        s.loadFontSync = [this](const std::string& name, LocalisationServices::FontCallback done) {
            // Logged before the outcome is decided, so fontLoads also counts loads that never
            // complete or find no font. A name missing from fonts calls back with null.
            fontLoads.push_back(name);
            if (neverCompleteFonts) return;
            done(fonts.count(name) ? fonts.at(name) : nullptr);
        };
        // Asynchronous loads also call back before returning here. This is a copy, so replacing
        // loadFontSync later in a test leaves loadFontAsync as it was.
        s.loadFontAsync = s.loadFontSync;
        // Short enough to run out within a few frames when neverCompleteFonts is set: at 16 ms a
        // Step, about seven (7 x 16 = 112).
        s.fontLoadTimeoutMs = 100;
        s.appConfigInited = [] { return true; };
        s.loadBuiltinResource = [this](const std::string& name) -> std::optional<Bytes> {
            auto it = builtins.find(name);
            if (it == builtins.end()) return std::nullopt;
            return it->second;
        };
        observer_ = Core::Event::EventManager::Instance()->RegisterObserver(10, [this](Core::Event::GameEvent& e) { fontEvents.push_back(e.Data()); });
        observer2_ = Core::Event::EventManager::Instance()->RegisterObserver(1100, [this](Core::Event::GameEvent&) { ++languageEvents; });
    }
    // Observers and services go first because their callbacks point into this fixture. The data
    // root is cleared before the folder is deleted, and the base class, set up first, is torn down
    // last.
    void TearDown() override {
        Core::Event::EventManager::Instance()->UnRegisterObserver(observer_);
        Core::Event::EventManager::Instance()->UnRegisterObserver(observer2_);
        ResetServices();
        Core::SetPlatformToolForTests(nullptr);
        FileCipherKey::Reset();
        FileManager::ResetForTests();
        AccountManager::ResetForTests();
        // Unsaved preferences would be saved into this folder when it is left.
        engine::PlayerPrefs::Save();
        engine::Application::SetDataRoot("");
        std::error_code ec;
        // The error code overload keeps a folder that cannot be deleted from throwing out of the
        // teardown.
        std::filesystem::remove_all(root_, ec);
        Core::testing::RuntimeFrameTest::TearDown();
    }
    void Put(const std::string& table, const Bytes& bytes) { folder_.Put(table, bytes); }
    void Step(int n = 1) { Frames(n, 0.016f); }
    // Gives up after maxFrames, by default 200 x 16 ms = 3.2 s of frame time. The ASSERT leaves
    // only this function, so a test that reads the task's result afterwards should check for a
    // fatal failure first.
    template <class T>
    void RunUntil(const Framework::Tasks::Task<T>& task, int maxFrames = 200) {
        for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) Step();
        ASSERT_TRUE(task.IsCompleted());
    }

    // Area tables complete one frame after they are asked for, unless held.
    Framework::Tasks::Task<LocalisationServices::AreaTable> LoadArea(std::string name) {
        areaLoads.push_back(name);
        // Read when the load starts: clearing holdAreaLoads later does not release loads already
        // held.
        if (holdAreaLoads) {
            Framework::Tasks::TaskCompletionSource<LocalisationServices::AreaTable> tcs;
            // The stored copy must share its state with tcs, since ReleaseHeld sets the result on
            // the copy while this coroutine waits on the original's task.
            held.emplace_back(name, tcs);
            auto tcsTask = tcs.Task();
            co_return co_await tcsTask;
        }
        co_await Framework::Tasks::CoScheduler::YieldTask();
        co_return folder_.manager.LoadNativeBinaryTableAsync<::Language::Area::LanguageByAreaDataTable>(name).get();
    }
    // Entries stay in held after release, so an index keeps meaning the same request and loads can
    // finish out of order, say 1 before 0. The table is read now, so a Put made while the load was
    // held is still in time. An index past the end throws.
    void ReleaseHeld(size_t index) {
        auto& [name, tcs] = held.at(index);
        tcs.SetResult(folder_.manager.LoadNativeBinaryTableAsync<::Language::Area::LanguageByAreaDataTable>(name).get());
    }

    std::filesystem::path root_;
    std::map<std::string, std::shared_ptr<engine::Font>> fonts;
    std::vector<std::string> fontLoads;
    bool neverCompleteFonts = false;
    std::map<std::string, Bytes> builtins;
    std::vector<std::vector<std::any>> fontEvents;
    int languageEvents = 0;
    uint32_t observer_ = 0, observer2_ = 0;
    // s.tables hands out a reference to this object's manager, which is valid only while the
    // fixture lives.
    tables::testing::TableFolder folder_;
    bool mainland = false;
    std::set<int32_t> downloaded{0};
    std::vector<std::string> marks;
    std::vector<std::string> areaLoads;
    bool holdAreaLoads = false;
    std::vector<std::pair<std::string, Framework::Tasks::TaskCompletionSource<LocalisationServices::AreaTable>>> held;
};

}  // namespace Localisation::testing
