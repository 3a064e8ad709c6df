/*
 * Fills a bubble with one picture per path, reusing the child objects it already has and making
 * more when they run out. Sprite requests gather in the component and are given back by Hide or
 * the destructor.
 */
#include "merge/merge_tips.h"

#include <memory>

#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/ui_graphics.h"

namespace merge {

void MergeTips::ShowFurnitures(const std::vector<std::string>& picturePaths, bool isTop) {
    engine::Transform* parent = content ? content : transform();
    const engine::Vector3 scale{1.0f, isTop ? -1.0f : 1.0f, 1.0f};
    transform()->SetLocalScale(scale);
    // Hides what an earlier call showed; going from three pictures to one would otherwise leave
    // two old ones visible.
    for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);
    for (size_t i = 0; i < picturePaths.size(); ++i) {
        engine::GameObject* picture;
        if (static_cast<int>(i) < parent->childCount()) {
            picture = parent->GetChild(static_cast<int>(i))->gameObject();
        } else {
            // With one child and three paths, the first picture is reused and two are made here.
            // Each new one becomes a child, so the next call reuses it.
            picture = furniture ? engine::Instantiate(furniture, parent) : engine::GameObject::Create("furniture");
            if (!furniture) picture->transform()->SetParent(parent, false);
            if (!picture->GetComponent<engine::Image>()) picture->AddComponent<engine::Image>();
        }
        // Flipped twice under a downward bubble: upright.
        picture->transform()->SetLocalScale(scale);
        picture->SetActive(true);
        picture->GetComponent<engine::Image>()->sprite = MergeSprites::LoadSync(picturePaths[i], requests);
    }
}

MergeTips::~MergeTips() { MergeSprites::Release(requests); }

void MergeTips::Hide() {
    MergeSprites::Release(requests);
    engine::Transform* parent = content ? content : transform();
    for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);
}

}  // namespace merge
