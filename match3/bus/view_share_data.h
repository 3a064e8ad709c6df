#pragma once
// Share-data records of the view commands. Arrays a command stores without
// copying are held by shared reference; they must not change once handed over.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match3/bus/message_share_data.h"
#include "match3/bus/message_structs.h"
#include "match3/core/item_type.h"
#include "match3/core/tool_vo.h"
#include "match3/core/view_databases.h"

namespace Core {

class OneKeyFrameData;
using KeyFrameArray = std::vector<std::shared_ptr<OneKeyFrameData>>;

struct CreateEffectViewShareData : IMessageShareData {
    std::string hashKey;
    std::vector<int32_t> dataArray;
    std::unique_ptr<ViewDatabases> userData;
};
struct CreateEffectViewSimpleShareData : IMessageShareData {
    std::string hashKey;
};
struct CreatePaperEffectViewShareData : IMessageShareData {
    std::string hashKey;
};
struct RemoveEffectViewByHashKeyData : IMessageShareData {
    std::string hashKey;
};
struct PaperAirPlaneFiveAddNumShareData : IMessageShareData {
    std::string hashKey;
};
struct WinningStreakCRewardViewShareData : IMessageShareData {
    std::vector<ToolVo> toolList;
};
struct KeyFrameDataShareData : IMessageShareData {
    std::shared_ptr<KeyFrameArray> keyFrameData;
};
struct DealClipViewShareData : IMessageShareData {
    std::shared_ptr<const std::vector<int32_t>> containTypeHashCodeArray;
    std::shared_ptr<const std::vector<std::vector<std::string>>> containTypeValueArray;
    std::shared_ptr<const std::vector<int32_t>> otherHashCodeArray;
    std::shared_ptr<const std::vector<ItemType>> otherItemTypeArray;
};
struct HiddenBoardShowShareData : IMessageShareData {
    std::shared_ptr<const std::vector<HiddenBoardShowMapItemInfoStruct>> infos;
};
// The eight base values of an item (state, level, colour, stage, hit source,
// first, second and third custom data) at a change.
struct ItemBaseDataShareData : IMessageShareData {
    std::array<int32_t, 8> values{};
};

}  // namespace Core
