/*
 * Builds the JSON trees of characters and hand props, and turns stored trees back into live
 * objects. The tree builders write references between nodes as paths; the custom fields check
 * those paths, resolve them to components when a tree is built and remap them when an object is
 * copied. Kinds and fields have to be registered before a tree is checked or built, which the
 * loader does itself. The tree builders throw on a bad description, while the loader reports
 * unreadable, unparsable or refused files through its error string.
 */
#include "story/npc/npc_template.h"

#include <stdexcept>
#include <vector>

#include "engine/animator.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/engine_component_fields.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/object_tree.h"
#include "engine/renderer.h"
#include "engine/template_check.h"
#include "match3/view/clear_depth_by_bounds.h"
#include "match3/view/view_com_fields.h"
#include "story/npc/npc_balloon_position.h"
#include "storyworld/cover/npc_sao_shadow.h"
#include "storyworld/cover/home_npc_cover.h"
#include "ui/effects/material_property_modifier.h"

namespace story {
namespace {

using nlohmann::json;
using NpcTemplateNodeKnown = std::function<bool(std::string_view)>;

// The bones the hand props hang on, under the model's root.
const char* const kNpcTemplateBones[] = {"Dummy001", "Dummy002", "Dummy003"};
constexpr const char* kNpcTemplatePelvis = "Bip001";
// Has to spell the nesting NpcTemplateTree gives the head, a child of the pelvis node; the balloon
// anchor finds it by this path.
constexpr const char* kNpcTemplateHead = "Bip001/Head";
constexpr const char* kNpcTemplateShadow = "npc-shadow3";
constexpr float kNpcTemplateShadowMinLength = 0.3f;
// Every ability bit: alpha, dirt and water.
constexpr int kNpcTemplateAbilities = 7;

[[noreturn]] void NpcTemplateFail(const std::string& what) { throw std::runtime_error(what); }

// An empty predicate skips the lookup, so then the value just has to be a string.
void NpcTemplateCheckPath(const json& v, const NpcTemplateNodeKnown& nodes) {
    if (!v.is_string()) NpcTemplateFail("not a node path");
    if (nodes && !nodes(v.get<std::string>())) NpcTemplateFail("no node " + v.get<std::string>());
}

// Animator "slots": the clip names of the override slots.
engine::ComponentField NpcTemplateSlotsField() {
    engine::ComponentField f;
    f.check = [](const json& v, const NpcTemplateNodeKnown&, const NpcTemplateNodeKnown&) {
        // An empty list passes: a character may have no override slots.
        if (!v.is_array()) NpcTemplateFail("not a list of slot names");
        for (const json& s : v)
            if (!s.is_string() || s.get<std::string>().empty()) NpcTemplateFail("a slot without a name");
    };
    f.apply = [](engine::Component& c, const json& v, const engine::FieldContext&) {
        // The cast holds because this field is registered under the Animator kind alone.
        auto& a = static_cast<engine::Animator&>(c);
        for (const json& s : v) a.AddSlot(s.get<std::string>());
    };
    f.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
        auto& a = static_cast<engine::Animator&>(to);
        // The slot names go in first, then the source's slot list is applied as overrides, so the
        // copy has the slots those overrides refer to.
        for (const auto& s : static_cast<const engine::Animator&>(from).slots()) a.AddSlot(s.clipName);
        a.ApplyOverrides(static_cast<const engine::Animator&>(from).slots());
    };
    return f;
}

// MaterialPropertyModifier "Tags": node paths, each node's tag.
engine::ComponentField NpcTemplateTagsField() {
    engine::ComponentField f;
    f.check = [](const json& v, const NpcTemplateNodeKnown& nodes, const NpcTemplateNodeKnown&) {
        if (!v.is_array()) NpcTemplateFail("not a list of node paths");
        // This proves that each node exists, not that it carries a tag; apply finds that out.
        for (const json& p : v) NpcTemplateCheckPath(p, nodes);
    };
    f.apply = [](engine::Component& c, const json& v, const engine::FieldContext& ctx) {
        auto& m = static_cast<MaterialPropertyModifier&>(c);
        for (const json& p : v) {
            // Paths resolve through the context of the tree being built. An unresolved path and a
            // node without a tag end in the same error below.
            engine::GameObject* go = ctx.node ? ctx.node(p.get<std::string>()) : nullptr;
            auto* tag = go ? go->GetComponent<MaterialPropertyTag>() : nullptr;
            if (!tag) throw std::runtime_error("no MaterialPropertyTag on " + p.get<std::string>());
            // Appends in list order, so Tags follows the order of the paths in the tree.
            m.Tags.emplace_back(tag);
        }
    };
    f.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext& ctx) {
        auto& m = static_cast<MaterialPropertyModifier&>(to);
        // Starts from an empty list, so that entries already on the target do not stand beside the
        // remapped ones.
        m.Tags.clear();
        for (const auto& ref : static_cast<const MaterialPropertyModifier&>(from).Tags) {
            MaterialPropertyTag* tag = ref.get();
            // Remap leads from the source's node to its counterpart in the copy. Storing the
            // source's tag instead would make a tween on the copy change the original.
            engine::GameObject* go = tag ? ctx.Remap(tag->gameObject()) : nullptr;
            // A tag that cannot be remapped leaves an empty entry rather than being skipped, so
            // the copy's list keeps the length and order of the source's.
            m.Tags.emplace_back(go ? go->GetComponent<MaterialPropertyTag>() : nullptr);
        }
    };
    return f;
}

