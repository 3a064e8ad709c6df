// The group classes of the built-in kinds, one line per kind. A kind not
// listed makes no group (the manager logs it).
#include "match3/effects/item_group_manager.h"
#include "match3/effects/groups/board_unit_group_kinds.h"

namespace Core {

void RegisterItemGroupKinds() { RegisterBoardUnitGroupKinds(); }

}  // namespace Core
