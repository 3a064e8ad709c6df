/*
 * Plays a checked touch script against a running home world and writes what happens as JSON lines.
 * Each step turns its cells into screen points, feeds a scripted finger to the engine and runs
 * frames, so edits go through the same controller as real touches. Event and submit callbacks
 * write their lines while those frames run, and the step's own line follows with the state it
 * left. After the last step the confirm batches are asked for their results and the world is read
 * back. If a data folder is given, the changed blocks are then kept there, once their encoding is
 * done.
 */
#include "tools/tessily_home/home_touches_run.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <any>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/frame_driver.h"
#include "engine/graphics.h"
#include "engine/time.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/touch_script.h"
#include "home/edit/iso_edit_controller.h"
#include "home/edit/iso_edit_slots.h"
#include "home/edit/iso_terrain_edit_controller.h"
#include "home/remote/remote_block_data_handle.h"
#include "home/remote/remote_block_manager.h"
#include "home/render/instance_object_group.h"
#include "home/render/wall_instance_object.h"
#include "home/render/wallpaper_style_controller.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/edit_error.h"
#include "home/scene_world/isometric_scene_base.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/terrain/i_terrain_data_proxy.h"
#include "home/terrain/terrain_forbidden_zone_data.h"
#include "home/world_data/dynamic_world_data.h"
#include "home/world_data/modify_data.h"
#include "home/world_data/utility.h"
#include "home/world_data/world_data.h"
#include "home/world_data/world_setting.h"
#include "runtime/core/event_manager.h"
#include "runtime/input/skivan.h"
#include "runtime/platform/base64.h"
#include "services/lua/binding/lua_env.h"
#include "storyworld/home_shell/home_features_steps.h"
#include "tools/shared/line_writer.h"

