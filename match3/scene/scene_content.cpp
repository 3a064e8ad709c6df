/*
 * Supplies a level with its content from memory. The constructor clears the process-wide managers,
 * reads the item view templates, writes the flatbuffer tables into `texts`, converts the level
 * files into `levels`, and only then installs callbacks that answer from those maps. The callbacks
 * point back at the one SceneContent object, so its destructor has to take them out again.
 * Converted levels and parsed templates sit in process-wide stores that outlive the object, so the
 * next one made from the same texts skips that work. hitEveryKind is an optional step afterwards
 * that swaps one of the tables.
 */
#include "match3/scene/scene_content.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/component_fields.h"
#include "engine/file_reader.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object_tree.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/collection_income_config.h"
#include "match3/config/game_config.h"
#include "match3/config/game_config_table_generated.h"
#include "match3/config/hit_infos_table_generated.h"
#include "match3/config/in_level_view_generated.h"
#include "match3/config/level_data_view_config_generated.h"
#include "match3/config/income_table_generated.h"
#include "match3/config/item_hit_datas_table_generated.h"
#include "match3/config/match_game_core_config.h"
#include "match3/config/pre_load_config_table_generated.h"
#include "match3/config/ring_map_table_generated.h"
#include "match3/config/five_five_ring_map_table_generated.h"
#include "match3/config/un_income_table_generated.h"
#include "match3/config/view_data_config.h"
#include "match3/level/level_data_json.h"
#include "match3/scene/collect_target_manager.h"
#include "match3/scene/game_message_view.h"
#include "match3/scene/game_res_manager.h"
#include "match3/config/game_res_table_generated.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/scene/pre_load_manager_game_res.h"
#include "match3/scene/level_asset_loader.h"
#include "match3/scene/level_guide_extras_manager.h"
#include "match3/scene/level_load_process_manager.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view_com_kinds.h"
#include "match3/scene/item_view_templates.h"
#include "runtime/pools/main_thread_pool_manager.h"


namespace Core {

namespace {

// Level files by the exact JSON text each was converted from, for the whole process.
struct LevelConversions {
    // Held for lookups and inserts in `done`, but not while a level is being converted.
    std::mutex guard;
    // The whole text is the key, so an edited level file is simply a new entry and cannot pick up
    // the bytes of its older text. Entries are added and read, not replaced or erased.
    std::map<std::string, std::vector<uint8_t>> done;
};

// The store is allocated once and not deleted, so it can still be used while other static objects
// are being destroyed at exit.
LevelConversions& KeptLevelConversions() {
    static auto* kept = new LevelConversions();
    return *kept;
}

}  // namespace

// Looks the text up under the lock, converts with the lock released, then takes the lock again to
// keep the result. Two threads that miss on the same text both convert it; the second emplace
// finds the key present and changes nothing. On a hit `error` is left as it was.
bool ConvertLevelJsonOnce(const std::string& json, std::vector<uint8_t>& out, std::string& error) {
    LevelConversions& kept = KeptLevelConversions();
    {
        std::lock_guard<std::mutex> lock(kept.guard);
        if (auto it = kept.done.find(json); it != kept.done.end()) {
            // Copied while the lock is held; the caller gets bytes of its own and may change them.
            out = it->second;
            return true;
        }
    }
    // A failed text is not kept, so asking again converts it again and gives the reason again. The
    // final argument must agree with how the built .bin files were made, since both kinds of
    // result share one store.
    if (!LevelDataJson::ToBinary(json, out, error, true)) return false;
    std::lock_guard<std::mutex> lock(kept.guard);
    // The store stops growing at 512 texts. Later texts still convert correctly, but anew on each
    // call; those already kept go on being found.
    if (kept.done.size() < 512) kept.done.emplace(json, out);
    return true;
}

// Reads all the pairs before taking the lock, so conversions elsewhere do not wait for the disk.
// Problems are not reported: a folder that cannot be opened gives an empty walk, and a level
// without a usable pair is converted when it is asked for.
void KeepBuiltLevelFiles(const std::string& dir) {
    std::error_code failed;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir, failed)) {
        const std::filesystem::path& json = entry.path();
        // The walk goes by the JSON files: level_3.json looks for level_3.bin beside it, while a
        // .bin without its .json is passed over.
        if (json.extension() != ".json") continue;
        std::filesystem::path bin = json;
        bin.replace_extension(".bin");
        std::string text;
        std::vector<uint8_t> bytes;
        if (!engine::FileReader::ReadAll(json.string(), text) || !engine::FileReader::ReadAll(bin.string(), bytes) ||
            bytes.empty())
            continue;
        found.emplace_back(std::move(text), std::move(bytes));
    }
    LevelConversions& kept = KeptLevelConversions();
    std::lock_guard<std::mutex> lock(kept.guard);
    // The cap is tested per pair, so a large folder fills the store up to 512 and the rest is
    // dropped. A text that is already kept keeps its first bytes.
    for (auto& [text, bytes] : found)
        if (kept.done.size() < 512) kept.done.emplace(std::move(text), std::move(bytes));
}

