/*
 * Checks loading, warming up and failed lookups against a resource folder made for the test.
 */
#include "engine/shader_variant_collection.h"

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/testing/scratch_dir.h"

namespace engine {
namespace {
namespace shader_variant_collection_test {

TEST(ShaderVariantCollection, ABuiltInListLoadsWarmsUpAndAnAbsentOneIsNone) {
    testing::ScratchFolder folder;
    // Mixes a CRLF ending with a blank line; neither may show up in the variants, while the space
    // inside a name must stay.
    folder.Put("ShaderVariants/GameScene.txt", "Sprites/Default\r\n\nBoard/Glow FLASH\n");
    Resources::SetRoot(folder.path());
    auto collection = ShaderVariantCollection::Load("ShaderVariants/GameScene");
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->name(), "ShaderVariants/GameScene");
    EXPECT_EQ(collection->variants(), (std::vector<std::string>{"Sprites/Default", "Board/Glow FLASH"}));
    EXPECT_FALSE(collection->isWarmedUp());
    collection->WarmUp();
    EXPECT_TRUE(collection->isWarmedUp());
    EXPECT_EQ(ShaderVariantCollection::Load("ShaderVariants/Home"), nullptr);
    // A name that climbs out of the root is treated as absent.
    EXPECT_EQ(ShaderVariantCollection::Load("../ShaderVariants/GameScene"), nullptr);
    // The resource root is shared state, so it is put back for later tests.
    Resources::Reset();
}

}  // namespace shader_variant_collection_test
}  // namespace
}  // namespace engine
