// Hierarchy paths of the rebuild check and the capture masks.

#include "runtime/diagnostics/debug_tools.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace Global {
namespace {
namespace debug_tools_test {

// With a null top node the path runs up to the scene root and gains a leading slash; with one
// given, it starts at that node's own name without a slash. A null start node gives an empty
// string.
TEST(DebugTools, HierarchyPathsRunToTheTopNodeOrTheRoot) {
    auto* root = engine::GameObject::Create("Root");
    auto* child = engine::GameObject::Create("Child");
    auto* leaf = engine::GameObject::Create("Leaf");
    child->transform()->SetParent(root->transform());
    leaf->transform()->SetParent(child->transform());
    EXPECT_EQ(UIRebuildCheck::GetHierarchyPath(leaf->transform(), nullptr), "/Root/Child/Leaf");
    EXPECT_EQ(UIRebuildCheck::GetHierarchyPath(leaf->transform(), child->transform()), "Child/Leaf");
    EXPECT_EQ(UIRebuildCheck::GetHierarchyPath(nullptr, nullptr), "");
    engine::Object::DestroyImmediate(root);
}

// The UI mask has a single bit set: if the UI layer had index 5, it would be 1 << 5 = 32. The
// capture mask must contain that bit and match the five named layers exactly.
TEST(DebugTools, CaptureMasks) {
    EXPECT_EQ(GetScreenShotImg::GetUILayerMask(), 1 << engine::LayerMask::NameToLayer("UI"));
    int mask = GetScreenShotImg::GetUICaptureLayerMask();
    EXPECT_NE(mask & GetScreenShotImg::GetUILayerMask(), 0);
    EXPECT_EQ(mask, engine::LayerMask::GetMask({"UI", "Game", "GameBack", "GameFront", "GameBoard"}));
}

}  // namespace debug_tools_test
}  // namespace
}  // namespace Global