// Unlike the level conversion, the parse runs under the lock: a second caller with the same text
// waits and receives the same pointer. That pointer stays good for the rest of the process,
// because the map is not destroyed, its entries are not erased, and the templates live on the
// heap. SceneContent::views relies on this.
const ItemViewTemplates* ReadItemViewsOnce(const std::string& text, std::string& error) {
    static std::mutex guard;
    static auto* done = new std::map<std::string, std::unique_ptr<const ItemViewTemplates>>();
    std::lock_guard<std::mutex> lock(guard);
    if (auto it = done->find(text); it != done->end()) return it->second.get();
    auto read = std::make_unique<ItemViewTemplates>();
    if (!ItemViewTemplates::Read(text, *read, error)) return nullptr;
    // Taken before the move below, which leaves `read` empty.
    const ItemViewTemplates* kept = read.get();
    done->emplace(text, std::move(read));
    return kept;
}


// Members are set up in the order the class declares them, not the order written here.
// `viewsError` is declared before `views`, so readItemViews has a constructed string to write
// into; moving it below `views` would break that. `itemViewsFile_` is declared later still, which
// is why the file name comes from `options` here.
SceneContent::SceneContent(const Options& options)
    : views(readItemViews(options.itemViewsFile, viewsError)),
      itemViewsFile_(options.itemViewsFile),
      resetWorld_(options.resetWorld) {
    if (!viewsError.empty()) problems.push_back(viewsError);
    // Comes before anything is installed, so this content starts from cleared managers and does
    // not wipe its own set-up.
    ResetAll(resetWorld_);
    loadItemViews();
    buildTables();
    // Every level of the folder, numbered from 1 without gaps.
    auto levelPath = [&](int id) { return options.levelsDir + "/level_" + std::to_string(id) + ".json"; };
    // The first number without a file ends the scan: with level_1, level_2 and level_4 in the
    // folder, only 1 and 2 are taken. An empty folder name stops the loop before any file is
    // tried.
    for (int id = 1; !options.levelsDir.empty() && std::ifstream(levelPath(id)).good(); ++id) {
        std::vector<uint8_t> bytes;
        std::string error;
        std::string json;
        engine::FileReader::ReadAll(levelPath(id), json);
        if (!ConvertLevelJsonOnce(json, bytes, error)) problems.push_back(levelPath(id) + ": " + error);
        // The entry is made even when the conversion failed, with whatever bytes it left. Look in
        // `problems`, not for a missing number, to learn whether a level converted.
        levels[id] = std::move(bytes);
    }
    // These callbacks and the ones below capture `this`. The object therefore has to stay at its
    // address, which the deleted copy operations ensure, until the destructor removes them.
    LevelAssetLoader::Install(loaderCallbacks());
    LevelAssetLoader::InstallTemplates([this](const std::string& path) { return templateObject(path); });
    Match3ConfigBridge::SetLoadLevelConfigBytes(
        [this](int32_t level, std::string_view, const std::optional<std::string>&)
            -> std::optional<Match3ConfigBridge::Bytes> {
            // Levels are found by number alone; the other two arguments are ignored.
            auto it = levels.find(level);
            if (it == levels.end()) return std::nullopt;
            return it->second;
        });
}

// The managers are reset first, while the callbacks are still in place, so a resource handed back
// during the reset still has a loader to go to. The callbacks come out after that, before the maps
// they read are destroyed.
SceneContent::~SceneContent() {
    ResetAll(resetWorld_);
    engine::TreeSprites::Install(nullptr);
    LevelAssetLoader::InstallTemplates(nullptr);
    // When the world was reset above, the reference may already be empty. With resetWorld off the
    // host's world lives on, and the holder has to be destroyed here or it would stay behind in
    // it.
    if (engine::GameObject* holder = templateHolder_.get()) engine::Object::DestroyImmediate(holder);
    LevelAssetLoader::Install({});
    Match3ConfigBridge::SetLoadLevelConfigBytes(nullptr);
}

