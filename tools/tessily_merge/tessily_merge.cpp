// The merge board played headless: the sample event's tables, layout and
// Lua bridge, a gesture order played as touches on the screen of a board camera,
// one JSON line per frame that changed something, then the board saved by the
// bridge in a player archive of the data folder, where the next run resumes it.
// --assets is the source folder (the tables and layouts as JSON, written into
// memory at start, so an edit takes effect on the next run) or a built
// content folder (the tables as written by the build).
//
//   tessily_merge LEVEL --assets DIR --data DIR [--gestures FILE] [--seed N] [--issue N] [--wiring]
//
// A line: {"frame":N,"time":T,"event":"tap 0 0","calls":[...],"sounds":[id,...],
// "cells":["r,c:kind[/cover]",...],"views":{"cellViews":63,"highlight":["r,c",...],
// "select":"r,c" or null,"covers":["r,c:sprite",...]}}.
// Progress and log lines go to stderr. Exit status: 0 played, 1 the board
// cannot be loaded, 2 a bad order (arguments or gestures).

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/formats/asset_key_mapping_generated.h"
#include "content/requests/asset_key_manager.h"
#include "engine/asset_package.h"
#include "engine/application.h"
#include "engine/data_folder_lock.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/log_console.h"
#include "engine/object_tree.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/package_writer.h"
#include "merge/merge_item_view.h"
#include "merge/merge_main.h"
#include "merge/merge_scene.h"
#include "merge/merge_view_kinds.h"
#include "services/files/archive_file_hooks.h"
#include "services/lua/binding/lua_binding.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/merge_gesture.h"
#include "tools/shared/merge_touch_player.h"
#include "tools/shared/program_switches.h"

