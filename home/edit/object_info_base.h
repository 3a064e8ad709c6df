#pragma once
// The authoring record of one object and the two rules the generated size
// rows follow: an object drawn from the front and the back faces four ways,
// else two; the anchor written is swapped when the object's right side is not
// its front. The sample data tool writes its size rows through it.

#include <cstdint>
#include <string>
#include <utility>

#include "home/tables/object_size_info_manager.h"
#include "home/world_data/math_types.h"

namespace home {

struct ObjectInfoBase {
    uint64_t id = 0;
    int4 aabb;
    float height = 0;
    int32_t heightSize = 0;
    uint64_t funcType = 0;
    std::string frontPicture;
    std::string backPicture;
    bool useAnchor = true;
    int32_t anchorX = 0;
    int32_t anchorY = 0;
    bool isRightFront = true;
    bool isDownBack = true;
    bool useDownBackControl = false;

    ObjectFlipType GetFlipType() const {
        return !frontPicture.empty() && !backPicture.empty() ? ObjectFlipType::FourDirection
                                                              : ObjectFlipType::DoubleDirection;
    }
    std::pair<int32_t, int32_t> GetConvertedAnchor() const {
        return isRightFront ? std::pair{anchorX, anchorY} : std::pair{anchorY, anchorX};
    }
};

}  // namespace home
