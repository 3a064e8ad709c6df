/*
 * Draws the outline tiles as child images of maskStencilObject. DoRender turns (row, col) pairs
 * into cells, has Compute2 name the tiles and passes them to CreateMaskStencil, which destroys the
 * old children and calls GenCellImage for each cell. The tile name then decides sprite, rotation,
 * colour and touch handling. Sprite loads pile up in _requests across rebuilds until Release gives
 * them back.
 */
#include "match3/guide/masks/game_level_cell_guide_mask.h"

#include <map>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "match3/board/game_logic.h"
#include "match3/scene/game_scene.h"
#include "match3/view/scene_ui_layers.h"

namespace Core {

namespace {
constexpr int32_t kUiLayerMiddle = 30;
}

// Angles grow from top to left to bottom to right. Filleted corners count from left-top, but Empty
// corners count from left-bottom, so the same corner differs between the two families: left-top is
// 0 for one and 270 for the other. Names without a direction, such as FilletedOnce, fall through
// to 0.
float GameLevelCellGuideMask::AngleOf(const std::string& tile) {
    static const std::map<std::string, float> angles = {
        {"FilletedTop", 0},         {"FilletedLeft", 90},          {"FilletedBottom", 180},
        {"FilletedRight", 270},     {"FilletedCornerLeftTop", 0},  {"FilletedCornerLeftBottom", 90},
        {"FilletedCornerRightBottom", 180}, {"FilletedCornerRightTop", 270}, {"EmptyTop", 0},
        {"EmptyLeft", 90},          {"EmptyBottom", 180},          {"EmptyRight", 270},
        {"EmptyCornerLeftBottom", 0}, {"EmptyCornerRightBottom", 90}, {"EmptyCornerRightTop", 180},
        {"EmptyCornerLeftTop", 270},
    };
    auto it = angles.find(tile);
    return it == angles.end() ? 0.0f : it->second;
}

void GameLevelCellGuideMask::CreateMaskStencil(const CellAlgorithm::Cells& cells) {
    std::vector<Cell> records;
    records.reserve(cells.size());
    for (const auto& c : cells)
        records.push_back({c.row, c.col, c.place, c.leftTopId, c.rightTopId, c.leftBottomId, c.rightBottomId});
    if (maskStencilObject == nullptr) return;
    engine::Transform* root = maskStencilObject->transform();
    // Counting down visits each old child whether a destroyed one leaves the list at once or
    // later.
    for (int i = root->childCount(); i-- > 0;) engine::Object::Destroy(root->GetChild(i)->gameObject());
    for (const Cell& c : records) GenCellImage(c);
}

void GameLevelCellGuideMask::GenCellImage(const Cell& cell) {
    const std::string place = cell.place.value_or("");
    engine::GameObject* go =
        engine::GameObject::Create(place + ":" + std::to_string(cell.row) + "x" + std::to_string(cell.col));
    auto* rect = go->AddComponent<engine::RectTransform>();
    go->transform()->SetParent(maskStencilObject->transform(), false);
    bool placed = false;
    GameScene* scene = GameScene::Instance;
    engine::Transform* layer = SceneUiLayers::GetLayer(kUiLayerMiddle);
    engine::RectTransform* canvas = layer != nullptr ? layer->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    // Projection needs the level, the scene with its camera and the middle layer's RectTransform.
    // If one is missing, the tile falls back to a plain grid below.
    if (GameLogic::Instance != nullptr && scene != nullptr && scene->mainCamera != nullptr && canvas != nullptr) {
        const bool tablet = GuideSprites::isTablet && GuideSprites::isTablet();
        // An unset maskOffset counts as 1. On a tablet an offset of 1.1 gives 81 * 1.1 = 89.1; the
        // offset has no effect elsewhere.
        const float side = tablet ? 81.0f * (GuideSprites::maskOffset ? GuideSprites::maskOffset() : 1.0f) : 76.0f;
        rect->sizeDelta = engine::Vector2(side, side);
        engine::Vector3 p = scene->getPositionByRowCol(cell.row, cell.col);
        p = engine::Vector3(p.x * 0.95f, p.y * 0.95f, p.z * 0.95f);
        rect->anchoredPosition = CellAlgorithm::WorldPositionToCanvasPosition(*scene->mainCamera, *canvas, p);
        placed = true;
    }
    if (!placed) {
        // Rows grow downwards, hence the minus: row 3, column 4 lands at (3.2, -2.4).
        go->transform()->SetLocalPosition(
            engine::Vector3(static_cast<float>(cell.col) * cellWidth, -static_cast<float>(cell.row) * cellWidth, 0));
    }
    auto* image = go->AddComponent<engine::Image>();
    // The prefix test covers each Filleted name, so images on highlighted cells ignore raycasts,
    // while Empty tiles keep the image's own setting.
    if (place.rfind("Filleted", 0) == 0) image->raycastTarget = false;
    go->transform()->SetLocalEulerAngles(engine::Vector3(0, 0, AngleOf(place)));
    // The first pair with this name wins. Without a match nothing is loaded and the image gets no
    // sprite.
    for (const CornerSpritePair& pair : spritePairs) {
        if (pair.name != place) continue;
        GuideSpriteRequest loaded = GuideSprites::LoadSpriteSync(GuideSprites::GuideAtlas, pair.key);
        image->sprite = loaded.sprite;
        // Every load is kept until Release; a later one never replaces an earlier.
        if (loaded.release) _requests.push_back(std::move(loaded));
        break;
    }
    image->material = spriteMaterial;
    // Only the exact name Filleted gets the almost clear colour, by default alpha 1/255; its
    // rounded variants get the darker one.
    image->color = place == "Filleted" ? _imageColorEmpty : _imageColor;
}

void GameLevelCellGuideMask::Release() {
    // The list is emptied before the callbacks run, so a nested or repeated Release finds nothing
    // and no load is given back twice.
    std::vector<GuideSpriteRequest> held;
    held.swap(_requests);
    for (GuideSpriteRequest& r : held) {
        if (r.release) r.release();
    }
}

void RenderGameLevelCellGuideMask::DoRender(const std::vector<std::pair<int32_t, int32_t>>& cells) {
    CellAlgorithm::Cells list;
    for (auto [row, col] : cells) {
        CellAlgorithm::RowCol c;
        c.row = row;
        c.col = col;
        list.push_back(c);
    }
    if (guideMask != nullptr) guideMask->CreateMaskStencil(CellAlgorithm::Compute2(list));
}

// Makes a new object on each call. With a null parent it is still sized and returned, just not
// attached.
engine::RectTransform* RenderGameLevelCellGuideMask::getRect(engine::GameObject* parent) const {
    engine::GameObject* go = engine::GameObject::Create("rect");
    auto* rect = go->AddComponent<engine::RectTransform>();
    if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
    rect->sizeDelta = v2;
    return rect;
}

}  // namespace Core
