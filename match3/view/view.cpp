#include "match3/view/view.h"

#include "match3/core/action_manager.h"
#include "match3/board/game_logic.h"
#include "match3/core/hash_code_generator.h"

namespace Core {

View::View() : guid(ViewGUIDGenerator::GenGUID()) {}

void View::remove(GameLogic* logic) {
    ActionMainThreadManager::UnlinkRelationObjByKey(guid);
    if (logic != nullptr) logic->RequestUnlinkRelationObj(guid, this);
}

}  // namespace Core
