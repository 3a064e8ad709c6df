/*
 * Builds the merge board's scene from its JSON content and takes it down again. Read turns the
 * text into sprite names, template paths and a position; Open installs the Lua bindings, creates
 * the objects, points the manager's services at them and loads the templates into MergeMain. The
 * scene holds plain pointers to the manager and the Lua environment and uses both in its
 * destructor, so both must outlive it. When the bridge comes from the script's MergeBridge global,
 * the script must have run before Open.
 */
#include "merge/merge_scene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/loading/bundle_asset_loader.h"
#include "engine/application.h"
#include "engine/json_read.h"
#include "engine/object.h"
#include "merge/merge_lua_bindings.h"
#include "merge/merge_records.h"
#include "merge/merge_view_kinds.h"
#include "services/audio/audio_manager.h"
#include "services/audio/audio_manager_behaviour.h"
#include "services/lua/archive_bindings.h"
#include "services/lua/binding/lua_binding.h"

namespace merge {

// Values go into a local object that starts with the defaults, and a failure returns nothing, so a
// caller never gets half-read content. The first bad key ends the read with its message; unknown
// top-level keys are ignored.
std::optional<MergeSceneContent> MergeSceneContent::Read(std::string_view text, std::string& error) {
    nlohmann::json j;
    if (std::string why; !engine::ParseJson(text, j, why)) {
        error = "not a JSON object (not JSON: " + why + ")";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    MergeSceneContent c;
    // Fills the strings behind `out` from a list of exactly `count` names. A missing key also
    // returns true and leaves the defaults. `out` must hold `count` pointers, since the loop
    // indexes both together. Empty names pass here; Open turns an empty cover sprite into null.
    auto names = [&](const char* key, size_t count, std::vector<std::string*> out) {
        if (!j.contains(key)) return true;
        const nlohmann::json& a = j[key];
        if (!a.is_array() || a.size() != count) {
            error = std::string("\"") + key + "\" must be a list of " + std::to_string(count) + " sprite names";
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            if (!a[i].is_string()) {
                error = std::string("\"") + key + "\" entry " + std::to_string(i) + " is not a name";
                return false;
            }
            *out[i] = a[i].get<std::string>();
        }
        return true;
    };
    // The pointers taken below point into this vector, so its size is settled first and must not
    // change until `names` has run.
    c.coverSprites.resize(5);
    if (!names("gridSprites", 3, {&c.gridSprite1, &c.gridSprite2, &c.gridSprite3}) ||
        !names("coverSprites", 5, {&c.coverSprites[0], &c.coverSprites[1], &c.coverSprites[2], &c.coverSprites[3],
                                   &c.coverSprites[4]}))
        return std::nullopt;
    if (j.contains("templates")) {
        const nlohmann::json& t = j["templates"];
        if (!t.is_object()) {
            error = "\"templates\" must map MergeMain's template fields to asset paths";
            return std::nullopt;
        }
        for (const auto& [field, path] : t.items()) {
            // A misspelt field fails the whole read, while a known field whose asset does not load
            // costs only that template in Open.
            if (!IsTemplateField(field)) {
                error = "\"templates\": no template field \"" + field + "\"";
                return std::nullopt;
            }
            if (!path.is_string() || path.get<std::string>().empty()) {
                error = "\"templates\": \"" + field + "\" is not an asset path";
                return std::nullopt;
            }
            c.templates.emplace_back(field, path.get<std::string>());
        }
    }
    if (j.contains("shopIcon")) {
        const nlohmann::json& p = j["shopIcon"];
        float xyz[3] = {};
        // Used when the shape is wrong: for [1, 2] the size test fails before JsonNumber is given
        // `why`, so the error ends in "not a list of 3".
        std::string why = "not a list of 3";
        if (!p.is_array() || p.size() != 3 || !engine::JsonNumber(p[0], xyz[0], why) || !engine::JsonNumber(p[1], xyz[1], why) ||
            !engine::JsonNumber(p[2], xyz[2], why)) {
            error = "\"shopIcon\" must be a position of 3 numbers: " + why;
            return std::nullopt;
        }
        c.shopIcon = {xyz[0], xyz[1], xyz[2]};
    }
    if (j.contains("selectSprite")) {
        if (!j["selectSprite"].is_string()) {
            error = "\"selectSprite\" is not a name";
            return std::nullopt;
        }
        c.selectSprite = j["selectSprite"].get<std::string>();
    }
    return c;
}

namespace {
constexpr const char* kCoverBreakEffects = "CoverBreakEffects/";
// TemplateField reads the id as a single digit, so raising this above 9 means changing that
// parsing too.
constexpr size_t kMaxCoverId = 4;

// The field a template fills; null for a name that is none.
engine::GameObject** TemplateField(MergeMain& main, std::string_view field) {
    // Keep these names in step with IsTemplateField. A name found only there passes Read but gets
    // no slot, and Open lists its template as an error.
    const std::pair<std::string_view, engine::GameObject**> named[] = {
        {"gridPrefab", &main.gridPrefab},
        {"piecePrefab", &main.piecePrefab},
        {"mergePieceShop", &main.mergePieceShop},
        {"mergePieceTips", &main.mergePieceTips},
        {"Effect_Merge_Pieceloop", &main.Effect_Merge_Pieceloop},
        {"Effect_Merge_Accelerator", &main.Effect_Merge_Accelerator},
        {"ConerCharging", &main.ConerCharging},
        {"ConerLock", &main.ConerLock},
        {"ConerLightning", &main.ConerLightning},
        {"Effect_Merge_Absorb", &main.Effect_Merge_Absorb},
        {"Effect_Merge_Release", &main.Effect_Merge_Release}};
    for (const auto& [n, f] : named)
        if (n == field) return f;
    if (field.starts_with(kCoverBreakEffects)) {
        const std::string_view id = field.substr(std::string_view(kCoverBreakEffects).size());
        // One digit from 1 to 4: "CoverBreakEffects/3" gives 3, while an id of "0", "5", "12" or
        // nothing gives null.
        if (id.size() != 1 || id[0] < '1' || static_cast<size_t>(id[0] - '0') > kMaxCoverId) return nullptr;
        const size_t coverId = static_cast<size_t>(id[0] - '0');
        // Grows to 5 entries at once, so the id is the index and entry 0 is never handed out.
        // Growing can move the entries, so a returned address should be used at once, as Open
        // does.
        if (main.CoverBreakEffects.size() <= coverId) main.CoverBreakEffects.resize(kMaxCoverId + 1, nullptr);
        return &main.CoverBreakEffects[coverId];
    }
    return nullptr;
}
}  // namespace

bool MergeSceneContent::IsTemplateField(std::string_view field) {
    // Built on the first call and reused afterwards; the loop adds "CoverBreakEffects/1" to
    // "CoverBreakEffects/4".
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"gridPrefab", "piecePrefab", "mergePieceShop", "mergePieceTips", "Effect_Merge_Pieceloop",
                                      "Effect_Merge_Accelerator", "ConerCharging", "ConerLock", "ConerLightning",
                                      "Effect_Merge_Absorb", "Effect_Merge_Release"};
        for (size_t id = 1; id <= kMaxCoverId; ++id) n.push_back(kCoverBreakEffects + std::to_string(id));
        return n;
    }();
    return std::find(names.begin(), names.end(), field) != names.end();
}

