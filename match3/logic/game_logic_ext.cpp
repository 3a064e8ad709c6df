/*
 * Walks down nested covers through subItem until the next one is missing or not a StackItem.
 */
#include "match3/logic/game_logic_ext.h"

#include "match3/items/game_item.h"

namespace Core {

StackItem* GameLogicExt::GetDeepestStackItem(StackItem* stack) {
    while (stack != nullptr && stack->subItem() != nullptr && stack->subItem()->isStackItem())
        stack = static_cast<StackItem*>(stack->subItem());
    return stack;
}

}  // namespace Core
