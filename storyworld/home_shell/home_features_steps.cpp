/*
 * Carries out scripted feature steps and writes each outcome into the step's JSON line. Run picks
 * a handler by the op name and turns JSON exceptions into a failed step. Warehouse fills edit mode
 * 2, which TakeOut then draws from and Summary reports, so a takeOut normally follows a warehouse
 * step. The dice are built by the first dice step that succeeds and reused by later ones, while
 * the terrain views are computed afresh from the grid each time.
 */
#include "storyworld/home_shell/home_features_steps.h"

#include "engine/animation.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/object_tree.h"
#include "engine/random.h"
#include "engine/transform.h"
#include "home/edit/iso_edit_controller.h"
#include "storyworld/home_shell/iso_edit_mode2.h"
#include "storyworld/home_shell/terrain_test_views.h"
#include "storyworld/home_shell/throw_dice_logic.h"

namespace storyworld {

namespace {

// Gives nothing on failure and has then already put the reason into the line, so callers just
// return false. An unreadable file and text that does not parse get different messages.
std::optional<nlohmann::json> HomeFeaturesReadJson(const std::string& path, nlohmann::json& line) {
    std::string text;
    if (!engine::FileReader::ReadAll(path, text)) {
        line["error"] = "cannot read " + path;
        return std::nullopt;
    }
    nlohmann::json doc;
    if (std::string why; !engine::ParseJson(text, doc, why)) {
        line["error"] = path + " is not JSON: " + why;
        return std::nullopt;
    }
    return doc;
}

// Keeps four decimals, so 0.123456 becomes 0.1235. The sum is done in double because a widened
// float prints its tail: 0.1f would come out as 0.10000000149011612.
nlohmann::json HomeFeaturesRound(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

}  // namespace

HomeFeaturesSteps::HomeFeaturesSteps(std::string contentFolder, std::function<void(const nlohmann::json&)> print)
    : folder_(std::move(contentFolder)), print_(std::move(print)) {}

HomeFeaturesSteps::~HomeFeaturesSteps() {
    if (dice_ != nullptr) {
        engine::ObjectRef<ThrowDiceLogic> alive(dice_);
        if (alive) engine::Object::DestroyImmediate(dice_->gameObject());
    }
}

// These names must match the ones Run dispatches on; one added only here would end as an unknown
// step.
bool HomeFeaturesSteps::Handles(const std::string& op) {
    return op == "warehouse" || op == "takeOut" || op == "dice" || op == "terrainViews";
}

bool HomeFeaturesSteps::Run(const nlohmann::json& step, home::IsoEditController& edit,
                            const std::function<void(int)>& hold, nlohmann::json& line) {
    // A step's or a content file's value of the wrong kind or range fails the step, named.
    try {
        // A missing op reads as empty and ends in the unknown step error below.
        const std::string op = engine::JsonAt<std::string>(step, "op", "");
        if (op == "warehouse") return Warehouse(edit, line);
        if (op == "takeOut") return TakeOut(step, edit, line);
        if (op == "dice") return Dice(step, hold, line);
        if (op == "terrainViews") return TerrainViews(line);
        line["error"] = "unknown step " + op;
        return false;
    } catch (const nlohmann::json::exception& e) {
        line["error"] = e.what();
        return false;
    }
}

bool HomeFeaturesSteps::Warehouse(home::IsoEditController& edit, nlohmann::json& line) {
    const auto doc = HomeFeaturesReadJson(folder_ + "/" + StoredBuildingsFile, line);
    if (!doc) return false;
    if (!doc->is_array()) {
        line["error"] = std::string(StoredBuildingsFile) + ": not a list of stored buildings";
        return false;
    }
    std::vector<home::WarehouseEntry> entries;
    for (const auto& e : *doc) {
        // The object test goes first because value() throws on anything else. A missing buildId
        // becomes null, so it is refused the same way as a negative number or a text.
        if (!e.is_object() || !e.value("buildId", nlohmann::json()).is_number_unsigned()) {
            line["error"] = std::string(StoredBuildingsFile) + ": bad entry " + e.dump();
            return false;
        }
        // An entry with only a buildId stores one copy with function id 0.
        entries.push_back({engine::JsonAs<uint64_t>(e["buildId"]), engine::JsonAt<uint64_t>(e, "functionId", 0),
                           engine::JsonAt<int>(e, "count", 1)});
    }
    // Reached only once every entry has been read, so a bad one leaves the edit mode as it was.
    edit.InitEditMode2(entries);
    return true;
}

// As the storage screen takes a building out: its first stored function id, one copy.
bool HomeFeaturesSteps::TakeOut(const nlohmann::json& step, home::IsoEditController& edit, nlohmann::json& line) {
    // Null when there is no edit mode 2 and also when another implementation fills the slot.
    auto* mode = dynamic_cast<IsoEditMode2*>(edit.GetEditMode2());
    if (mode == nullptr || !step.value("object", nlohmann::json()).is_number_unsigned()) {
        line["error"] = "takeOut needs the warehouse and an object's config id";
        return false;
    }
    // The warehouse is keyed by storage ids, the config id times StorageScale, and the product
    // needs 64 bits.
    const uint64_t sid = engine::JsonAs<uint64_t>(step["object"]) * IsoEditMode2::StorageScale;
    // Looked up before the removal, so the line names the function id of the copy being taken out.
    const uint64_t func = mode->GetBuildingFuncId(sid);
    line["func"] = func;
    mode->SetBuildingStorage(sid, func, -1, true);
    return true;
}

// Without the full edit mode 2 the line is left untouched, with no warehouse key at all.
void HomeFeaturesSteps::Summary(const home::IsoEditController& edit, nlohmann::json& line) {
    const auto* mode = dynamic_cast<const IsoEditMode2*>(edit.GetEditMode2());
    if (mode == nullptr) return;
    nlohmann::json stored = nlohmann::json::array(), actions = nlohmann::json::array();
    // Each push adds a two-element array, [sid, size]. The ids stay numbers this way, where keys
    // of a JSON object would have to be strings.
    for (const auto& [sid, funcs] : mode->GetStorage()) stored.push_back({sid, funcs.size()});
    for (const auto& [sid, net] : mode->GetActions()) actions.push_back({sid, net});
    line["warehouse"] = {{"stored", stored}, {"tab0", mode->GetBuildingNum(0)}, {"changed", mode->IsChanged()},
                         {"actions", actions}};
}

bool HomeFeaturesSteps::Dice(const nlohmann::json& step, const std::function<void(int)>& hold, nlohmann::json& line) {
    // dice_ is set only after both dice were built, so a step that failed on bad content leaves it
    // null and the next dice step reads the file again.
    if (dice_ == nullptr) {
        const auto doc = HomeFeaturesReadJson(folder_ + "/" + DiceFile, line);
        if (!doc) return false;
        // A document that is not an object becomes null here and fails the list test, rather than
        // throwing from value().
        const nlohmann::json list = doc->is_object() ? doc->value("dice", nlohmann::json()) : nlohmann::json();
        if (!list.is_array() || list.size() != 2) {
            line["error"] = std::string(DiceFile) + ": not two dice";
            return false;
        }
        // Remembers the objects built so far: if the second die's tree is bad, the catch below
        // destroys the first instead of leaving it in the scene.
        std::vector<engine::GameObject*> made;
        try {
            for (const auto& d : list) {
                engine::CheckObjectTree(d.at("tree"));
                made.push_back(engine::BuildObjectTree(d.at("tree"), nullptr));
                auto* anim = made.back()->AddComponent<engine::Animation>();
                anim->playAutomatically = false;
                const float seconds = engine::JsonAt<float>(d, "clipSeconds", 0.5f);
                for (const std::string& clip : DiceRollComponent::animationPurples) anim->AddClip(clip, seconds);
            }
        } catch (const std::exception& e) {
            for (engine::GameObject* g : made) engine::Object::DestroyImmediate(g);
            line["error"] = std::string(DiceFile) + ": " + e.what();
            return false;
        }
        auto* root = engine::GameObject::Create("ThrowDice");
        dice_ = root->AddComponent<ThrowDiceLogic>();
        dice_->comp1 = made[0]->AddComponent<DiceRollComponent>();
        dice_->comp2 = made[1]->AddComponent<DiceRollComponent>();
        // Splits an 8 by 8 area into four landing quadrants of 4 by 4, the last starting at (4,
        // 4).
        dice_->Init(0, 0, 8, 8);
        for (DiceRollComponent* die : {dice_->comp1, dice_->comp2})
            die->onLanded = [this](DiceRollComponent& d) {
                // Printed as a line of its own while the frames below are run; the step's line
                // gets only the finished flag.
                const engine::Vector3 p = d.transform()->localPosition();
                nlohmann::json landed{{"landed", d.gameObject()->name()}, {"face", d.lastFace},
                                      {"at", {HomeFeaturesRound(p.x), HomeFeaturesRound(p.y)}}};
                if (d.usedparticleobj != nullptr && d.usedparticleobj->activeSelf())
                    landed["effect"] = d.usedparticleobj->name();
                print_(landed);
            };
    }
    const nlohmann::json faces = step.value("faces", nlohmann::json::array({0, 0}));
    // Anything but a list of two gives 0 for both dice. In a proper pair only the entry that is
    // not an integer falls back, so [3, "x"] gives 3 and 0.
    const int n1 = faces.is_array() && faces.size() == 2 && faces[0].is_number_integer() ? engine::JsonAs<int>(faces[0]) : 0;
    const int n2 = faces.is_array() && faces.size() == 2 && faces[1].is_number_integer() ? engine::JsonAs<int>(faces[1]) : 0;
    // Seeded anew before every throw, so a step's random draws depend on its own seed and not on
    // the steps before it.
    engine::Random::InitState(engine::JsonAt<int>(step, "seed", 1));
    bool finished = false;
    const nlohmann::json to = step.value("to", nlohmann::json());
    // Indexes without checking, so it may be called only after the shape test below has passed.
    auto cell = [&to](size_t i) {
        return engine::Vector3{engine::JsonAs<float>(to[i][0]), engine::JsonAs<float>(to[i][1]), 0};
    };
    // With [[3, 4], [5, 6]] the first die goes to (3, 4) and the second to (5, 6). The sizes are
    // tested before the elements are touched, and any other shape falls back to a throw without
    // given positions.
    if (to.is_array() && to.size() == 2 && to[0].is_array() && to[0].size() == 2 && to[1].is_array() &&
        to[1].size() == 2 && to[0][0].is_number() && to[0][1].is_number() && to[1][0].is_number() && to[1][1].is_number())
        dice_->ThrowByPosition(cell(0), cell(1), n1, n2, [&finished] { finished = true; });
    else
        dice_->Throw(n1, n2, [&finished] { finished = true; });
    // Runs one frame at a time to stop as soon as the throw ends. After 300 frames without an end
    // the step fails.
    for (int i = 0; i < 300 && !finished; ++i) hold(1);
    line["finished"] = finished;
    return finished;
}

bool HomeFeaturesSteps::TerrainViews(nlohmann::json& line) {
    const auto grid = TerrainTestGrid::Read(folder_ + TerrainTestGrid::RelativePath);
    if (!grid) {
        line["error"] = std::string("cannot read the terrain test grid ") + TerrainTestGrid::RelativePath;
        return false;
    }
    TerrainSurfaceRenderQuickTest nine;
    nine.GeneratePredefinedUVs();
    nine.Rebuild(*grid);
    TerrainSurfaceVexSplatRenderQuickTest splat;
    splat.Rebuild(*grid);
    nlohmann::json pieces = nlohmann::json::array(), weights = nlohmann::json::array();
    // Numbers the cells row by row and is not reset between rows, to match the order of the splat
    // weights. With rows of three, the cell at x = 1, y = 1 is unit 4.
    size_t unit = 0;
    for (int32_t y = 0; y < static_cast<int32_t>(grid->rows.size()); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(grid->rows[static_cast<size_t>(y)].size()); ++x, ++unit) {
            nlohmann::json cell = nlohmann::json::array();
            // The nine positions of a cell, 0 to 8, each give three values that together select
            // one predefined UV index.
            for (int32_t p = 0; p < 9; ++p) {
                const auto piece = TerrainSurfaceRenderQuickTest::PieceOf(*grid, x, y, static_cast<home::TerrainSurfaceGridPos>(p));
                cell.push_back(TerrainSurfaceRenderQuickTest::GetPreUVIndex(piece[0], piece[1], piece[2]));
            }
            pieces.push_back(cell);
            nlohmann::json corners = nlohmann::json::array();
            for (const engine::Vector4& w : splat.weights[unit])
                corners.push_back({HomeFeaturesRound(w.x), HomeFeaturesRound(w.y), HomeFeaturesRound(w.z), HomeFeaturesRound(w.w)});
            weights.push_back(corners);
        }
    line["units"] = nine.units.size();
    line["pieces"] = pieces;
    line["weights"] = weights;
    return true;
}

}  // namespace storyworld