// MaterialPropertyTag "renderObject": the node path of the renderer it writes.
engine::ComponentField NpcTemplateRenderObjectField() {
    engine::ComponentField f;
    f.check = [](const json& v, const NpcTemplateNodeKnown& nodes, const NpcTemplateNodeKnown&) { NpcTemplateCheckPath(v, nodes); };
    f.apply = [](engine::Component& c, const json& v, const engine::FieldContext& ctx) {
        // The check has seen a path to a node at most, so a node without a renderer is refused
        // here, by throwing.
        engine::GameObject* go = ctx.node ? ctx.node(v.get<std::string>()) : nullptr;
        auto* r = go ? go->GetComponent<engine::Renderer>() : nullptr;
        if (!r) throw std::runtime_error("no renderer on " + v.get<std::string>());
        static_cast<MaterialPropertyTag&>(c).renderObject = r;
    };
    f.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext& ctx) {
        engine::Renderer* r = static_cast<const MaterialPropertyTag&>(from).renderObject.get();
        // As with the tags, the copy has to write its own renderer. A reference that is empty or
        // has no counterpart becomes null, without an error.
        engine::GameObject* go = r ? ctx.Remap(r->gameObject()) : nullptr;
        static_cast<MaterialPropertyTag&>(to).renderObject = go ? go->GetComponent<engine::Renderer>() : nullptr;
    };
    return f;
}

// Appends one child node per name and returns the same names as the list for the modifier's Tags.
// This works because the nodes become direct children of the root, where a node's name is also its
// path: Body and Apron give two children and the tags Body, Apron. The messages leave out the
// owner's name, which the callers put in front.
json NpcTemplateRenderers(const json& names, json& children) {
    json tags = json::array();
    if (!names.is_array() || names.empty()) NpcTemplateFail("no renderers");
    for (const json& n : names) {
        if (!n.is_string() || n.get<std::string>().empty()) NpcTemplateFail("a renderer without a name");
        const std::string name = n.get<std::string>();
        // The tag and the renderer sit on the same node, so renderObject is the node's own name.
        children.push_back({{"name", name},
                            {"components", {"MeshRenderer", "MaterialPropertyTag"}},
                            {"fields", {{"MaterialPropertyTag", {{"renderObject", name}, {"materialAbility", kNpcTemplateAbilities}}}}}});
        tags.push_back(name);
    }
    return tags;
}

}  // namespace

void RegisterNpcTemplateKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    // This one kind stands for the whole set: once it is registered, everything below is taken as
    // done and a further call returns here.
    if (ComponentRegistry::Has("NPCBalloonPosition")) return;
    ComponentRegistry::Register<engine::Animator>("Animator");
    ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<MaterialPropertyModifier>("MaterialPropertyModifier");
    ComponentRegistry::Register<MaterialPropertyTag>("MaterialPropertyTag");
    ComponentRegistry::Register<NPCBalloonPosition>("NPCBalloonPosition");
    storyworld::RegisterNpcSAOShadowKind();
    // Older character assets still carry the cover component the manager replaces.
    ComponentRegistry::Register<storyworld::HomeNPCCoverLogic>("HomeNPCCoverLogic");
    ComponentFields::Add<storyworld::HomeNPCCoverLogic>("HomeNPCCoverLogic", "NPCID", &storyworld::HomeNPCCoverLogic::NPCID);
    // A character's model may carry a depth-clearing quad and bone rebinding.
    ComponentRegistry::Register<Core::ClearDepthByBounds>("ClearDepthByBounds");
    ComponentRegistry::Register<Core::GetSkinMeshBones>("GetSkinMeshBones");
    Core::RegisterSkinMeshBonesFields();
    // The animator's states come with the engine's fields.
    engine::RegisterEngineComponentFields();
    // These three fields bring their own check, apply and copy, because their values are slot
    // names or paths to components rather than plain values. The fields added by member pointer
    // need no such code here.
    ComponentFields::Register("Animator", "slots", NpcTemplateSlotsField());
    ComponentFields::Register("MaterialPropertyModifier", "Tags", NpcTemplateTagsField());
    ComponentFields::Register("MaterialPropertyTag", "renderObject", NpcTemplateRenderObjectField());
    ComponentFields::Add<MaterialPropertyTag>("MaterialPropertyTag", "materialAbility", &MaterialPropertyTag::materialAbility);
    ComponentFields::Add<MaterialPropertyTag>("MaterialPropertyTag", "NeedMatModifie", &MaterialPropertyTag::NeedMatModifie);
    // NpcTemplateTree writes the two transforms as node paths and BalloonPosition as a number. It
    // leaves out BalloonPositionToPelvis and AnimalPelvisToHead, so those come from a stored tree
    // that names them or stay as the component has them.
    ComponentFields::Add<NPCBalloonPosition>("NPCBalloonPosition", "PelvisTransform", &NPCBalloonPosition::PelvisTransform);
    ComponentFields::Add<NPCBalloonPosition>("NPCBalloonPosition", "HeadTransform", &NPCBalloonPosition::HeadTransform);
    ComponentFields::Add<NPCBalloonPosition>("NPCBalloonPosition", "BalloonPosition", &NPCBalloonPosition::BalloonPosition);
    ComponentFields::Add<NPCBalloonPosition>("NPCBalloonPosition", "BalloonPositionToPelvis",
                                             &NPCBalloonPosition::BalloonPositionToPelvis);
    ComponentFields::Add<NPCBalloonPosition>("NPCBalloonPosition", "AnimalPelvisToHead", &NPCBalloonPosition::AnimalPelvisToHead);
}

