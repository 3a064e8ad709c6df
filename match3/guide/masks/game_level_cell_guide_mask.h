#pragma once
// The cell mask of a guide screen: one rotated tile image per outline tile of
// the highlighted cells, placed over the board. RenderGameLevelCellGuideMask
// feeds it the scripts' cell list.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/vector.h"
#include "match3/guide/masks/cell_algorithm.h"
#include "match3/guide/masks/guide_sprites.h"

namespace engine {
class GameObject;
class Material;
class RectTransform;
class Sprite;
}  // namespace engine

namespace Core {

class GameLevelCellGuideMask : public engine::Component {
public:
    struct CornerSpritePair {
        std::string name;
        std::string key;
    };
    struct Cell {
        int32_t row = 0;
        int32_t col = 0;
        std::optional<std::string> place, leftTopId, rightTopId, leftBottomId, rightBottomId;
    };
    static constexpr float cellWidth = 0.8f;

    std::vector<CornerSpritePair> spritePairs;
    std::shared_ptr<engine::Material> spriteMaterial;
    engine::GameObject* maskStencilObject = nullptr;
    engine::Color _imageColor{0, 0, 0, 128.0f / 255.0f};
    engine::Color _imageColorEmpty{0, 0, 0, 1.0f / 255.0f};

    // Replaces the tile images with those of the cells.
    void CreateMaskStencil(const CellAlgorithm::Cells& cells);
    // Gives back every sprite load.
    void Release();
    void OnDestroy() override { Release(); }
    size_t heldLoads() const { return _requests.size(); }
    // The turn of a tile image by its name, degrees.
    static float AngleOf(const std::string& tile);

private:
    void GenCellImage(const Cell& cell);
    std::vector<GuideSpriteRequest> _requests;
};

class RenderGameLevelCellGuideMask : public engine::Component {
public:
    GameLevelCellGuideMask* guideMask = nullptr;
    engine::Vector2 v2{1000, 700};
    int width = 0, height = 0;

    // The cells as the scripts list them (row, col), in order.
    void DoRender(const std::vector<std::pair<int32_t, int32_t>>& cells);
    // A child "rect" of the parent sized v2.
    engine::RectTransform* getRect(engine::GameObject* parent) const;
};

}  // namespace Core
