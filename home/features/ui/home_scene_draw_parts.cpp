/*
 * Supplies a scene's foundation plates and building outline from names read out of an edit-mode
 * asset. The constructor parses the asset's JSON, makes materials and textures by those names and
 * initialises the two renderers, while the nested Tables class answers icon questions from the
 * world manager's tables. An absent asset, member or mesh is ordinary input and ends in a default.
 */
#include "home/features/ui/home_scene_draw_parts.h"

#include <nlohmann/json.hpp>

#include "home/scene_world/scene_world_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/tables/foundation_icon_manager.h"
#include "runtime/core/singleton.h"

namespace home {

// The plates' icons by the farm tables of the world manager, read at the
// first plate drawn.
class HomeSceneDrawParts::Tables final : public IFoundationTables {
public:
    std::optional<int32_t> FoundationIconOf(uint32_t configObjectId) const override {
        // A missing build manager and an id without a row both give nullopt, so the caller cannot
        // tell them apart.
        FMBuildManager* builds = Manager().GetFmBuildManager();
        const Farm::FMBuild* row = builds != nullptr ? builds->GetAttributes(configObjectId) : nullptr;
        if (row == nullptr) return std::nullopt;
        return row->FoundationIcon();
    }
    std::optional<std::string> IconPath(int32_t iconId) const override {
        FoundationIconManager* icons = Manager().GetFoundationIconManager();
        return icons != nullptr ? icons->GetPath(iconId) : std::nullopt;
    }
    // No texture source: every plate shows the shared icon material.
    std::optional<std::shared_ptr<engine::Texture>> LoadTexture(const std::string&) override { return std::nullopt; }

private:
    static SceneWorldManager& Manager() { return *Global::Singleton::GetInstance<SceneWorldManager>(); }
};

namespace {

// The asset's members by name, when it was loaded as text; empty otherwise.
nlohmann::json AssetMembers(const engine::AssetRequestPtr& asset) {
    if (!asset || !asset->succeeded() || asset->bytes().empty()) return nlohmann::json::object();
    // With exceptions off, malformed text parses to a discarded value, which is not an object.
    // Broken JSON and a top-level array therefore both end as an empty object.
    nlohmann::json members = nlohmann::json::parse(asset->bytes().begin(), asset->bytes().end(), nullptr, false);
    return members.is_object() ? members : nlohmann::json::object();
}

std::string Member(const nlohmann::json& members, const char* key, const char* fallback) {
    const auto it = members.find(key);
    // A member of the wrong type falls back too: "material": 5 still gives "Foundation".
    return it != members.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

}  // namespace

HomeSceneDrawParts::HomeSceneDrawParts(const engine::AssetRequestPtr& editModeAsset,
                                       std::shared_ptr<engine::Mesh> foundationMesh)
    : _tables(std::make_unique<Tables>()) {
    const nlohmann::json members = AssetMembers(editModeAsset);
    if (!foundationMesh) foundationMesh = ::FoundationRenderer::CreateRectMesh();
    _foundation.InitMesh(std::make_shared<engine::Material>(Member(members, "material", "Foundation")),
                         std::make_shared<engine::Material>(Member(members, "iconMaterial", "FoundationIcon")),
                         std::move(foundationMesh));
    _bottomPadTexture = std::make_shared<engine::Texture>(Member(members, "bottomPadTexture", "BottomPad"));
    _arrowTexture = std::make_shared<engine::Texture>(Member(members, "arrowTexture", "Arrow"));
    // The renderer gets a bare pointer to _tables. Because _tables is declared before _foundation,
    // it is destroyed after it.
    _foundation.Init(nullptr, _tables.get());
    _outline.Init(AnimationClip{Member(members, "furnitureScale", "FurnitureScale"), 0, true});
}

HomeSceneDrawParts::~HomeSceneDrawParts() {
    _outline.Dispose(false);
    _foundation.Dispose();
}

}  // namespace home