namespace {
constexpr const char* kBoardTable = "MergeBoard";

// The board's records by cell and the data folder the script's player
// archive goes in; the script saves through the archive bindings.
void InstallBoardTable(Lua::Env& env, MergeManager& m, const std::string& dataFolder) {
    Lua::LuaTable board = env.NewTable();
    // Looks the cell up at call time, so the script sees the board as it stands; an empty cell
    // gives an invalid table. `env` and `m` are captured by reference in functions that Lua keeps,
    // so both must exist whenever the script calls them.
    auto record = [&env, &m](int32_t r, int32_t c, auto fill) -> Lua::LuaTable {
        MergeItem* i = m.GetMergeItemByRowCol(r, c);
        return i ? fill(i, env.NewTable()) : Lua::LuaTable{};
    };
    // A component's record, or nil for an item without it.
    auto component = [record]<typename Com>(Com*) {
        return std::function<Lua::LuaTable(int32_t, int32_t)>([record](int32_t r, int32_t c) {
            return record(r, c, [](MergeItem* i, Lua::LuaTable t) {
                const auto* p = i->GetCom<Com>();
                return p ? p->Serialize(t) : Lua::LuaTable{};
            });
        });
    };
    // Level and ItemNum are functions, so each call reads the manager's current value; DataFolder
    // below is a string fixed when the table is made.
    board.Set("Level", std::function<std::string()>([&m] { return m.level; }));
    board.Set("ItemNum", std::function<int32_t()>([&m] { return m.mergeItemNum; }));
    board.Set("Item", std::function<Lua::LuaTable(int32_t, int32_t)>([record](int32_t r, int32_t c) {
        return record(r, c, [](MergeItem* i, Lua::LuaTable t) { return i->Serialize(t); });
    }));
    // The null pointers only carry the component type to the lambda's template parameter and are
    // never read.
    board.Set("Produce", component(static_cast<ProduceCom*>(nullptr)));
    board.Set("Cover", component(static_cast<CoverCom*>(nullptr)));
    board.Set("Stack", component(static_cast<StackCom*>(nullptr)));
    board.Set("DataFolder", dataFolder);
    env.Global().Set(kBoardTable, board);
}
}  // namespace

