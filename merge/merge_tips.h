#pragma once
// The bubble over a generator that still wants items: one picture per kind
// it waits for. Over a piece in the top row it opens downwards, its
// pictures kept upright.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "merge/merge_sprites.h"

namespace merge {

class MergeTips : public engine::Component {
public:
    engine::Transform* content = nullptr;  // parent of the pictures; the bubble itself when unset
    engine::GameObject* furniture = nullptr;  // the picture template; a bare picture without one
    std::vector<engine::AssetRequestPtr> requests;  // the sprite loads of the shown pictures

    ~MergeTips() override;
    void ShowFurnitures(const std::vector<std::string>& picturePaths, bool isTop);
    void Hide();
};

}  // namespace merge
