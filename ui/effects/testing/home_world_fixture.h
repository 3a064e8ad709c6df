#pragma once
// Test support: in-memory home world tables and building groups for the
// foundation renderer and the building outline.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/renderer.h"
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

class Group : public InstanceObjectGroup {
public:
    std::vector<std::unique_ptr<InstanceObject>> owned;
    std::vector<InstanceObject*> list;
    InstanceObject& Add(uint64_t objectId, int sx, int sy, engine::Vector3 at) {
        auto o = std::make_unique<InstanceObject>();
        o->objectId = objectId;
        o->box[2] = sx;
        o->box[3] = sy;
        o->_prePos = at;
        list.push_back(o.get());
        owned.push_back(std::move(o));
        return *list.back();
    }
    const std::vector<InstanceObject*>& GetInstanceObjFoundation() const override { return list; }
};

}  // namespace effects_testing
