/*
 * Walks one character to a point in fixed steps of virtual time and prints its state as JSON
 * lines. RunNpcWalk has NpcWalkKnown check the number, builds the model from a template file,
 * packages the prop if it can and orders the move from an NpcController. Its loop then plays the
 * animator's states itself in answer to the triggers and flags it finds set, and counts the
 * action, the prop and the end from the frame of arrival. Once the controller exists, each exit
 * disposes of it before destroying the model, and shuts the asset packages down last if the prop
 * was packaged.
 */
#include "tools/tessily_story/story_npc_run.h"

#include "story/entry/story_world_entry.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "content/requests/asset_request_pack.h"
#include "engine/animator.h"
#include "engine/asset_package.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "runtime/core/task.h"
#include "story/npc/load_animation_manager.h"
#include "story/npc/npc_controller.h"
#include "story/npc/npc_hand_object.h"
#include "story/npc/npc_template.h"
#include "tables/character_tables.h"
#include "tables/npc_data_table_generated.h"
#include "tables/table_accessor.h"
#include "tables/table_open.h"
#include "tools/shared/line_writer.h"
#include "tools/tessily_story/story_cutscene_npcs.h"

namespace tools {
namespace {

constexpr float kNpcRunFrame = 1.0f / 30.0f;
// 3600 frames, 120 s of virtual time. It bounds the walk and, separately, the wait for the prop to
// load.
constexpr int kNpcRunMaxFrames = 30 * 120;
// Frames after arriving: the action cuts the turn, then the prop comes.
constexpr int kNpcRunActionAfter = 6;
constexpr int kNpcRunPropAfter = 12;
// Has to stay above the prop's delay, or the loop ends before the prop is tried. An arrival at
// frame 100 gives the action at 106, the prop at 112 and the end at 130.
constexpr int kNpcRunTail = 30;

// The state info is asked by name, so a state missing from this list is printed as "?".
const char* const kNpcRunStates[] = {"Idle", "turn", "OnceActionTree", "Walk"};

// A table name as a template file of the folder; nothing when the name may not name a file.
std::optional<std::string> NpcRunTemplateFile(const std::string& folder, std::string_view name) {
    if (name.empty() || tables::AssetNameFault(name)) return std::nullopt;
    return folder + "/" + std::string(name) + story::kNpcTemplateExtension;
}

// Widens to double before rounding, so that 0.1f, which is 0.100000001 as a double, prints as 0.1.
double NpcRunRound(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

const char* NpcRunActionName(const story::NpcAction* a) {
    if (!a) return "none";
    switch (a->_ENpcAction) {
        case story::NpcAction::ENpcAction::EIdle: return "idle";
        case story::NpcAction::ENpcAction::ERotation: return "turn";
        case story::NpcAction::ENpcAction::EMove: return "walk";
        case story::NpcAction::ENpcAction::ENormalAction: return "action";
    }
    return "none";
}

}  // namespace

// Character numbers start at 1 and row n sits at index n - 1, so a table of 5 rows accepts 1 to 5.
// Prints its own reason when it returns false.
bool NpcWalkKnown(config::FlatbufferObjManager& tables, int32_t npc) {
    auto npcTable = tables::KeptTable<NPCData::NpcConfigTable>::Open(tables, "NPCData/NpcConfig.bin");
    const auto* rows = npcTable ? npcTable->table->Data() : nullptr;
    if (!rows) {
        std::cerr << "tessily_story: npc: cannot load NPCData/NpcConfig.bin\n";
        return false;
    }
    // The test for less than 1 comes first, so the cast to unsigned never sees a negative number.
    if (npc < 1 || static_cast<uint32_t>(npc) > rows->size()) {
        std::cerr << "tessily_story: npc: no character " << npc << " in NPCData/NpcConfig.bin (" << rows->size()
                  << " characters)\n";
        return false;
    }
    return true;
}

int RunNpcWalk(config::FlatbufferObjManager& tables, story::StoryWorldEntry::PathFinder findPath, const NpcWalkOrder& order,
               std::ostream& out) {
    if (!NpcWalkKnown(tables, order.npc)) return 1;
    // The check above has just opened this table and found the row in range, so neither is tested
    // again here. The rows lie in the table's data, so npcTable must stay alive while they are
    // read; the name is copied out.
    auto npcTable = tables::KeptTable<NPCData::NpcConfigTable>::Open(tables, "NPCData/NpcConfig.bin");
    const auto* rows = npcTable->table->Data();
    const NPCData::NpcConfig* row = rows->Get(static_cast<uint32_t>(order.npc - 1));
    // A row without a name gives an empty string, for which NpcRunTemplateFile returns nothing,
    // and the run ends at the missing model below.
    const std::string name = row && row->AddressableName() ? row->AddressableName()->str() : std::string();

    // The world's speeds and props, walking on the world's maps.
    story::NpcWorldServices world = story::StoryWorldEntry::CharacterServices(tables, std::move(findPath));
    const tables::HandObjectIndex& props = *world.handObjects;

    // The character's model from its stored template: animator, bones and tagged renderers.
    const std::optional<std::string> modelFile = NpcRunTemplateFile(order.templates, name);
    std::string error;
    engine::GameObject* go = modelFile ? story::InstantiateNpcTemplate(*modelFile, nullptr, error) : nullptr;
    auto* animator = go ? go->GetComponent<engine::Animator>() : nullptr;
    // No file name, a template that failed to load and a template without an animator all end
    // here. In the last case the object does exist and has to be destroyed.
    if (!animator) {
        std::cerr << "tessily_story: npc: no model for character " << order.npc << ": "
                  << (error.empty() ? "the template has no animator" : error) << "\n";
        if (go) engine::Object::DestroyImmediate(go);
        return 1;
    }

    // The prop's template, packaged under its asset name.
    bool propPackaged = false;
    {
        // A prop that cannot be packaged does not stop the run: the walk is still made, and the
        // prop step later reports it as not taken.
        const std::optional<std::string> asset = props.PropAsset(order.prop);
        const std::optional<std::string> propFile = asset ? NpcRunTemplateFile(order.propTemplates, *asset) : std::nullopt;
        std::string packError;
        if (asset && propFile && !order.packageDir.empty())
            propPackaged = PackageStoryTemplates(order.packageDir, {{*asset, *propFile}}, packError);
        if (!propPackaged)
            std::cerr << "tessily_story: npc: prop " << order.prop << " not packaged" << (packError.empty() ? "" : ": " + packError)
                      << "\n";
    }

    // Set before the controller is made, because world is handed to its constructor. It answers
    // with this one name whatever number is asked.
    world.npcName = [name](int32_t) { return name; };
    story::NpcController npc(story::NpcController::NowNpcState::Show, world);
    npc.init(order.npc, go->transform());
    npc.set_position({order.start.x, order.start.y, 0});
    npc.setRotation(0);

    // Frame of the first arrival, -1 until then; the later steps are timed from it.
    int arrivedAt = -1;
    std::string prop, propBone;
    int frame = 0;
    bool clamped = false;  // the point asked for is off the maps
    // Captures by reference, so each call prints the values of that moment, including clamped,
    // which is set only after the move is ordered. A null event makes a plain progress line.
    auto line = [&](const char* event) {
        nlohmann::ordered_json j;
        j["frame"] = frame;
        if (event) j["event"] = event;
        j["x"] = NpcRunRound(npc.position().x);
        j["y"] = NpcRunRound(npc.position().y);
        j["facing"] = NpcRunRound(story::FacingOf(npc.rotation()));
        const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        std::string state = "?";
        for (const char* s : kNpcRunStates)
            if (info.IsName(s)) state = s;
        j["state"] = state;
        j["walking"] = animator->GetBool("BaseToWalk");
        j["moveState"] = NpcRunRound(animator->GetFloat("MoveState"));
        j["action"] = NpcRunActionName(npc._NpcActionManager.CurrentAction());
        // The prop is always present, as null until it is taken, while the bone is left out until
        // then.
        j["prop"] = prop.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(prop);
        if (!propBone.empty()) j["bone"] = propBone;
        // Compared as a string_view, since comparing two char pointers would compare addresses.
        if (event && std::string_view(event) == "arrived" && clamped) j["clamped"] = true;
        tools::LineWriter::Write(out, j.dump());
    };

    npc.moveToThenRotateTo(order.to, order.face, 1);
    engine::Vector2 end;
    // Asked right after the move is ordered: without an end point there is no path, and the loop
    // would only run to its limit.
    if (!npc.GetEndPoint(end)) {
        std::cerr << "tessily_story: npc: no path for character " << order.npc << "\n";
        npc.Dispose();
        engine::Object::DestroyImmediate(go);
        if (propPackaged) engine::AssetPackage::Shutdown();
        return 1;
    }
    // The controller walks to the nearest point of the maps.
    clamped = (end - order.to).magnitude() >= 0.05f;
    // An end 0.1 away from the point asked for counts as clamped, one 0.02 away does not. The
    // arrival test after the loop uses the same 0.05.
    if (clamped)
        std::cerr << "tessily_story: npc: " << order.to.x << "," << order.to.y << " is off the maps; walking to the nearest point "
                  << end.x << "," << end.y << "\n";
    // The controller graph's stand-ins: a walk plays "Walk", a turn request "turn".
    for (; frame < kNpcRunMaxFrames; ++frame) {
        // Read before the update, because arrival is seen as this flag falling from true to false
        // within one Update.
        const bool walking = animator->GetBool("BaseToWalk");
        npc.Update(kNpcRunFrame);
        if (animator->IsTriggerSet("AnyTimeToMove")) {
            animator->ResetTrigger("AnyTimeToMove");
            animator->Play("Walk", 0);
        }
        // Only the first fall of the flag counts; a later one would otherwise shift the action,
        // the prop and the end.
        if (walking && !animator->GetBool("BaseToWalk") && arrivedAt < 0) {
            arrivedAt = frame;
            animator->Play("Idle", 0);
            line("arrived");
        }
        // Handled after the arrival, so a turn requested in the same update is played over the
        // "Idle" just set.
        if (animator->IsTriggerSet("BaseToTurn")) {
            animator->ResetTrigger("BaseToTurn");
            animator->Play("turn", 0);
        }
        if (arrivedAt >= 0 && frame == arrivedAt + kNpcRunActionAfter) {
            npc.triggerAction(static_cast<int32_t>(story::ModuleActionPar::Once));
            // The trigger is cleared by hand and its state played directly, as with the walk and
            // the turn.
            animator->ResetTrigger("Once");
            animator->Play("OnceActionTree", 0);
            line("action");
        }
        if (arrivedAt >= 0 && frame == arrivedAt + kNpcRunPropAfter) {
            // The prop comes out of the package as the game loads it, onto the bone its row names.
            std::optional<std::string> asset = props.PropAsset(order.prop);
            AssetBundleMgr::AssetRequestPack* pack = propPackaged && asset ? AssetBundleMgr::AssetRequestPack::LoadAsync({*asset}) : nullptr;
            // These frames run the engine and the posted tasks but neither update the character
            // nor count in frame, so a slow load does not move the printed frame numbers.
            for (int wait = 0; pack && !pack->IsDone() && wait < kNpcRunMaxFrames; ++wait) {
                engine::FrameDriver::RunFrame(kNpcRunFrame);
                Framework::Tasks::MainThreadContext::Instance().RunPosted();
            }
            story::HandObjectParam param;
            param.NpcName = order.npc;
            param.HandObjId = order.prop;
            param.ActionType = static_cast<int32_t>(story::HandObjectActionType::FadeIn);
            if (pack) npc.SetupHandObject4Cache(param, pack);
            AssetBundleMgr::AssetRequestPack::Release(pack);
            // Success is judged by what the controller now holds: the prop must be there and have
            // a parent, whose name is printed as the bone.
            engine::GameObject* model = npc.npcHandObject ? npc.npcHandObject->HeldObject(order.prop) : nullptr;
            engine::Transform* hand = model ? model->transform()->parent() : nullptr;
            if (asset && hand) {
                prop = *asset;
                propBone = hand->gameObject()->name();
            } else {
                std::cerr << "tessily_story: npc: prop " << order.prop << " not taken\n";
            }
            line("prop");
        }
        animator->Update(kNpcRunFrame);
        // Comes on top of the event lines, so a frame can have two: after an arrival at 94 the
        // action falls on 100, which also gets a plain line.
        if (frame % 10 == 0) line(nullptr);
        if (arrivedAt >= 0 && frame >= arrivedAt + kNpcRunTail) break;
    }
    // Measured against the end of the path, not the point asked for, so a clamped walk that
    // reaches its nearest point still returns 0. A walk that hits the frame limit fails.
    const bool arrived = arrivedAt >= 0 && (engine::Vector2(npc.position().x, npc.position().y) - end).magnitude() < 0.05f;
    nlohmann::ordered_json done;
    done["frame"] = frame;
    done["arrived"] = arrived;
    done["clamped"] = clamped;
    if (clamped) done["to"] = {NpcRunRound(order.to.x), NpcRunRound(order.to.y)};
    done["x"] = NpcRunRound(npc.position().x);
    done["y"] = NpcRunRound(npc.position().y);
    done["facing"] = NpcRunRound(story::FacingOf(npc.rotation()));
    done["speed"] = NpcRunRound(npc._NpcActionManager.MoveAction()->moveSpeed);
    tools::LineWriter::Write(out, done.dump());
    // The last line reads the position and speed from the controller, so it is written before
    // this.
    npc.Dispose();
    engine::Object::DestroyImmediate(go);
    if (propPackaged) engine::AssetPackage::Shutdown();
    return arrived ? 0 : 1;
}

}  // namespace tools
