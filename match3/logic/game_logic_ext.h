#pragma once
// Helpers over the running level's items.

namespace Core {

class StackItem;

class GameLogicExt {
public:
    // The innermost stacked cover under a cover; null for null.
    static StackItem* GetDeepestStackItem(StackItem* stack);
};

}  // namespace Core
