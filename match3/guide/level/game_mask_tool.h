#pragma once
// The guide mask over the level's prop bar: its image shows the board
// camera's picture and darkens the rest, and the guided tool's button is
// moved above the mask. MaskSpriteData holds the corner sprites of masks.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "match3/guide/masks/game_level_cell_guide_mask.h"
#include "match3/guide/masks/guide_sprites.h"

namespace engine {
class GameObject;
class Material;
class Sprite;
}  // namespace engine

namespace Core {

class MaskSpriteData : public engine::Component {
public:
    std::vector<GameLevelCellGuideMask::CornerSpritePair> spritePairs;
    std::shared_ptr<engine::Material> spriteMaterial;
};

class GameMaskTool {
public:
    // Sets the mask image's "_CullTex" to the board's back camera picture and
    // "_AlphaMask" to 1 for a fully black mask; a failure is logged.
    static void CreateGameMaskAsync(engine::GameObject* go, bool fullBlack);
    // Orders the prop buttons so the tool's button shows above the mask; other ids change nothing.
    static void ChangeBtnGoIndex(engine::GameObject* go, int32_t propId);
    // Destroys the children and gives back the loads queued for the parent.
    static void Release(engine::GameObject* parent);
    // The sprite of the first pair of that name with a key; the callback gets the load.
    static std::shared_ptr<const engine::Sprite> GetSpriteByNameAsync(
        const std::vector<GameLevelCellGuideMask::CornerSpritePair>& pairs, const std::string& name,
        const std::function<void(GuideSpriteRequest)>& callback = {});

    static std::map<engine::GameObject*, std::deque<GuideSpriteRequest>>& requestQueue();
};

}  // namespace Core
