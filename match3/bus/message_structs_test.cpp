/*
 * Sends the record types of three lists through one pool registry and checks that their field
 * bytes come back unchanged, then tests one record's indexed tool slots and some enum numbers.
 * RoundTrip does the work for a type: Patterned fills a record, the registry stores it and reads
 * it back, and FieldBytes tells which bytes to compare. The registry and the index set are shared
 * by the three lists, so the final counts cover them together.
 */
#include "match3/bus/message_structs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <set>
#include <vector>
#include <stdexcept>
#include <type_traits>

#include "match3/bus/message_pool_manager.h"

namespace Core {
namespace {
namespace message_structs_test {

template <class... T>
constexpr std::size_t CountOf(RecordList<T...>) {
    return sizeof...(T);
}

// The bytes of T that hold fields: default-initialising a record writes each
// field (to zero) and leaves padding as it finds it.
template <class T>
std::vector<bool> FieldBytes() {
    alignas(T) unsigned char zeros[sizeof(T)];
    alignas(T) unsigned char ones[sizeof(T)];
    // Two backgrounds are needed: over 0x00 alone, padding would look like a zeroed field. Padding
    // stays 0x00 in one buffer and 0xFF in the other, so it compares unequal.
    std::memset(zeros, 0x00, sizeof(T));
    std::memset(ones, 0xFF, sizeof(T));
    new (zeros) T;
    new (ones) T;
    std::vector<bool> mask(sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) mask[i] = zeros[i] == ones[i];
    return mask;
}

// A record of T with a pattern of 0 and 1 bytes (valid for every field type).
template <class T>
T Patterned(unsigned seed) {
    T out{};
    // An empty type has sizeof 1 but no field to fill.
    if constexpr (!std::is_empty_v<T>) {
        unsigned char bytes[sizeof(T)];
        // Seed 0 gives 0, 1, 1, 0, 0, 1 and seed 1 gives 0, 0, 1, 1, 0.
        for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(((seed + i * 3) / 2) & 1);
        std::memcpy(static_cast<void*>(&out), bytes, sizeof(T));
    }
    return out;
}

// A failed ASSERT returns from this call only, so the types after it still run. The seed is the
// number of indexes collected so far, which varies the pattern between types.
template <class T>
void RoundTrip(MessagePoolManager& registry, std::set<int32_t>& indexes) {
    const T sent = Patterned<T>(static_cast<unsigned>(indexes.size()));
    MessageLocation at;
    ASSERT_TRUE(registry.Set(sent, at));
    indexes.insert(at.ArchetypeIndex);
    T got;
    ASSERT_TRUE(registry.GetHandle(at)->Get(at, got));
    if constexpr (!std::is_empty_v<T>) {
        const std::vector<bool> fields = FieldBytes<T>();
        const auto* a = reinterpret_cast<const unsigned char*>(&sent);
        const auto* b = reinterpret_cast<const unsigned char*>(&got);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            // Padding need not survive a copy, so it is left out of the comparison.
            if (fields[i]) {
                EXPECT_EQ(a[i], b[i]) << "byte " << i;
            }
        }
        // Every field byte is zero in a default-made record.
        alignas(T) unsigned char storage[sizeof(T)];
        // The mask only says that both buffers agreed, which a field defaulting to 5 would also
        // do; a nonzero filler lets the check for 0 stand by itself.
        std::memset(storage, 0xAB, sizeof(T));
        new (storage) T;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            if (fields[i]) {
                EXPECT_EQ(storage[i], 0) << "byte " << i;
            }
        }
    }
}

template <class... T>
void RoundTripAll(RecordList<T...>, MessagePoolManager& registry, std::set<int32_t>& indexes) {
    (RoundTrip<T>(registry, indexes), ...);
}

TEST(MessageCatalogue, EveryRecordCrossesByValueUnderItsOwnType) {
    EXPECT_EQ(CountOf(LogicToViewRecords{}), 76u);
    EXPECT_EQ(CountOf(ViewToLogicRecords{}), 21u);
    MessagePoolManager registry;
    std::set<int32_t> indexes;
    RoundTripAll(LogicToViewRecords{}, registry, indexes);
    RoundTripAll(ViewToLogicRecords{}, registry, indexes);
    RoundTripAll(UnsentRecords{}, registry, indexes);
    // The two counted lists give at most 76 + 21 = 97 indexes, so UnsentRecords has to add at
    // least one. The set drops repeats: two types sharing an index would leave it short.
    EXPECT_EQ(indexes.size(), 98u);  // 98 distinct types, numbered 0 .. 97
    EXPECT_EQ(*indexes.rbegin(), 97);
}

TEST(MessageCatalogue, PlusFiveToolsByIndex) {
    PlusFiveStruct m;
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(m.GetExtraTools(i), ToolType::None);
    m.SetExtraTools(0, ToolType::Hammer);
    m.SetExtraTools(7, ToolType::SuperBooster);
    EXPECT_EQ(m.extraTools0, ToolType::Hammer);
    EXPECT_EQ(m.extraTools7, ToolType::SuperBooster);
    EXPECT_EQ(m.GetExtraTools(7), ToolType::SuperBooster);
    // -1 and 8 lie just outside the valid range 0 to 7; the exception text is the bare index.
    for (int32_t bad : {-1, 8, 100}) {
        try {
            m.SetExtraTools(bad, ToolType::Rake);
            ADD_FAILURE() << "index " << bad << " accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), std::to_string(bad));
        }
        EXPECT_THROW(m.GetExtraTools(bad), std::out_of_range);
    }
    for (int32_t i = 1; i < 7; ++i) EXPECT_EQ(m.GetExtraTools(i), ToolType::None);  // nothing written
}

TEST(MessageCatalogue, EnumerationValues) {
    EXPECT_EQ(static_cast<int32_t>(ToolType::SuperFive), 5004);
    EXPECT_EQ(static_cast<int32_t>(ToolType::StepActivity), 207);
    EXPECT_EQ(static_cast<int32_t>(UseToolType::Cancle), 5);
    EXPECT_EQ(static_cast<int32_t>(AddStepEnum::Bouns), 2);
    EXPECT_EQ(static_cast<int32_t>(MoveDirection::Bottom), 4);
    EXPECT_EQ(static_cast<int32_t>(GuideType::SuperFive), 3);
    EXPECT_EQ(static_cast<int32_t>(ToolUseState::Finish), 3);
}

}  // namespace message_structs_test
}  // namespace
}  // namespace Core