// The first two callbacks must agree: a path under "Prefabs/" is reported as present even when the
// template file does not list it, because the second one then makes a plain object for it.
LevelAssetLoader::Callbacks SceneContent::loaderCallbacks() {
    return LevelAssetLoader::Callbacks{
        [this](const std::string& path) { return texts.count(path) != 0 || path.rfind("Prefabs/", 0) == 0; },
        [this](const std::string& path) -> engine::GameObject* {
            // rfind with position 0 matches only at the start of the path, so "Other/Prefabs/x" is
            // refused.
            if (path.rfind("Prefabs/", 0) != 0) return nullptr;
            ++instantiated;
            if (auto it = views.templates.find(path); it != views.templates.end())
                return engine::BuildObjectTree(it->second, nullptr);
            // A kind without a template still gets an object, named by its path, so the level can
            // be laid out without one for each kind.
            return engine::GameObject::Create(path);
        },
        [this](const std::string&) { ++released; },
        [this](const std::string& path) -> std::optional<std::vector<uint8_t>> {
            auto it = texts.find(path);
            if (it == texts.end()) return std::nullopt;
            return it->second;
        }};
}

// Used at both ends of a content's life, and callable without one. A new process-wide manager that
// keeps state between levels needs its reset here, or one level's state shows up in the next.
void SceneContent::ResetAll(bool resetWorld) {
    if (resetWorld) engine::FrameDriver::Reset();
    GameMessageView::ClearForTests();
    HitManager::ResetForTest();
    CollectionIncomeConfig::ResetForTest();
    MatchGameCoreConfig::ResetForTest();
    GameConfig::ResetForTest();
    ViewDataConfig::ResetForTests();
    EngineViewZOrder::ResetForTests();
    GameResManager::ResetForTests();
    CollectTargetManager::ResetForTests();
    GameTargetResManager::ResetForTests();
    PreLoadManagerGameRes::ResetForTests();
    LevelLoadProcessManager::ResetForTests();
    MainThreadPoolManager::ClearPoolAfterGameScene();
    GameLogic::Instance = nullptr;
    // Put back to the starting value, so a run that switched it off does not change the one after
    // it.
    GameLogic::isThreadLogic = true;
    GameLogicBridge::Reset();
}

// hitEveryKind writes no rows at all for these kinds, whereas the kinds of KeepsOwnLevel do get
// rows, only without the level step.
bool SceneContent::IsBoardFixture(ItemType t) {
    switch (t) {
        case ItemType::NormalMap: case ItemType::ProduceMap: case ItemType::NewBalloonMap:
        case ItemType::EnterShaftMap: case ItemType::ExitShaftMap: case ItemType::FallCollectMap:
        case ItemType::EnterPortalMap: case ItemType::ExitPortalMap: return true;
        default: return false;
    }
}

bool SceneContent::KeepsOwnLevel(ItemType t) {
    switch (t) {
        case ItemType::WaterMap: case ItemType::GlassCoverMap: case ItemType::Cat: case ItemType::Magnet:
        case ItemType::WindMill: case ItemType::LightBox: case ItemType::Lamp: case ItemType::PotStand:
            return true;
        default: return false;
    }
}

// The id is 1000 plus the kind's place in NamedItemTypes: the first kind is 1000, the fourth 1003.
// buildTables counts the same ids up in two of its loops, so all three must walk the list in the
// same order. A kind outside the list gets 1000 plus the list's length, which is one past the last
// id in use.
int32_t SceneContent::ViewIdOf(ItemType t) {
    const auto& all = NamedItemTypes();
    return 1000 + static_cast<int32_t>(std::find(all.begin(), all.end(), t) - all.begin());
}

