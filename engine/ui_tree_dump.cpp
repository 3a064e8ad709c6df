/*
 * Walks a game object and its children recursively and builds one JSON node per object. Components
 * are matched against known widget types by dynamic_cast, and the first match adds its kind and
 * fields to the node; a component that matches nothing leaves no trace. DumpAllCanvases starts
 * this walk at each root that itself holds a Canvas.
 */
#include "engine/ui_tree_dump.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/event_trigger.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/scroll_rect.h"
#include "engine/text_generator.h"
#include "engine/ui_graphics.h"

namespace engine {

namespace {

// Works in double so that the result prints short: 0.1f becomes 0.1, not 0.10000000149. An input
// of -0.004 rounds to -0, which would print differently from 0, hence the test.
double Round(float v) {
    const double r = std::round(static_cast<double>(v) * 100.0) / 100.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}

void AddKind(nlohmann::json& node, const std::string& kind) { node["kinds"].push_back(kind); }

}  // namespace

nlohmann::json DumpUITree(const GameObject* root) {
    nlohmann::json node = nlohmann::json::object();
    // A null root gives an empty object without the usual keys.
    if (!root) return node;
    node["name"] = root->name();
    node["active"] = root->activeSelf();
    node["kinds"] = nlohmann::json::array();
    if (const auto* rt = root->GetComponent<RectTransform>()) {
        const Rect r = rt->ScreenRect();
        node["rect"] = {Round(r.x), Round(r.y), Round(r.width), Round(r.height)};
    }
    for (const Component* c : root->GetAllComponents()) {
        // Tested first, so a component that describes itself wins over the branches below even if
        // it also derives from one of their types.
        if (const auto* d = dynamic_cast<const IUITreeDescribed*>(c)) {
            AddKind(node, d->UIKind());
            d->DescribeUI(node);
        } else if (const auto* t = dynamic_cast<const Text*>(c)) {
            AddKind(node, "Text");
            node["text"] = t->text;
            // The line count as laid out in its rectangle.
            const auto* rt = root->GetComponent<RectTransform>();
            TextGenerator g;
            // Without a RectTransform the text is laid out in a zero-sized area.
            g.Populate(t->text, t->GetGenerationSettings(rt ? rt->size() : Vector2{}));
            node["lineCount"] = g.lineCount();
        } else if (const auto* i = dynamic_cast<const Image*>(c)) {
            AddKind(node, "Image");
            // The key is present even without a sprite, as null, while "material" is left out when
            // there is none.
            node["sprite"] = i->sprite ? nlohmann::json(i->sprite->name()) : nlohmann::json(nullptr);
            if (i->material) node["material"] = i->material->name;
        } else if (const auto* b = dynamic_cast<const Button*>(c)) {
            AddKind(node, "Button");
            node["listeners"]["onClick"] = b->onClick.count();
            node["interactable"] = b->interactable;
        } else if (const auto* e = dynamic_cast<const EventTrigger*>(c)) {
            AddKind(node, "EventTrigger");
            size_t n = 0;
            // Null entries add no listeners but still count in "triggerEntries": entries with 2
            // listeners, null and 1 listener give trigger 3 and triggerEntries 3.
            for (const auto& t : e->triggers)
                if (t) n += t->callback.count();
            node["listeners"]["trigger"] = n;
            node["triggerEntries"] = e->triggers.size();
        } else if (const auto* s = dynamic_cast<const ScrollRect*>(c)) {
            AddKind(node, "ScrollRect");
            node["listeners"]["onValueChanged"] = s->onValueChanged.count();
        } else if (dynamic_cast<const Canvas*>(c)) {
            AddKind(node, "Canvas");
        }
    }
    nlohmann::json children = nlohmann::json::array();
    for (const Transform* ch : root->transform()->children()) children.push_back(DumpUITree(ch->gameObject()));
    node["children"] = std::move(children);
    return node;
}

nlohmann::json DumpAllCanvases() {
    nlohmann::json out = nlohmann::json::array();
    for (GameObject* root : detail::AllRootsInSearchOrder())
        if (root->GetComponent<Canvas>()) out.push_back(DumpUITree(root));
    return out;
}

}  // namespace engine