// Puts the character together from the outside in: the checks on name and states come first, then
// the child nodes, and last the root whose fields refer to those children by path. A child renamed
// here has to be renamed in the fields as well, or the stored tree no longer checks.
json NpcTemplateTree(const json& shared, const json& character) {
    const std::string name = character.value("name", "");
    if (name.empty()) NpcTemplateFail("a character without a name");
    // A missing list falls back to an empty one, so absent and empty states are refused with the
    // same message.
    const json states = shared.value("states", json::array());
    if (!states.is_array() || states.empty()) NpcTemplateFail(name + ": no animator states");
    json children = json::array();
    json tags;
    try {
        // Fills children as well as tags, so the renderer nodes come before the bones and the
        // shadow.
        tags = NpcTemplateRenderers(character.value("renderers", json::array()), children);
    } catch (const std::exception& e) {
        // Puts the character's name in front, as in "PELLA: no renderers". The call does not
        // return, so tags is set whenever the code below runs.
        NpcTemplateFail(name + ": " + e.what());
    }
    // Bare nodes without components. The shadow's feet below are the first two entries of this
    // array, so its order matters.
    for (const char* bone : kNpcTemplateBones) children.push_back({{"name", bone}});
    // The ground shadow follows the feet and the pelvis (the character's fade finds it by name).
    children.push_back({{"name", kNpcTemplateShadow},
                        {"components", {"MeshRenderer", "MaterialPropertyTag", "NpcSAOShadow"}},
                        {"fields",
                         {{"MaterialPropertyTag", {{"renderObject", kNpcTemplateShadow}}},
                          {"NpcSAOShadow",
                           {{"FootLNode", kNpcTemplateBones[0]}, {"FootRNode", kNpcTemplateBones[1]}, {"RootNode", kNpcTemplatePelvis},
                            {"MinLength", kNpcTemplateShadowMinLength}}}}}});
    // headHeight is measured from the model's root, but the head hangs under the pelvis at 0.8, so
    // the pelvis height is taken off: the default 1.2 gives a local 0.4, and 1.5 gives 0.7. The
    // 0.8 stands in both positions below and has to change in both.
    const float headHeight = engine::JsonAt<float>(character, "headHeight", 1.2f);
    children.push_back({{"name", kNpcTemplatePelvis},
                        {"position", {0, 0.8f, 0}},
                        {"children", {{{"name", "Head"}, {"position", {0, headHeight - 0.8f, 0}}}}}});
    // Tags holds the named renderers and not the shadow, so a tween through the modifier does not
    // reach the shadow. Missing slots become an empty list, while states was checked above.
    return {{"name", name},
            {"components", {"Animator", "MaterialPropertyModifier", "NPCBalloonPosition"}},
            {"fields",
             {{"Animator", {{"states", states}, {"slots", shared.value("slots", json::array())}, {"applyRootMotion", true}}},
              {"MaterialPropertyModifier", {{"Tags", tags}}},
              {"NPCBalloonPosition",
               {{"PelvisTransform", kNpcTemplatePelvis},
                {"HeadTransform", kNpcTemplateHead},
                {"BalloonPosition", engine::JsonAt<float>(character, "balloon", 1.4f)}}}}},
            {"children", children}};
}

// A prop has the same renderer nodes and modifier as a character, but no animator, bones, shadow
// or balloon anchor.
json NpcPropTemplateTree(const json& prop) {
    const std::string name = prop.value("name", "");
    if (name.empty()) NpcTemplateFail("a prop without a name");
    json children = json::array();
    json tags;
    try {
        tags = NpcTemplateRenderers(prop.value("renderers", json::array()), children);
    } catch (const std::exception& e) {
        NpcTemplateFail(name + ": " + e.what());
    }
    return {{"name", name},
            {"components", {"MaterialPropertyModifier"}},
            {"fields", {{"MaterialPropertyModifier", {{"Tags", tags}}}}},
            {"children", children}};
}

// Goes through reading, parsing and checking before it creates an object, so a file refused at one
// of these steps leaves the parent without a new child.
engine::GameObject* InstantiateNpcTemplate(const std::string& file, engine::Transform* parent, std::string& error) {
    std::string text;
    if (!engine::FileReader::ReadAll(file, text)) {
        error = "cannot read " + file;
        return nullptr;
    }
    json tree;
    if (std::string why; !engine::ParseJson(text, tree, why)) {
        error = file + ": not JSON: " + why;
        return nullptr;
    }
    // Has to come before the check, which refuses a tree naming a kind that is not registered.
    RegisterNpcTemplateKinds();
    // A template with a field that does not set is refused whole: a character
    // with half its animator would walk without its states.
    if (const std::string fault = engine::CheckTemplate(tree); !fault.empty()) {
        error = file + ": " + fault;
        return nullptr;
    }
    return engine::BuildObjectTree(tree, parent);
}

}  // namespace story