// Writes a complete new hit table over the one buildTables made. Only the bytes in `texts` change,
// and the loader hands out copies, so call this before the level reads its tables.
void SceneContent::hitEveryKind() {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::ItemHitDatas>> rows;
    // The same ids as the HitInfos rows in buildTables; keep the two lists in step, so that each
    // hit named here has a row there.
    const std::vector<int32_t> all{1005, 1006, 1007, 2001, 2002, 2003, 2004, 2005, 2007, 2008, 2009,
                                   3001, 3002, 3003, 3004, 3005, 4001, 4002};
    // Pieces and specials are cleared by every hit: by matches, by the
    // specials' blasts and by the bonus after a win.
    for (int32_t type : {40001, 40002, 40003, 40004, 40005}) {
        auto in = b.CreateVector(all);
        rows.push_back(::HitSystem::CreateItemHitDatas(b, type, 4, 1, true, true, 0, false, 0, 0, 0, in));
    }
    for (ItemType t : NamedItemTypes()) {
        const int32_t type = static_cast<int32_t>(t);
        // These five have their row from the loop above, and a second set would describe them
        // twice.
        if (type >= 40001 && type <= 40005) continue;
        // The board's fixtures (its ground, producers, shafts, portals,
        // fall exits) take no hit: a blast must not stop a column's drop.
        if (IsBoardFixture(t)) continue;
        // Water turns wet and a glass cover opens on a hit; walkers and
        // magnets are moved, not worn down: none of them loses a level.
        // Windmills, light boxes, lamps and pot stands count their own
        // level as blades and lamps light up: a table step on top would
        // take two levels a hit and leave a windmill at 0 with a blade
        // unlit, never to spin away.
        const bool subLevel = !KeepsOwnLevel(t);
        // Each remaining kind gets three rows that differ only in the stage. The hit list is
        // written before its row because a flatbuffer vector cannot be started while a table is
        // open.
        for (int32_t stage : {1, 2, 3}) {
            auto in = b.CreateVector(all);
            rows.push_back(
                ::HitSystem::CreateItemHitDatas(b, type, 4, stage, true, subLevel, 0, false, 0, 0, 0, in));
        }
    }
    b.Finish(::HitSystem::CreateItemHitDatasTable(b, b.CreateVector(rows)));
    setTable("HitSystem/ItemHitDatas", FinishedBytes(b));
}

// Gives the shared template itself, not a copy. A path the file does not list gives null here,
// while the loader's instantiate callback would make a plain object for it.
engine::GameObject* SceneContent::templateObject(const std::string& path) {
    auto tree = views.templates.find(path);
    if (tree == views.templates.end()) return nullptr;
    // A reference whose object was destroyed with its world tests false; the code then falls
    // through, builds the template again and overwrites the entry.
    if (auto it = templateObjects_.find(path); it != templateObjects_.end() && it->second)
        return it->second.get();
    if (!templateHolder_) {
        engine::GameObject* holder = engine::GameObject::Create("ViewTemplates");
        // Switched off before the first template is built under it, so the templates do not come
        // alive in the scene.
        holder->SetActive(false);
        templateHolder_ = holder;
    }
    engine::GameObject* made = engine::BuildObjectTree(tree->second, templateHolder_->transform(), path);
    templateObjects_[path] = made;
    return made;
}

// Static because it runs from the constructor's initializer list, before most members exist. On
// failure it returns a shared empty set, so `views` is bound in either case and the table code can
// walk it without a check.
const ItemViewTemplates& SceneContent::readItemViews(const std::string& file, std::string& error) {
    static const ItemViewTemplates none;
    // Done ahead of the read, so the component kinds are known when the templates that name them
    // are parsed.
    RegisterViewComKinds();
    std::string text, why;
    if (!engine::FileReader::ReadAll(file, text)) {
        error = "the item views " + file + " cannot be read";
        return none;
    }
    if (const ItemViewTemplates* read = ReadItemViewsOnce(text, why)) return *read;
    error = file + ": " + why;
    return none;
}

void SceneContent::loadItemViews() {
    // The parsed templates are shared, but `problems` belongs to one content, so each content
    // reports the same field errors again.
    for (const std::string& e : views.fieldErrors) problems.push_back(itemViewsFile_ + ": " + e);
    // The templates' sprites: one image asset per name the file gives.
    for (const std::string& name : views.sprites) sprites[name] = std::make_shared<const engine::Sprite>(name);
    // A name the template file does not list gives a null sprite. The map compares with
    // std::less<>, so the lookup needs no temporary string.
    engine::TreeSprites::Install([this](std::string_view name) -> engine::SpriteRef {
        auto it = sprites.find(name);
        return it == sprites.end() ? nullptr : it->second;
    });
    // Builds the same key as setTable does. The bytes are copied, not moved, because other
    // contents read the same templates.
    for (auto& [name, bytes] : views.clipTables) texts[Root + std::string("InLevelViewConfig/") + name + ".bytes"] = bytes;
}

