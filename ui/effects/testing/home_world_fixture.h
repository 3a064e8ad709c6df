#pragma once
// Test support: in-memory home world tables and placed home objects for the
// foundation renderer and the building outline.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "home/edit/iso_object.h"
#include "home/render/instance_object.h"
#include "ui/effects/home_world.h"

namespace effects_testing {

class FoundationTables : public IFoundationTables {
public:
    bool buildLoaded = true;
    std::map<uint32_t, int32_t> icons;  // config id -> FoundationIcon; others read row 0's value
    int32_t defaultIcon = 0;
    std::map<int32_t, std::string> paths;  // icon id -> texture path
    std::vector<std::string> loads;

    std::optional<int32_t> FoundationIconOf(uint32_t id) const override {
        if (!buildLoaded) return std::nullopt;
        auto it = icons.find(id);
        return it == icons.end() ? defaultIcon : it->second;
    }
    std::optional<std::string> IconPath(int32_t icon) const override {
        auto it = paths.find(icon);
        if (it == paths.end() || it->second.empty()) return std::nullopt;
        return it->second;
    }
    std::optional<std::shared_ptr<engine::Texture>> LoadTexture(const std::string& path) override {
        loads.push_back(path);
        return std::make_shared<engine::Texture>(path);
    }
};

// A placed home object as the world shows it, without its template load:
// displayed, with its foundation set, at its last position.
class PlacedObject final : public home::InstanceObject {
public:
    PlacedObject(uint64_t objectId, home::int4 box, engine::Vector3 at) {
        _data.data.objectId = objectId;
        _data.data.aabb = box;
        _prePos = at;
        _foundation = true;
    }
    // The engine's own teardown removes the scene objects.
    ~PlacedObject() override { _instance = nullptr; }
    PlacedObject& Display(bool d) {
        _isDisplay = d;
        return *this;
    }
    // Shown on a scene object of its own (its IsoObject added).
    PlacedObject& On(engine::GameObject* go) {
        _instance = go;
        _isoObject = go->GetComponent<home::IsoObject>();
        if (_isoObject == nullptr) _isoObject = go->AddComponent<home::IsoObject>();
        return *this;
    }
};

// A group's activated objects, in the order added.
class Group {
public:
    std::vector<std::unique_ptr<PlacedObject>> owned;
    home::StreamingDataOperator<uint64_t, home::InstanceObject> objects;
    PlacedObject& Add(uint64_t objectId, int sx, int sy, engine::Vector3 at) {
        owned.push_back(std::make_unique<PlacedObject>(objectId, home::int4{0, 0, sx, sy}, at));
        objects.AddToActivated(owned.size(), owned.back().get());
        return *owned.back();
    }
};

}  // namespace effects_testing
