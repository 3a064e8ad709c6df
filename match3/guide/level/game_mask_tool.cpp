/*
 * Works on the children of a guide object: it fills the material of the "Mask" child, reorders the
 * prop buttons around it and destroys the children again. Sprite loads are kept in requestQueue()
 * under their parent; a caller's callback puts them there, and Release takes the entry out and
 * runs the release functions.
 */
#include "match3/guide/level/game_mask_tool.h"

#include <array>
#include <exception>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/scene/game_scene.h"

namespace Core {

// The keys are plain addresses, and nothing here clears one when its object is destroyed
// elsewhere. An entry lasts until Release is called for the same parent.
std::map<engine::GameObject*, std::deque<GuideSpriteRequest>>& GameMaskTool::requestQueue() {
    static std::map<engine::GameObject*, std::deque<GuideSpriteRequest>> queue;
    return queue;
}

void GameMaskTool::CreateGameMaskAsync(engine::GameObject* go, bool fullBlack) {
    try {
        if (go == nullptr) return;
        engine::Transform* mask = go->transform()->Find("Mask");
        engine::Image* image = mask != nullptr ? mask->gameObject()->GetComponent<engine::Image>() : nullptr;
        engine::Material* material = image != nullptr ? image->material.get() : nullptr;
        if (material == nullptr) return;
        GameScene* scene = GameScene::Instance;
        // Without a scene or back camera the old texture stays and only the alpha changes.
        if (scene != nullptr && scene->backCamera != nullptr) material->SetTexture("_CullTex", scene->backCamera->targetTexture);
        material->SetFloat("_AlphaMask", fullBlack ? 1.0f : 0.0f);
    } catch (const std::exception& e) {
        Match3LogBridge::LogError(std::string("GameMaskTool.CreateGameMaskAsync: ") + e.what());
    }
}

// A later sibling is drawn over an earlier one. For 1004 the row becomes button 3 at index 2,
// button 4 at 3, button 2 at 4, the mask at 5 and button 1 at 6, so button 1 is the only prop
// button above the mask. Id 0 puts the mask below all four.
void GameMaskTool::ChangeBtnGoIndex(engine::GameObject* go, int32_t propId) {
    using Order = std::array<const char*, 5>;
    static const std::map<int32_t, Order> orders = {
        {0, {"Mask", "InlevlepropBtn1PH", "InlevlepropBtn2PH", "InlevlepropBtn3PH", "InlevlepropBtn4PH"}},
        {1004, {"InlevlepropBtn3PH", "InlevlepropBtn4PH", "InlevlepropBtn2PH", "Mask", "InlevlepropBtn1PH"}},
        {1005, {"InlevlepropBtn3PH", "InlevlepropBtn1PH", "InlevlepropBtn4PH", "Mask", "InlevlepropBtn2PH"}},
        {1006, {"InlevlepropBtn1PH", "InlevlepropBtn4PH", "InlevlepropBtn2PH", "Mask", "InlevlepropBtn3PH"}},
        {1007, {"InlevlepropBtn3PH", "InlevlepropBtn1PH", "InlevlepropBtn2PH", "Mask", "InlevlepropBtn4PH"}},
    };
    if (go == nullptr) return;
    auto it = orders.find(propId);
    if (it == orders.end()) return;
    auto place = [go](const char* name, int index) {
        if (engine::Transform* t = go->transform()->Find(name)) t->SetSiblingIndex(index);
    };
    // Going from the lowest index up, each move shifts only siblings that are not placed yet, as
    // long as the first two children are none of these names.
    for (int i = 0; i < 5; ++i) place(it->second[static_cast<size_t>(i)], 2 + i);
    place("usepropTipfoder", 7);
    place("greenBtnPH", 8);
}

void GameMaskTool::Release(engine::GameObject* parent) {
    if (parent == nullptr) return;
    engine::Transform* t = parent->transform();
    // Counting down keeps the remaining indices valid even if a destroyed child leaves the list at
    // once.
    for (int i = t->childCount(); i-- > 0;) engine::Object::Destroy(t->GetChild(i)->gameObject());
    auto& queue = requestQueue();
    auto it = queue.find(parent);
    if (it == queue.end()) return;
    // The loads are moved out and the entry erased before any release function runs, so one that
    // touches requestQueue() cannot disturb the loop.
    std::deque<GuideSpriteRequest> held = std::move(it->second);
    queue.erase(it);
    for (GuideSpriteRequest& r : held) {
        if (r.release) r.release();
    }
}

std::shared_ptr<const engine::Sprite> GameMaskTool::GetSpriteByNameAsync(
    const std::vector<GameLevelCellGuideMask::CornerSpritePair>& pairs, const std::string& name,
    const std::function<void(GuideSpriteRequest)>& callback) {
    for (const auto& pair : pairs) {
        if (pair.name != name || pair.key.empty()) continue;
        GuideSpriteRequest loaded = GuideSprites::LoadSpriteSync(GuideSprites::GuideAtlas, pair.key);
        // Copied before the load is moved into the callback. The search ends at this pair even if
        // the load brought no sprite.
        std::shared_ptr<const engine::Sprite> sprite = loaded.sprite;
        if (callback) callback(std::move(loaded));
        return sprite;
    }
    return nullptr;
}

}  // namespace Core