// Each block fills its own builder and stores a copy of the finished bytes, since the builder's
// buffer goes away with the block. A table is found later by the exact name given to setTable.
void SceneContent::buildTables() {
    {
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<::HitSystem::HitInfos>> rows;
        for (int id : {1005, 1006, 1007, 2001, 2002, 2003, 2004, 2005, 2007, 2008, 2009, 3001, 3002, 3003, 3004,
                       3005, 4001, 4002})
            rows.push_back(::HitSystem::CreateHitInfos(b, id, 0, 0, 1, 0, false, 1));
        b.Finish(::HitSystem::CreateHitInfosTable(b, b.CreateVector(rows)));
        setTable("HitSystem/HitInfos", FinishedBytes(b));
    }
    {
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<::HitSystem::ItemHitDatas>> rows;
        // To begin with only these five types have a hit row, and only for hit 1005; hitEveryKind
        // replaces the table with a fuller one.
        for (int32_t type : {40001, 40002, 40003, 40004, 40005}) {
            auto in = b.CreateVector(std::vector<int32_t>{1005});
            rows.push_back(::HitSystem::CreateItemHitDatas(b, type, 4, 1, true, true, 0, false, 0, 0, 0, in));
        }
        b.Finish(::HitSystem::CreateItemHitDatasTable(b, b.CreateVector(rows)));
        setTable("HitSystem/ItemHitDatas", FinishedBytes(b));
    }
    {
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<::HitSystem::Income>> rows{::HitSystem::CreateIncome(
            b, 1, b.CreateString("Bomb"), b.CreateVector(std::vector<int64_t>{1, 1, 1}))};
        b.Finish(::HitSystem::CreateIncomeTable(b, b.CreateVector(rows)));
        setTable("HitSystem/Income", FinishedBytes(b));
        flatbuffers::FlatBufferBuilder u;
        // A table without rows, stored all the same so that a reader finds it present and empty.
        u.Finish(::HitSystem::CreateUnIncomeTable(u));
        setTable("HitSystem/UnIncome", FinishedBytes(u));
    }
    for (auto name : MatchGameCoreConfig::TableNames) {
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<MatchGameCore::Ring>> rings{
            MatchGameCore::CreateRing(b, 1, b.CreateVector(std::vector<int16_t>{2}))};
        auto r = b.CreateVector(rings);
        std::vector<flatbuffers::Offset<MatchGameCore::KeyFrame>> frames{MatchGameCore::CreateKeyFrame(b, 8)};
        auto f = b.CreateVector(frames);
        // One ring vector serves two fields; a flatbuffer may point at the same data twice, so the
        // bytes hold it once.
        b.Finish(MatchGameCore::CreateRingMapTable(b, r, r, f));
        setTable("MatchGameCore/" + std::string(name), FinishedBytes(b));
    }
    {
        flatbuffers::FlatBufferBuilder b;
        b.Finish(MatchGameCore::FiveFiveRingMapTableBuilder(b).Finish());
        setTable("MatchGameCore/FiveFiveRingMap", FinishedBytes(b));
    }
    {
        flatbuffers::FlatBufferBuilder b;
        MatchGameCore::GameConfigTableBuilder t(b);
        // Takes the built-in defaults, so loading this table leaves the fall timing unchanged. The
        // fields count from 1 and the array from 0: field 9 is d[8].
        const auto& d = GameConfig::DefaultFallActionFrames;
        t.add_FallActionFrames1(d[0]);
        t.add_FallActionFrames2(d[1]);
        t.add_FallActionFrames3(d[2]);
        t.add_FallActionFrames4(d[3]);
        t.add_FallActionFrames5(d[4]);
        t.add_FallActionFrames6(d[5]);
        t.add_FallActionFrames7(d[6]);
        t.add_FallActionFrames8(d[7]);
        t.add_FallActionFrames9(d[8]);
        b.Finish(t.Finish());
        setTable("MatchGameCore/GameConfig", FinishedBytes(b));
    }
    {
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<InLevelView::InLevelItem>> rows;
        // Must start and step as ViewIdOf does: the third named kind is 1002 here, in
        // GameRes_Element below and in the preload rows.
        int32_t id = 1000;
        for (ItemType t : NamedItemTypes()) {
            auto it = views.viewNames.find(t);
            // A kind without a view name in the template file keeps its row, with an empty name.
            const std::string view = it != views.viewNames.end() ? it->second : std::string();
            rows.push_back(InLevelView::CreateInLevelItem(b, static_cast<int32_t>(t), 100, id++, b.CreateString(view)));
        }
        b.Finish(InLevelView::CreateInLevelItemTable(b, b.CreateVector(rows)));
        setTable("InLevelView/InLevelItem", FinishedBytes(b));
        // The item views carry no custom values, so every effect id the
        // logic reads from them is 0: one plain template without clips
        // stands for them all (made and gone in the same step).
        flatbuffers::FlatBufferBuilder e;
        std::vector<flatbuffers::Offset<InLevelView::InLevelEffect>> effects = {
            InLevelView::CreateInLevelEffect(e, UnconfiguredEffectId, 100, EffectViewId, e.CreateString(""))};
        e.Finish(InLevelView::CreateInLevelEffectTable(e, e.CreateVector(effects)));
        setTable("InLevelView/InLevelEffect", FinishedBytes(e));
    }
    {
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<InLevelViewConfig::GameRes>> rows;
        int32_t id = 1000;
        for (ItemType t : NamedItemTypes()) {
            // Has to be spelled as the keys of views.templates are, because the loader looks the
            // template up by this exact path; otherwise the kind shows as a plain object.
            const std::string path = std::string("Prefabs/") + ItemTypeName(t) + ".prefab";
            rows.push_back(InLevelViewConfig::CreateGameRes(b, id++, b.CreateString(ItemTypeName(t)),
                                                        b.CreateString(path), b.CreateString(""), false));
        }
        // The row the common effect ends at: effect id 0 leads to view 999, and view 999 to this
        // path.
        rows.push_back(InLevelViewConfig::CreateGameRes(b, EffectViewId, b.CreateString("Effect"),
                                                    b.CreateString("Prefabs/Effect.prefab"), b.CreateString(""),
                                                    false));
        // The effects the template file gives a template of their own, by view id.
        for (const auto& [view, path] : views.effectPaths)
            rows.push_back(InLevelViewConfig::CreateGameRes(b, view, b.CreateString(path), b.CreateString(path),
                                                        b.CreateString(""), false));
        b.Finish(InLevelViewConfig::CreateGameResTable(b, b.CreateVector(rows)));
        setTable("InLevelViewConfig/GameRes_Element", FinishedBytes(b));
    }
    // The goals' target objects, by goal id.
    if (!views.targetTable.empty()) setTable("InLevelViewConfig/GameRes_Target", views.targetTable);
    {
        // Each item kind warms its own view, so a level's board finds its
        // views pooled when it is laid out.
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<LevelDataViewConfig::PreLoadElementTable>> rows;
        // The parts some kinds lay out beside their own piece.
        const std::map<ItemType, std::vector<ItemType>> parts = {
            {ItemType::WallBorder, {ItemType::WallLinkBorder}},
            {ItemType::RopeWallBorder, {ItemType::RopeWallLinkBorder}},
            {ItemType::RoseConveyor, {ItemType::RoseBack, ItemType::RoseQuad}},
            {ItemType::MachineTool, {ItemType::MachineToolPiping}},
            {ItemType::RainbowTube, {ItemType::RainbowTubePipe}},
            {ItemType::Pot, {ItemType::PotStand}},
            {ItemType::StreetLamp, {ItemType::StreetLampNew}}};
        for (ItemType t : NamedItemTypes()) {
            // The kind's own view comes first, then its parts: RoseConveyor lists three ids, its
            // own and those of RoseBack and RoseQuad, while a kind absent from `parts` lists one.
            // This local hides the member `views` inside the loop.
            std::vector<int32_t> views = {ViewIdOf(t)};
            if (auto it = parts.find(t); it != parts.end())
                for (ItemType part : it->second) views.push_back(ViewIdOf(part));
            rows.push_back(LevelDataViewConfig::CreatePreLoadElementTable(b, static_cast<int32_t>(t),
                                                                          b.CreateVector(views)));
        }
        // Every level warms the common effect.
        const int32_t effect = EffectViewId;
        // Passed to the table as a field of its own, apart from the rows by kind.
        const auto common = LevelDataViewConfig::CreatePreLoadElementTable(b, 0, 0, b.CreateVector(&effect, 1));
        b.Finish(LevelDataViewConfig::CreatePreLoadConfigTable(b, 0, b.CreateVector(rows), common));
        setTable("InLevelViewConfig/PreLoadConfig", FinishedBytes(b));
    }
}

}  // namespace Core
