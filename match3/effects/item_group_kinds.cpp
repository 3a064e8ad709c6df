// The group classes of the built-in kinds, one line per kind. A kind not
// listed makes no group (the manager logs it).
#include "match3/effects/item_group_manager.h"

namespace Core {

void RegisterItemGroupKinds() {}

}  // namespace Core
