/*
 * Renders a building detail and a change to one as single-line text, the change embedding the
 * detail's own text after the old bounds.
 */
#include "home/remote/i_owned_build_data_manager.h"

namespace home {

std::string BuildObjectDetailStruct::ToString() const {
    return "[objectConfigId:" + std::to_string(objectConfigId) + ",roomId:" + std::to_string(roomId) +
           ",minX:" + std::to_string(minX) + ",minY:" + std::to_string(minY) + ",maxX:" + std::to_string(maxX) +
           ",maxY:" + std::to_string(maxY) + ",warehouse:" + (warehouse ? "True" : "False") +
           ",functionId:" + std::to_string(functionId) + ",flipType:" + std::to_string(flipType) + "]";
}

std::string ModifyDetailInfo::ToString() const {
    // The mode prints as its number, so DeleteToWareHouse shows as mode:3.
    return "ModifyDetailInfo = oldAABB:" + home::ToString(oldAABB) + ",detail:" + detail.ToString() +
           ",mode:" + std::to_string(static_cast<int32_t>(mode));
}

}  // namespace home