namespace {

using merge::MergeItem;
using nlohmann::json;

constexpr const char* kUsage =
    "usage: tessily_merge LEVEL --assets DIR --data DIR [--gestures FILE] [--seed N] [--issue N] [--wiring]\n";
constexpr float kFrame = tools::MergeTouchPlayer::kFrame;
constexpr int32_t kClockStart = 1000000;
constexpr size_t kMaxOrderBytes = size_t{4} << 20;
// The item pictures of the board's atlas, by picture path.
constexpr const char* kSpriteList = "merge_sprites.json";
// The scene's view and effect templates: {"templates": [{"path": asset path, "tree": object tree}]}.
constexpr const char* kTemplateList = "merge_templates.json";

using tools::MergeGesture;

struct Order {
    std::string level;
    std::string assets, data, gestures;
    uint32_t seed = 20240601;
    int64_t issue = 1;
    bool wiring = false;  // one last line: what the board's entry installed
};

std::optional<int64_t> Integer(const std::string& s) {
    try {
        size_t used = 0;
        long long v = std::stoll(s, &used);
        if (used != s.size()) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Order> Parse(int argc, char** argv, std::string& error) {
    Order o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (a == "--assets" || a == "--data" || a == "--gestures" || a == "--seed" || a == "--issue") {
            auto v = value();
            if (!v) return std::nullopt;
            if (a == "--assets") o.assets = *v;
            if (a == "--data") o.data = *v;
            if (a == "--gestures") o.gestures = *v;
            if (a == "--seed" || a == "--issue") {
                auto n = Integer(*v);
                if (!n || *n < 0 || *n > UINT32_MAX) {
                    error = a + " takes a whole number from 0, not " + *v;
                    return std::nullopt;
                }
                if (a == "--seed") o.seed = static_cast<uint32_t>(*n);
                if (a == "--issue") o.issue = *n;
            }
        } else if (a == "--wiring") {
            o.wiring = true;
        } else if (!a.empty() && a[0] != '-' && o.level.empty()) {
            o.level = a;
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    if (o.level.empty() || o.assets.empty() || o.data.empty()) {
        error = "LEVEL, --assets and --data are required";
        return std::nullopt;
    }
    if (!tables::MergeGridLayout::LayoutPath(o.level)) {
        error = "bad level name " + o.level;
        return std::nullopt;
    }
    return o;
}

// The whole order is checked before anything is played.
std::optional<std::vector<MergeGesture>> ReadGestures(const std::string& path, std::string& error) {
    if (path.empty()) return std::vector<MergeGesture>{};
    std::string text;
    if (auto r = engine::FileReader::ReadAll(path, text, kMaxOrderBytes); !r) {
        error = "cannot read " + path + ": " + r.reason;
        return std::nullopt;
    }
    return MergeGesture::Read(text, path, error);
}

// Forwards to the script's bridge and keeps what the board called.
class RecordedBridge final : public merge::IMergeBridge {
public:
    RecordedBridge(std::unique_ptr<merge::IMergeBridge> inner, std::vector<std::string>& calls)
        : inner_(std::move(inner)), calls_(calls) {}
    int32_t GetEnergyValue() override { return Rec("GetEnergyValue"), inner_->GetEnergyValue(); }
    void SubEnergyValue(int32_t v) override { Rec("SubEnergyValue " + std::to_string(v)), inner_->SubEnergyValue(v); }
    void ShowEnergyView() override { Rec("ShowEnergyView"), inner_->ShowEnergyView(); }
    void ShowItemDetails(MergeItem* i) override {
        Rec("ShowItemDetails " + std::to_string(i ? i->itemId : 0)), inner_->ShowItemDetails(i);
    }
    void GenOneMergeItem(int32_t k) override { Rec("GenOneMergeItem " + std::to_string(k)), inner_->GenOneMergeItem(k); }
    void RemoveOneMergeItem(int32_t k, int32_t id) override {
        Rec("RemoveOneMergeItem " + std::to_string(k) + " " + std::to_string(id)), inner_->RemoveOneMergeItem(k, id);
    }
    // The script saves when the frame's line goes out, not inside the board
    // update: a run killed between the two resumes the board of its last line.
    void SetMergeGameData() override { Rec("SetMergeGameData"), saveDue_ = true; }
    void SaveIfDue() {
        if (std::exchange(saveDue_, false)) inner_->SetMergeGameData();
    }
    void GuideStepOver() override { Rec("GuideStepOver"), inner_->GuideStepOver(); }
    void GuideShopBoxClick() override { Rec("GuideShopBoxClick"), inner_->GuideShopBoxClick(); }
    void GuideMergeItemFromOrder() override { Rec("GuideMergeItemFromOrder"), inner_->GuideMergeItemFromOrder(); }
    void GuideMergeItemFromShop() override { Rec("GuideMergeItemFromShop"), inner_->GuideMergeItemFromShop(); }
    void GuideMergeGenBubble() override { Rec("GuideMergeGenBubble"), inner_->GuideMergeGenBubble(); }
    void GuideMergeGenRequire() override { Rec("GuideMergeGenRequire"), inner_->GuideMergeGenRequire(); }
    void GuideMergeProduceNoEnergy() override { Rec("GuideMergeProduceNoEnergy"), inner_->GuideMergeProduceNoEnergy(); }
    void GuideMergeGenTool() override { Rec("GuideMergeGenTool"), inner_->GuideMergeGenTool(); }
    void NoEmptyGrid() override { Rec("NoEmptyGrid"), inner_->NoEmptyGrid(); }
    bool IsMergeGuideOver() override { return Rec("IsMergeGuideOver"), inner_->IsMergeGuideOver(); }
    bool IsShopGuideTriggered() override { return Rec("IsShopGuideTriggered"), inner_->IsShopGuideTriggered(); }
    void OnMerge() override { Rec("OnMerge"), inner_->OnMerge(); }

private:
    void Rec(std::string s) { calls_.push_back(std::move(s)); }
    std::unique_ptr<merge::IMergeBridge> inner_;
    std::vector<std::string>& calls_;
    bool saveDue_ = false;
};

json Cells(merge::MergeManager& m) {
    json cells = json::array();
    for (int32_t r = 0; r < merge::MergeConst::MaxRow; ++r)
        for (int32_t c = 0; c < merge::MergeConst::MaxCol; ++c)
            if (MergeItem* i = m.GetMergeItemByRowCol(r, c)) {
                std::string s = std::to_string(r) + "," + std::to_string(c) + ":" + std::to_string(i->itemId);
                if (const auto* cv = i->GetCom<merge::CoverCom>()) s += "/" + std::to_string(cv->coverId);
                cells.push_back(s);
            }
    return cells;
}

// What the scene shows: its cell views, the highlighted cells, the selection
// frame's cell and the covers' sprites by cell.
json Views(merge::MergeMain& main) {
    merge::MergeManager& m = main.manager();
    int32_t cellViews = 0;
    json lit = json::array(), covers = json::array();
    for (const merge::Grid& g : m.gridMap) {
        if (!g._mergeGridView) continue;
        ++cellViews;
        if (g.isHighLight) lit.push_back(std::to_string(g.row) + "," + std::to_string(g.col));
    }
    for (int32_t r = 0; r < merge::MergeConst::MaxRow; ++r)
        for (int32_t c = 0; c < merge::MergeConst::MaxCol; ++c) {
            MergeItem* i = m.GetMergeItemByRowCol(r, c);
            auto* view = i && i->Cover() && !i->IsBox() ? static_cast<merge::MergeItemView*>(i->transform) : nullptr;
            if (view && view->coverImage && view->coverImage->sprite)
                covers.push_back(std::to_string(r) + "," + std::to_string(c) + ":" + view->coverImage->sprite->name());
        }
    json select = nullptr;
    if (main.selectImg && main.selectImg->activeSelf()) {
        int32_t r = 0, c = 0;
        const engine::Vector3 p = main.selectImg->transform()->position();
        if (merge::MergeManager::GetRowCol(p.y, p.x, r, c)) select = std::to_string(r) + "," + std::to_string(c);
    }
    return {{"cellViews", cellViews}, {"highlight", lit}, {"select", select}, {"covers", covers}};
}

// The pictures the board's pieces ask for that the package does not hold
// (their images stay empty), each once.
std::vector<std::string> MissingPictures(merge::MergeManager& m) {
    std::vector<std::string> missing;
    for (int32_t r = 0; r < merge::MergeConst::MaxRow; ++r)
        for (int32_t c = 0; c < merge::MergeConst::MaxCol; ++c) {
            MergeItem* i = m.GetMergeItemByRowCol(r, c);
            if (!i || i->IsBox() || !i->data) continue;
            auto* view = static_cast<merge::MergeItemView*>(i->transform);
            if (!view || !view->iconImage || view->iconImage->sprite) continue;
            // A ready generator shows its ready picture.
            const flatbuffers::String* picture = view->coner == merge::MergeItemView::Coner::Lightning
                                                     ? i->data->GeneratePicturePath()
                                                     : i->data->PicturePath();
            const std::string path =
                std::string(merge::MergeItemView::kAtlasFolder) + (picture ? picture->c_str() : "");
            if (std::find(missing.begin(), missing.end(), path) == missing.end()) missing.push_back(path);
        }
    return missing;
}

// The board's pictures as the package the views load them from: each entry
// of the content's sprite list is a sprite (by name only: nothing is drawn
// headless) at the atlas folder, in one bundle. The key table the asset
// system opens is there, and empty: the pictures are loaded by path.
// A folder without the list packs no pictures; false, with `error`, for a
// list that does not read.
bool WriteSpritePackage(const std::filesystem::path& assets, const std::filesystem::path& folder, std::string& error) {
    std::vector<std::tuple<std::string, std::string, std::string>> sprites;
    const std::filesystem::path list = assets / kSpriteList;
    std::error_code ec;
    if (std::filesystem::is_regular_file(list, ec)) {
        std::string text;
        if (auto r = engine::FileReader::ReadAll(list.string(), text, kMaxOrderBytes); !r)
            return error = "cannot read " + list.string() + ": " + r.reason, false;
        json doc;
        if (std::string why; !engine::ParseJson(text, doc, why))
            return error = list.string() + ": not a sprite list (not JSON: " + why + ")", false;
        if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array())
            return error = list.string() + ": not a sprite list {\"sprites\": [picture paths]}", false;
        for (const json& name : doc["sprites"]) {
            if (!name.is_string() || name.get<std::string>().empty())
                return error = list.string() + ": a sprite entry is not a picture path", false;
            const std::string path = std::string(merge::MergeItemView::kAtlasFolder) + name.get<std::string>();
            sprites.emplace_back(path, "sprite", name.get<std::string>());
        }
    }
    std::sort(sprites.begin(), sprites.end());
    engine::PackageWriter package;
    package.AddBundle("merge", sprites).Version("1.0.0");
    // The templates, each checked whole before it is packed: a tree or a
    // field that would not build stops the run, named.
    const std::filesystem::path templatesFile = assets / kTemplateList;
    if (std::filesystem::is_regular_file(templatesFile, ec)) {
        std::string text;
        if (auto r = engine::FileReader::ReadAll(templatesFile.string(), text, kMaxOrderBytes); !r)
            return error = "cannot read " + templatesFile.string() + ": " + r.reason, false;
        merge::RegisterMergeViewKinds();
        std::vector<std::pair<std::string, json>> templates;
        try {
            const json doc = engine::ParseJsonOrThrow(text);
            for (const json& t : doc.at("templates")) {
                json tree = t.at("tree");
                engine::CheckObjectTree(tree);
                std::vector<std::string> faults;
                engine::CheckTreeFields(tree, nullptr, faults);
                if (!faults.empty()) throw std::runtime_error(faults.front());
                templates.emplace_back(t.at("path").get<std::string>(), std::move(tree));
            }
        } catch (const std::exception& e) {
            return error = templatesFile.string() + ": " + e.what(), false;
        }
        std::sort(templates.begin(), templates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        package.AddTemplates("merge_templates", templates);
    }
    flatbuffers::FlatBufferBuilder b;
    const auto none = b.CreateVector(std::vector<flatbuffers::Offset<flatbuffers::String>>{});
    b.Finish(AssetBundleMgr::CreateAssetKeyMapping(b, none, none));
    package.AddRaw(AssetBundleMgr::AssetKeyManager::AssetKeyPath,
                   std::string(reinterpret_cast<const char*>(b.GetBufferPointer()), b.GetSize()));
    return package.Write(folder, error);
}

int Run(const Order& o, const std::vector<MergeGesture>& gestures) {
    engine::DataFolderLock lock(o.data);
    if (!lock.ok()) {
        std::cerr << "tessily_merge: " << lock.error() << "\n";
        return 1;
    }
    std::string error;
    auto boardTables = merge::MergeBoardTables::Read(o.assets, o.level, error);
    if (!boardTables) {
        std::cerr << "tessily_merge: " << error << "\n";
        return 1;
    }
    // The archives are kept in the data folder, written whole or not at all.
    std::error_code ec;
    const std::string dataFolder = std::filesystem::absolute(o.data, ec).lexically_normal().string();
    // Every folder of the application (its cache, its preferences) is the data
    // folder's, none the user's; the board's saves stay at its top.
    engine::Application::SetDataRoot(dataFolder);
    engine::Application::SetPersistentDataPath(dataFolder);
    FileHooks::InstallArchiveFileAccess();
    // The pictures' package, written anew each run under the data folder.
    const std::filesystem::path packaged = std::filesystem::path(dataFolder) / "merge_package";
    std::filesystem::create_directories(std::filesystem::path(dataFolder) / "merge_download", ec);
    if (!WriteSpritePackage(o.assets, packaged, error)) {
        std::cerr << "tessily_merge: " << error << "\n";
        return 1;
    }
    if (!engine::AssetPackage::Initialize(packaged.string(), (std::filesystem::path(dataFolder) / "merge_download").string())) {
        std::cerr << "tessily_merge: " << engine::AssetPackage::lastError() << "\n";
        return 1;
    }
    struct PackageShutdown {
        ~PackageShutdown() { engine::AssetPackage::Shutdown(); }
    } packageShutdown;
    const std::string scriptPath = (std::filesystem::path(o.assets) / "scripts" / "merge_bridge.lua").string();
    std::string script;
    if (auto r = engine::FileReader::ReadAll(scriptPath, script, kMaxOrderBytes); !r) {
        std::cerr << "tessily_merge: cannot read " << scriptPath << ": " << r.reason << "\n";
        return 1;
    }

    auto random = merge::SeededRandom(o.seed);
    // The pieces are engine objects seen through the board camera; the order
    // is played as touches on the screen.
    engine::FrameDriver::Reset();
    auto player = std::make_unique<tools::MergeTouchPlayer>();
    merge::MergeManager manager;
    int64_t frame = 0;
    double elapsed = 0;
    engine::Resources::SetRoot((std::filesystem::path(o.assets) / "Resources").string());
    manager.services.random = random.get();
    // No game server here: the program's clock stands in for the network's valid time.
    merge::MergeScene::networkValidTime = [&] { return kClockStart + static_cast<int32_t>(std::floor(elapsed)); };
    manager.services.realtime = [&] { return static_cast<float>(elapsed); };

    Lua::Env env;
    std::vector<std::string> calls;
    try {
        env.DoString(script, scriptPath);
    } catch (const std::exception& e) {
        std::cerr << "tessily_merge: " << scriptPath << ": " << e.what() << "\n";
        return 1;
    }
    // The scene's sprites as the content names them; defaults without the file.
    merge::MergeSceneContent content;
    const std::string contentPath = (std::filesystem::path(o.assets) / merge::MergeSceneContent::kFileName).string();
    if (std::filesystem::is_regular_file(contentPath, ec)) {
        std::string text, why;
        auto read = engine::FileReader::ReadAll(contentPath, text, kMaxOrderBytes);
        std::optional<merge::MergeSceneContent> got =
            read ? merge::MergeSceneContent::Read(text, why) : std::nullopt;
        if (!got) {
            std::cerr << "tessily_merge: " << contentPath << ": " << (read ? why : read.reason) << "\n";
            return 1;
        }
        content = std::move(*got);
    }
    auto recorded =
        std::make_unique<RecordedBridge>(merge::LuaMergeBridge(env.Global().Get<Lua::LuaTable>("MergeBridge")), calls);
    RecordedBridge& bridge = *recorded;
    auto scene = merge::MergeScene::Open(manager, *boardTables, env, std::move(recorded), content);
    if (!scene->templateErrors().empty()) {
        std::cerr << "tessily_merge: " << contentPath << ": template " << scene->templateErrors().front()
                  << " is not in the content's " << kTemplateList << "\n";
        return 1;
    }
    std::shared_ptr<merge::IMergeGameData> game;
    if (!scene->LoadGame(game, error)) {
        std::cerr << "tessily_merge: " << scriptPath << ": " << error << "\n";
        return 1;
    }
    merge::MergeMain& main = scene->main();
    // The sounds the board asked the audio manager for, printed per frame.
    std::vector<int32_t> sounds;
    manager.services.playSound = [&sounds, play = manager.services.playSound](int32_t id) {
        sounds.push_back(id);
        play(id);
    };
    if (!main.Init(game.get(), o.issue, true)) {
        std::cerr << "tessily_merge: the board of level " << o.level << " cannot be loaded from " << o.assets << "\n";
        return 1;
    }
    // Progress with --log info; the run's one summary line is its save.
    if (engine::LogConsole::Echoes(engine::LogType::Log))
        std::cerr << "tessily_merge: level " << manager.level << (game ? " resumed" : " from its layout") << ", "
                  << gestures.size() << " steps\n";
    for (const std::string& path : MissingPictures(manager))
        std::cerr << "tessily_merge: warning: no picture " << path << " in the content's " << kSpriteList << "\n";

    json last, lastViews;
    std::string event = game ? "resume" : "start";
    auto step = [&]() {
        player->RunFrame(main);
        elapsed += kFrame;
        ++frame;
        // A drop handled after the board's update leaves its record to the next
        // frame, but this line shows the moved piece already: record it now.
        if (manager.IsNeedRecord) {
            manager.IsNeedRecord = false;
            main.SetMergeGameData();
        }
        json cells = Cells(manager);
        json shown = Views(main);
        if (calls.empty() && sounds.empty() && cells == last && shown == lastViews && event.empty()) return;
        json line = {{"frame", frame},
                     {"time", manager.nowTime},
                     {"event", event.empty() ? json(nullptr) : json(event)},
                     {"calls", calls},
                     {"sounds", sounds},
                     {"cells", cells},
                     {"views", shown}};
        // Saved, then out at once: a run killed now resumes the board of its last line.
        const std::string text = line.dump();
        bridge.SaveIfDue();
        tools::LineWriter::Write(text);
        last = std::move(cells);
        lastViews = std::move(shown);
        calls.clear();
        sounds.clear();
        event.clear();
    };
    step();
    for (const MergeGesture& g : gestures) {
        event = g.Name();
        player->Play(g, manager, step);
    }
    main.SetMergeGameData();
    bridge.SaveIfDue();
    calls.clear();
    std::cerr << "tessily_merge: saved after " << frame << " frames\n";
    if (o.wiring) tools::LineWriter::Write(scene->Wiring().ToJson());
    scene.reset();
    merge::MergeScene::networkValidTime = nullptr;
    player.reset();
    engine::FrameDriver::Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    std::string error;
    auto order = Parse(argc, argv, error);
    if (!order) {
        std::cerr << "tessily_merge: " << error << "\n" << kUsage;
        return 2;
    }
    auto gestures = ReadGestures(order->gestures, error);
    if (!gestures) {
        std::cerr << "tessily_merge: " << error << "\n";
        return 2;
    }
    return Run(*order, *gestures);
}
