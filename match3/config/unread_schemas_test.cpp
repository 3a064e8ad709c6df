// The schemas no code reads yet: a buffer built with their builders reads
// back field by field, and absent fields read as their defaults.

#include <gtest/gtest.h>

#include "match3/config/acceleration_conf_table_generated.h"
#include "match3/config/bomb_delay_config_table_generated.h"
#include "match3/config/in_level_view_item_table_generated.h"

namespace {
namespace unread_schemas_test {

// Gives the root only if the bytes verify, otherwise null, so each test asserts on the pointer
// before reading. The null identifier means no file identifier is checked. The root points into
// the builder's memory, so the builder must outlive it.
template <class Root>
const Root* Verified(const flatbuffers::FlatBufferBuilder& b) {
    flatbuffers::Verifier v(b.GetBufferPointer(), b.GetSize());
    return v.VerifyBuffer<Root>(nullptr) ? flatbuffers::GetRoot<Root>(b.GetBufferPointer()) : nullptr;
}

TEST(UnreadSchemas, AccelerationRatesRoundTripAndDefault) {
    using namespace InLevelAcceleration;
    flatbuffers::FlatBufferBuilder b;
    // The second row sets no field and so stands for one with everything absent.
    std::vector<flatbuffers::Offset<accelerationConf>> rows{CreateaccelerationConf(b, b.CreateString("fall"), 1.5f),
                                                            CreateaccelerationConf(b)};
    b.Finish(CreateaccelerationConfTable(b, b.CreateVector(rows)));
    const auto* root = Verified<accelerationConfTable>(b);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->Data()->size(), 2u);
    EXPECT_EQ(root->Data()->Get(0)->Category()->str(), "fall");
    EXPECT_FLOAT_EQ(root->Data()->Get(0)->Accelerationrate(), 1.5f);
    // An absent string is a null pointer, not an empty string, so a reader must test it before
    // calling str(); an absent number simply reads as 0.
    EXPECT_EQ(root->Data()->Get(1)->Category(), nullptr);
    EXPECT_EQ(root->Data()->Get(1)->Accelerationrate(), 0.0f);
}

TEST(UnreadSchemas, BombDelaysRoundTripAndDefault) {
    using namespace BombDelayConfigSchema;
    flatbuffers::FlatBufferBuilder b;
    // Five different values, one of them negative, so that two swapped fields or a lost sign would
    // show.
    std::vector<flatbuffers::Offset<BombDelayConfig>> rows{CreateBombDelayConfig(b, 7, 3, 2, 1, -4),
                                                           CreateBombDelayConfig(b)};
    b.Finish(CreateBombDelayConfigTable(b, b.CreateVector(rows)));
    const auto* root = Verified<BombDelayConfigTable>(b);
    ASSERT_NE(root, nullptr);
    const auto* r = root->Data()->Get(0);
    EXPECT_EQ(std::vector<int32_t>({r->ID(), r->HighlightTimes(), r->PlayTimes(), r->Reset(), r->FunctionStop()}),
              std::vector<int32_t>({7, 3, 2, 1, -4}));
    const auto* d = root->Data()->Get(1);
    // The OR is 0 only if all five fields are 0, since any set bit would remain in the result.
    EXPECT_EQ(d->ID() | d->HighlightTimes() | d->PlayTimes() | d->Reset() | d->FunctionStop(), 0);
}

// A root without its vector still verifies, and the vector then reads as null, so a reader must
// check it before asking for its size.
TEST(UnreadSchemas, EmptyRootsReadAsAbsentVectors) {
    flatbuffers::FlatBufferBuilder a;
    a.Finish(InLevelView::CreateItemTable(a));
    const auto* items = Verified<InLevelView::ItemTable>(a);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->Data(), nullptr);

    flatbuffers::FlatBufferBuilder b;
    b.Finish(BombDelayConfigSchema::CreateBombDelayConfigTable(b));
    const auto* delays = Verified<BombDelayConfigSchema::BombDelayConfigTable>(b);
    ASSERT_NE(delays, nullptr);
    EXPECT_EQ(delays->Data(), nullptr);
}

}  // namespace unread_schemas_test
}  // namespace
