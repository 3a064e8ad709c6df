#include "match3/board/logic2_view_controller.h"

#include <memory>

#include "match3/bus/message_structs.h"
#include "match3/items/item.h"
#include "match3/board/game_logic.h"

namespace Core {

void Logic2ViewController::OnItemBaseDataChange(Item* item, const std::array<int32_t, 8>& values, ViewDatabases&) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->producer() == nullptr || !logic->producer()->IsFrameOpen()) return;
    auto record = std::make_shared<ItemBaseDataShareData>();
    record->values = values;
    OnItemBaseDataExecClipStruct m;
    m.hashCode = item->GetHashCode();
    m.shareDataInstanceId = logic->ProducerAddShareData(record);
    logic->ProducerAddMessage(m);
}

}  // namespace Core