std::unique_ptr<MergeScene> MergeScene::Open(MergeManager& manager, MergeBoardTables& tables, Lua::Env& env,
                                             std::unique_ptr<IMergeBridge> bridge,
                                             const MergeSceneContent& content) {
    // Has to come first: the Open called next looks at services.tables to decide whether the audio
    // manager gets them.
    tables.Attach(manager);
    return Open(manager, env, std::move(bridge), content);
}

std::unique_ptr<MergeScene> MergeScene::Open(MergeManager& manager, Lua::Env& env,
                                             std::unique_ptr<IMergeBridge> bridge,
                                             const MergeSceneContent& content) {
    // The constructor is private, out of reach of make_unique. Setting the manager and environment
    // straight away lets the destructor clear up if a later step throws.
    std::unique_ptr<MergeScene> scene(new MergeScene());
    scene->manager_ = &manager;
    scene->env_ = &env;
    InstallMergeBindings(env);
    InstallArchiveBindings(env);
    InstallBoardTable(env, manager, engine::Application::persistentDataPath());
    // A bridge passed in takes precedence over the script's global.
    if (!bridge) bridge = LuaMergeBridge(env.Global().Get<Lua::LuaTable>("MergeBridge"));

    engine::GameObject* root = engine::GameObject::Create("MergeMain");
    auto child = [root](const char* name) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform()->SetParent(root->transform(), false);
        return o;
    };
    scene->root_ = root;
    engine::GameObject* chessBoard = child("chessBoard");
    engine::GameObject* pieceLayer = child("pieceLayer");
    engine::GameObject* overLayer = child("overLayer");
    engine::GameObject* selectImg = child("selectImg");
    // The bottom bar's shop button, which shop purchases fly from.
    engine::GameObject* shop = root;
    // Each object goes under the previous one, giving
    // MergeMain/MergeBottomViewPH/MergeBottomView/ShopBtnPanelPH and leaving `shop` at the
    // innermost, which takes the position.
    for (const char* name : {"MergeBottomViewPH", "MergeBottomView", "ShopBtnPanelPH"}) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform()->SetParent(shop->transform(), false);
        shop = o;
    }
    shop->transform()->SetPosition(content.shopIcon);
    selectImg->AddComponent<engine::Image>()->sprite = std::make_shared<engine::Sprite>(content.selectSprite);
    selectImg->SetActive(false);

    auto sprite = [](const std::string& name) { return std::make_shared<const engine::Sprite>(name); };
    // The grid prefab is not loaded yet; it is filled in at the end of this method.
    manager.services.scene = {chessBoard, sprite(content.gridSprite1), sprite(content.gridSprite2),
                              sprite(content.gridSprite3), nullptr};
    scene->views_ = std::make_unique<EngineMergeViews>(pieceLayer, overLayer);
    manager.services.views = scene->views_.get();
    // The board's clock is the server's: cool-downs and bubbles run on while it is closed.
    manager.services.validTime = [] { return networkValidTime ? networkValidTime() : 0; };
    manager.services.playSound = [](int32_t id) { AudioManager::Instance().playSoundEffect(id); };
    // The audio manager finds the board's sounds in the board's tables.
    if (manager.services.tables) {
        AudioManagerBehaviour::SetTableManager(manager.services.tables);
        // Lets the destructor clear the audio manager's tables only if this scene set them.
        scene->audioTables_ = true;
    }

    scene->main_ = root->AddComponent<MergeMain>(std::move(bridge), manager);
    MergeMain& main = *scene->main_;
    main.root = root;
    main.chessBoard = chessBoard;
    main.selectImg = selectImg;
    main.pieceLayer = pieceLayer;
    main.overLayer = overLayer;
    // An empty name still takes a place, as null, so the index remains the cover id.
    for (const std::string& name : content.coverSprites)
        main.CoverSprites.push_back(name.empty() ? nullptr : sprite(name));
    // The templates as the package holds them; the views copy them.
    RegisterMergeViewKinds();
    for (const auto& [field, path] : content.templates) {
        engine::GameObject* loaded = nullptr;
        // The callback writes to the local `loaded`, which is read right after the call, so the
        // load must finish before LoadPrefabSync returns.
        engine::AssetRequestPtr request = AssetBundleMgr::BundleAssetLoader::LoadPrefabSync(
            path, [&loaded](engine::Object* asset, const engine::AssetRequestPtr&) {
                // An asset that is not a GameObject gives null and counts as not loaded.
                loaded = dynamic_cast<engine::GameObject*>(asset);
            },
            false);
        engine::GameObject** slot = TemplateField(main, field);
        if (loaded == nullptr || slot == nullptr) {
            if (request) request->Release();
            scene->templateErrors_.push_back(field + ": " + path);
            continue;
        }
        *slot = loaded;
        // Held until the destructor, because MergeMain keeps pointing at the loaded prefab.
        scene->templateRequests_.push_back(std::move(request));
    }
    manager.services.scene.gridPrefab = main.gridPrefab;
    return scene;
}