namespace home_run {

// The terrain kind that paints surfaces (water, ground ...), not roads.
constexpr int32_t kSurfaceKind = 1000;



std::vector<SavedBlock> ReadSavedBlocks(const std::string& folder) { return home::KeptHomeBlocks::Read(folder); }

// The records the scripts' data manager took as the server's copy (the
// finish callbacks of the scripts' batches), oldest first.
std::vector<SavedBlock> TakenByScripts(Lua::Env& env) {
    // A missing manager or a missing "saved" table gives an empty list, not a failure, so a run
    // whose scripts saved nothing passes through here quietly.
    std::vector<SavedBlock> out;
    const auto manager = env.Global().TryGet<Lua::LuaTable>(std::string("NewHomeSystemDataManager"));
    const auto saved = manager ? manager->TryGet<Lua::LuaTable>(std::string("saved")) : std::nullopt;
    if (!saved) return out;
    // Lua sequences count from 1, so the walk includes Length() itself and keeps the scripts'
    // order.
    for (int64_t i = 1; i <= saved->Length(); ++i) {
        const auto r = saved->TryGet<Lua::LuaTable>(i);
        // A record without a "taken" flag counts as not taken. A taken record without data is
        // skipped too, while a missing tp, id or version becomes 0.
        if (!r || !r->TryGet<bool>(std::string("taken")).value_or(false)) continue;
        const auto data = r->TryGet<std::string>(std::string("data"));
        if (!data) continue;
        out.push_back({static_cast<int32_t>(r->TryGet<int64_t>(std::string("tp")).value_or(0)),
                       static_cast<uint64_t>(r->TryGet<int64_t>(std::string("id")).value_or(0)),
                       static_cast<uint32_t>(r->TryGet<int64_t>(std::string("version")).value_or(0)), *data});
    }
    return out;
}

// Adds what the scripts took and what the world holds for the server and
// has not sent (there is no login offline) to the kept blocks.
bool KeepSavedBlocks(const std::string& folder, home::SceneWorld& world, Lua::Env& env) {
    std::string error;
    // The scripts' records go in first and the world's unsent blocks after them, so for a block
    // found in both, the world's entry stands later in the list.
    std::vector<SavedBlock> blocks = TakenByScripts(env);
    for (SavedBlock& b : home::KeptHomeBlocks::Unsent(world)) blocks.push_back(std::move(b));
    if (home::KeptHomeBlocks::Keep(folder, blocks, error)) return true;
    std::cerr << "tessily_home: cannot keep the saved blocks: " << error << "\n";
    return false;
}

// The state of every locked zone of the loaded blocks, by zone position.
std::map<std::pair<int32_t, int32_t>, int32_t> ZoneStates(home::SceneWorld& world) {
    // Keyed by position so that two snapshots can be compared zone by zone, as the openZone step
    // does before and after an unlock.
    std::map<std::pair<int32_t, int32_t>, int32_t> out;
    const home::int2 range = world.WorldData()->Setting().WorldRange();
    for (const home::ForbiddenZoneInstance& z : world.Operator()->QueryForbiddenZone(home::int4{0, 0, range.x, range.y}))
        out[{z.zone.x, z.zone.y}] = z.zone.state;
    return out;
}

// The edit pad under the object being placed, as the last frame drew it:
// its tiles and arrows (a quad each) and its draws; none while it is hidden.
nlohmann::json DrawnPad(const home::EditorModeBottomPad& pad) {
    // A null value, not an empty object, marks the hidden pad; the caller tests for it and leaves
    // "pad" out of the step's line.
    if (!pad.Valid()) return nullptr;
    int drawn = 0;
    const std::vector<engine::DrawMeshRecord>& draws = engine::Graphics::meshDraws();
    // The records are walked from the newest back and the walk stops at the first one from another
    // frame, which relies on draws being appended in frame order. Each match adds 1, as a true
    // comparison counts as 1.
    for (auto d = draws.rbegin(); d != draws.rend() && d->frame == engine::Time::frameCount(); ++d)
        drawn += d->mesh == &pad.LargeMesh() || d->mesh == &pad.ShadowMesh() || d->mesh == &pad.ArrowMesh();
    // A quad has four vertices, so a tile mesh of 24 vertices reports 6 tiles.
    return {{"tiles", pad.LargeMesh().vertexCount() / 4}, {"arrows", pad.ArrowMesh().vertexCount() / 4}, {"draws", drawn}};
}

// Returns 0 when the script played through and its blocks were kept, 1 when a confirm threw or the
// blocks could not be kept. The steps must come from ReadTouchScript: the cells a step needs are
// dereferenced here without a test.
int PlayTouches(const Order& o, storyworld::HomeWorldEntry& homeEntry, const std::vector<home_scripts::TouchStep>& steps,
                home::IsometricSceneBase& scene, home::SceneWorldController& controller,
                const std::function<void()>& frame) {
    // Touches are placed in screen coordinates worked out from cells, so the size is fixed before
    // the first cell is projected.
    engine::Screen::SetResolution(1280, 720);
    Core::TouchSystem::Skivan::Instance()->overUiTest = [](engine::Vector2) { return false; };
    home::IsoEditController* edit = homeEntry.Home().AddEditController(controller, scene);
    home::IsoTerrainEditController& terrain = edit->TerrainEdit();
    auto* bus = Core::Event::EventManager::Instance();
    std::vector<uint32_t> observers;
    // The returned ids are collected because unregistering needs them at the end of the run.
    for (uint32_t id : {12001u, 12002u, 12003u, 12004u, 12601u})
        observers.push_back(bus->RegisterObserver(id, [](Core::Event::GameEvent& e) {
            nlohmann::json line{{"event", e.ID()}};
            if (e.ID() == 12601 && e.Data().size() == 3)
                line["error"] = static_cast<int32_t>(std::any_cast<home::EditError>(e.Data()[2]));
            // The pointer form of any_cast gives null for a payload of another type, so the line
            // is then written without "object" and nothing is thrown.
            if (e.ID() == 12001 && !e.Data().empty())
                if (const auto* id = std::any_cast<uint64_t>(&e.Data()[0])) line["object"] = *id;
            tools::LineWriter::Write(line.dump());
        }));
    // Called in the middle of a step, so a submit line stands before the line of the step that
    // caused it.
    edit->onSubmit = [](const home::ModifyData& m) {
        tools::LineWriter::Write(nlohmann::json{{"submit", m.ToString()}, {"wareHouse", m.wareHouseOperator}}.dump());
    };
    edit->onSwitch = [](bool saved) { tools::LineWriter::Write(nlohmann::json{{"switch", saved}}.dump()); };
    engine::TouchScript touches;
    constexpr float kDt = 1.0f / 30.0f;
    auto touchFrame = [&] {
        // The touches are set before the frame runs, so that frame already sees them. Every touch
        // frame advances the finger script by the same thirtieth of a second, whatever the real
        // time taken.
        engine::FrameDriver::SetTouches(touches.Frame(kDt));
        frame();
    };
    home::SceneWorld& world = *scene.DynamicWorld();
    // The point is taken with the camera as it stands at the call. The brush asks again for every
    // cell and so follows a camera that moved in between, while a drag fixes both its ends before
    // the finger goes down. The small offset keeps the point just inside the cell, off its corner.
    auto screenOf = [&](home::int2 c) {
        const engine::Vector3 p = world.Renderer()->LogicPosToScreenPos({c.x + 0.02f, c.y + 0.02f});
        const engine::Vector3 s = scene.camera()->WorldToScreenPoint(p);
        return engine::Vector2{s.x, s.y};
    };
    auto hold = [&](int frames) {
        for (int i = 0; i < frames; ++i) touchFrame();
    };
    // One finger down on the first cell, through the others a frame each, then up.
    auto brush = [&](const std::vector<home_scripts::Cell>& cells) {
        // Still true after the loop only when there were no cells; then no finger went down and
        // none is lifted. Three cells take four frames: down, move, move, up.
        bool first = true;
        for (const home_scripts::Cell& c : cells) {
            const engine::Vector2 p = screenOf({c.x, c.y});
            if (first)
                touches.Down(0, p);
            else
                touches.MoveTo(0, p);
            first = false;
            touchFrame();
        }
        if (!first) {
            touches.Up(0);
            touchFrame();
        }
    };
    // The entry's camera moves and zooms end before the first touch.
    hold(90);
    storyworld::HomeFeaturesSteps features(o.assets, [](const nlohmann::json& l) { tools::LineWriter::Write(l.dump()); });
    // Only for steps whose cell the reader has required; an empty optional must not come here.
    auto cellOf = [](const std::optional<home_scripts::Cell>& c) { return home::int2{c->x, c->y}; };
    Lua::Env& env = homeEntry.Home().Env();
    std::vector<int64_t> batches;
    // Set only when a confirm throws. It ends the step loop and, being non-empty afterwards,
    // selects the failure exit.
    std::string scriptError;
    // Turning buildings are printed on the step after which they show otherwise.
    std::map<uint64_t, nlohmann::json> flips = ShownFlips(world);
    // The unlock bubbles drawn, printed whenever they change.
    nlohmann::json bubbles = nlohmann::json::array();
    // Each turn runs one op, then adds the state common to all steps and writes a single line. An
    // op that matches no branch changes nothing but still gets its line.
    for (const home_scripts::TouchStep& st : steps) {
        const std::string& op = st.op;
        nlohmann::json line{{"step", op}};
        // Asked first, so an op the feature steps handle never reaches the branches below. They
        // get the raw JSON because the typed step does not carry their fields.
        if (storyworld::HomeFeaturesSteps::Handles(op)) {
            features.Run(st.raw, *edit, hold, line);
        } else if (op == "editMode") {
            edit->EditMode(st.on);
        } else if (op == "openZone") {
            const home::int2 c = cellOf(st.cell);
            // Must be read before the unlock, or there would be no earlier state to compare with.
            const std::map<std::pair<int32_t, int32_t>, int32_t> before = ZoneStates(world);
            line["opened"] = world.Operator()->DebugForceForbiddenZoneUnlock(c);
            // The locked zones the opening made buyable: its own neighbours
            // and the zones the link tables join to it.
            nlohmann::json buyable = nlohmann::json::array();
            // A zone is listed only if it was known before, had another state then and is buyable
            // now. One that was already buyable is left out, and so is one absent from the first
            // snapshot.
            for (const auto& [at, state] : ZoneStates(world))
                if (state == static_cast<int32_t>(home::ForbiddenZoneState::EnableUnLock) && before.count(at) != 0 &&
                    before.at(at) != state)
                    buyable.push_back({at.first, at.second});
            line["buyable"] = buyable;
            world.Operator()->ApplyAutoSavePersistentChangeBlockInFrameEnd();
            hold(2);
        } else if (op == "tap") {
            // The finger is down for one frame and up in the next; twelve more frames let the home
            // react before the state is printed.
            touches.Down(0, screenOf(cellOf(st.cell)));
            touchFrame();
            touches.Up(0);
            touchFrame();
            hold(12);
        } else if (op == "longPress") {
            touches.Down(0, screenOf(cellOf(st.cell)));
            // The extra frame is the one that puts the finger down, so even 0 seconds runs a
            // frame. The default 0.6 s gives 18 + 1 = 19 frames.
            hold(1 + static_cast<int>(st.seconds / kDt));
            touches.Up(0);
            hold(2);
        } else if (op == "drag") {
            // The path is cut into equal parts: with 6 steps the first move goes a sixth of the
            // way and the sixth lands on the end cell.
            const engine::Vector2 a = screenOf(cellOf(st.from)), b = screenOf(cellOf(st.to));
            const int n = st.steps;
            touches.Down(0, a);
            touchFrame();
            for (int i = 1; i <= n; ++i)
                touches.MoveTo(0, {a.x + (b.x - a.x) * static_cast<float>(i) / static_cast<float>(n),
                                   a.y + (b.y - a.y) * static_cast<float>(i) / static_cast<float>(n)});
            for (int i = 1; i <= n; ++i) touchFrame();
            touches.Up(0);
            touchFrame();
        } else if (op == "stroke") {
            brush(st.cells);
        } else if (op == "wallpaper") {
            // The wallpaper screen: pick a style, brush it over walls, save or cancel.
            edit->StartSelectWallpaper(st.wallpaper);
            brush(st.cells);
            edit->EndSelectWallpaper(st.confirm);
            hold(2);
            // Read after the save or cancel and two more frames, so "shown" tells what the walls
            // ended up with, not the preview during the brush.
            std::vector<home::int2> cells;
            for (const home_scripts::Cell& c : st.cells) cells.push_back({c.x, c.y});
            line["shown"] = ShownWallpapers(world, cells);
        } else if (op == "rotate") {
            edit->RotateBuilding();
        } else if (op == "confirm") {
            // The edit screen's button: the entry script confirms inside a modify batch.
            std::vector<Lua::LuaValue> r;
            try {
                r = env.DoString("return HomeEntry.ConfirmEdit()");
            } catch (const std::exception& e) {
                scriptError = std::string("the entry script's confirm: ") + e.what();
                // Leaves the step loop itself, so the failed confirm gets no step line and later
                // steps are not played.
                break;
            }
            // The script returns the batch number and then an error code; a missing value reads as
            // 0. Batch 0 means there is nothing to follow up, so only other numbers are
            // remembered.
            const int64_t batch = r.empty() ? 0 : r[0].AsInteger();
            line["batch"] = batch;
            line["error"] = r.size() < 2 ? 0 : r[1].AsInteger();
            if (batch != 0) batches.push_back(batch);
        } else if (op == "end") {
            edit->ConfirmSelectedObjectEnd();
        } else if (op == "cancel") {
            edit->CancelSelectedObjects();
        } else if (op == "store") {
            edit->StorageSelectedObjects();
        } else if (op == "create") {
            // Scripts name objects by their config id, which is packed here into the id the
            // controller takes. The final buildings list unpacks it again, so input and output use
            // the same numbers.
            const uint64_t object = home::Utility::PackConfigObjectIdToObjectId(st.object);
            edit->CreateEditObjFromWarehouse(object, st.func, st.count, nullptr, st.bought, st.price, st.currency, false);
        } else if (op == "terrain") {
            home::ObjectUnpackData d;
            d.typeId = 2;
            d.objectTypeId = st.kind;
            d.objectAssetId = st.asset;
            line["started"] = terrain.BeginEdit(home::Utility::PackObjectId(d));
        } else if (op == "endTerrain") {
            terrain.EndEdit(st.confirm);
        } else if (op == "frames") {
            // Held to 1 through 1000: 0 still runs one frame and 5000 runs 1000.
            hold(std::clamp(st.frames, 1, 1000));
        }
        line["selected"] = edit->Selected();
        if (edit->Selected() && edit->GetEditObject() != nullptr) line["box"] = Box(edit->GetEditObject()->PadRecord().aabb);
        if (const nlohmann::json pad = DrawnPad(edit->BottomPad()); !pad.is_null()) line["pad"] = pad;
        if (terrain.isEditing) line["terrain"] = static_cast<int32_t>(terrain.targetTerrainTypeID);
        storyworld::HomeFeaturesSteps::Summary(*edit, line);
        nlohmann::json turned = nlohmann::json::array();
        for (auto& [id, shown] : ShownFlips(world)) {
            const auto was = flips.find(id);
            // A building not seen before is printed as well, since it has no earlier entry to
            // match. The value is copied into the line first and only then moved into the
            // remembered map.
            if (was != flips.end() && was->second == shown) continue;
            turned.push_back(shown);
            flips[id] = std::move(shown);
        }
        if (!turned.empty()) line["flip"] = turned;
        if (nlohmann::json drawn = DrawnBubbles(world); drawn != bubbles) {
            line["bubbles"] = drawn;
            bubbles = std::move(drawn);
        }
        tools::LineWriter::Write(line.dump());
    }
    // A failed confirm skips the batch results, the "saved" line and the keeping of blocks, but
    // still unregisters the observers and destroys the controller.
    if (!scriptError.empty()) {
        std::cerr << "tessily_home: " << scriptError << "\n";
        for (uint32_t id : observers) bus->UnRegisterObserver(id);
        engine::Object::DestroyImmediate(edit);
        return 1;
    }
    // Ten more frames run before the batches are asked, so results that arrive over frames can
    // still come in.
    hold(10);
    // How each confirm's batch finished, as the scripts' finish callback heard it.
    for (const int64_t b : batches) {
        // Stays empty if the call throws, so that batch is reported as unfinished and the
        // remaining ones are still asked.
        std::vector<Lua::LuaValue> r;
        try {
            r = env.DoString("return HomeEntry.BatchResult(" + std::to_string(b) + ")");
        } catch (const std::exception& e) {
            std::cerr << "tessily_home: the entry script's batch result: " << e.what() << "\n";
        }
        nlohmann::json l{{"step", "batch"}, {"batch", b}, {"finished", !r.empty() && !r[0].IsNil()}};
        // Finished and successful are separate: a first value of false means finished without
        // success, while nil means not finished, and then neither "success" nor "records" is
        // written.
        if (l["finished"]) l["success"] = r[0].AsBool(), l["records"] = r.size() > 1 ? r[1].AsInteger() : 0;
        tools::LineWriter::Write(l.dump());
    }
    // What the world holds after the saves: the buildings of the first area
    // (the start view's blocks) and the roads under the stroked cells.
    std::unordered_map<uint64_t, int64_t> versions;
    nlohmann::json buildings = nlohmann::json::array(), roads = nlohmann::json::array();
    for (const home::InstanceObjData& b :
         world.WorldData()->FindViewInstanceObjects({0, 0, 32, 32}, home::ObjectBlockType::Build, versions))
        buildings.push_back({{"object", home::Utility::UnpackObjectIdToConfigObjectId(b.data.objectId)},
                             {"box", Box(b.data.aabb)}});
    // Each stroked cell once, in the order first stroked: the road strokes'
    // roads and the surface strokes' surface types (255: none).
    nlohmann::json surfaces = nlohmann::json::array();
    // Two sets, so a cell stroked with both a road and a surface appears in both lists. Road
    // strokes over (3,4), (3,5), (3,4) list two roads.
    std::set<std::pair<int32_t, int32_t>> listed, listedSurface;
    bool surfaceStroke = false;
    for (const home_scripts::TouchStep& st : steps) {
        // Goes through the steps again to learn what each stroke painted: the latest terrain step
        // decides, and strokes before the first one count as roads.
        if (st.op == "terrain") surfaceStroke = st.kind == kSurfaceKind;
        if (st.op != "stroke") continue;
        for (const home_scripts::Cell& c : st.cells) {
            if (surfaceStroke) {
                if (listedSurface.emplace(c.x, c.y).second)
                    surfaces.push_back({{"cell", {c.x, c.y}}, {"surface", world.TerrainDataProxy()->GetSurfaceType(c.x, c.y, 255)}});
            } else if (listed.emplace(c.x, c.y).second) {
                roads.push_back({{"cell", {c.x, c.y}}, {"road", world.TerrainDataProxy()->GetRoadID({c.x, c.y}, 0)}});
            }
        }
    }
    tools::LineWriter::Write(nlohmann::json{{"step", "saved"}, {"buildings", buildings}, {"roads", roads}, {"surfaces", surfaces}}.dump());
    if (!o.data.empty()) {
        // The confirmed changes are encoded on the block parser's worker:
        // kept before their bytes are back, the file would miss them.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (home::KeptHomeBlocks::Converting(world) && std::chrono::steady_clock::now() < until) touchFrame();
        if (home::KeptHomeBlocks::Converting(world)) {
            std::cerr << "tessily_home: the saved blocks were not encoded within 30 s\n";
            return 1;
        }
        if (!KeepSavedBlocks(o.data, world, env)) return 1;
    }
    // The observers go first, so events sent while the controller is being destroyed print
    // nothing.
    for (uint32_t id : observers) bus->UnRegisterObserver(id);
    engine::Object::DestroyImmediate(edit);
    return 0;
}

}  // namespace home_run