bool MergeScene::LoadGame(std::shared_ptr<IMergeGameData>& game, std::string& error) {
    // Cleared first, so a failure leaves a null game and not the caller's earlier one.
    game.reset();
    try {
        Lua::LuaTable bridge = env_->Global().Get<Lua::LuaTable>("MergeBridge");
        if (!bridge.IsValid()) throw Lua::LuaException("the script sets no MergeBridge table");
        // Only the outer table is obtained here. The game's getters call Lua later, so their
        // exceptions reach whoever reads the game, outside this try.
        game = LuaMergeGameData(bridge.CallMethod<Lua::LuaTable>("LoadGame"));
    } catch (const std::exception& e) {
        // The script's own sentence: the call's error line carried its place and trace.
        error = e.what();
        error = error.substr(0, error.find("\nstack traceback:"));
        // Strips the chunk name and line: `[string "main"]:12: bad save` becomes "bad save". The
        // search for ": " starts after `"]:`, so it finds the one behind the line number. Messages
        // without that prefix stay whole.
        if (const size_t at = error.find("\"]:"); error.starts_with("[string \"") && at != std::string::npos)
            if (const size_t colon = error.find(": ", at + 3); colon != std::string::npos) error = error.substr(colon + 2);
        return false;
    }
    return true;
}

WiringReport MergeScene::Wiring() const {
    WiringReport w;
    const MergeServices& s = manager_->services;
    w.Add("services.tables", s.tables != nullptr);
    w.Add("services.layouts", s.layouts != nullptr);
    w.Add("services.random", s.random != nullptr);
    // Open installs a function that looks up networkValidTime on each call and gives 0 without it,
    // so the service alone would always look wired. The time source may therefore also be set
    // after Open.
    w.Add("services.validTime", static_cast<bool>(s.validTime) && static_cast<bool>(networkValidTime));
    w.Add("services.realtime", static_cast<bool>(s.realtime));
    w.Add("services.views", s.views != nullptr);
    w.Add("services.playSound", static_cast<bool>(s.playSound));
    w.Add("services.scene", s.scene.chessBoard != nullptr);
    w.Add("audio.tables", audioTables_);
    // The link has to hold both ways: the manager must name this component, and the component must
    // sit on this scene's root.
    w.Add("MergeMain", main_ != nullptr && manager_->main == main_ && main_->gameObject() == root_);
    w.Add("templates", templateErrors_.empty());
    w.Add("lua.MergeBridge", env_ != nullptr && env_->Global().Get<Lua::LuaTable>("MergeBridge").IsValid());
    w.Add("lua.MergeBoard", env_ != nullptr && env_->Global().Get<Lua::LuaTable>(kBoardTable).IsValid());
    return w;
}

MergeScene::~MergeScene() {
    if (main_) {
        // MergeMain goes while the services are still set; they are cleared only afterwards.
        main_->Destroy();
        engine::Object::DestroyImmediate(main_);
        main_ = nullptr;
    }
    // The board's services must not outlive the scene they point into.
    if (manager_) {
        manager_->services.scene = {};
        // views_ is freed after this body ends, so the manager's raw pointer is dropped while the
        // views still exist.
        manager_->services.views = nullptr;
        manager_->services.playSound = nullptr;
        manager_->services.validTime = nullptr;
    }
    // The script's board table reads the manager, which may go before the script.
    if (env_) env_->Global().Set(kBoardTable, Lua::LuaTable{});
    if (audioTables_) AudioManagerBehaviour::SetTableManager(nullptr);
    if (root_) engine::Object::Destroy(root_);
    // Requests of failed templates were released in Open and are not in this list, so none is
    // released twice.
    for (const engine::AssetRequestPtr& r : templateRequests_) r->Release();
}

}  // namespace merge
