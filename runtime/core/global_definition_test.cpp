/*
 * Checks several small runtime helpers against the engine settings they read or change: the shared
 * constants and hashes, the hash-to-name record, layer lookups and the upload modes. The helpers
 * and the engine classes keep process-wide state, so the layer and upload tests put it back at
 * their end. Expected hashes come from the engine's own function rather than from written-out
 * numbers.
 */
#include "runtime/core/global_definition.h"

#include <gtest/gtest.h>

#include "engine/animator_hash.h"
#include "engine/layer_mask.h"
#include "engine/log_console.h"
#include "engine/quality_settings.h"
#include "runtime/core/async_upload_controller.h"
#include "runtime/core/blob_asset_type_map.h"
#include "runtime/core/layer_mask_define.h"
#include "runtime/motion/animator_extensions.h"

namespace {
namespace global_definition_test {

using Code::Utilities::Runtime::AnimatorExtensions;

TEST(GlobalDefinition, ConstantsAndUiHashes) {
    EXPECT_STREQ(Global::GlobalDefinition::BinSuffix, ".bin");
    // The numbers are 19901 and 19900, so a loop from first to last inclusive runs zero times.
    EXPECT_EQ(Global::GlobalDefinition::FirstBranchRoomId, Global::GlobalDefinition::LastBranchRoomId + 1);
    EXPECT_EQ(Global::GlobalDefinition::CommonOpenUIHash(), engine::AnimatorStringToHash("CommonOpenUI"));
    EXPECT_EQ(Global::GlobalDefinition::CommonButtonUpHash(), engine::AnimatorStringToHash("CommonButtonUp"));
    // The inner call hashes the name through AnimatorExtensions first, which is what gives
    // NameOfHash a record to find.
    EXPECT_EQ(AnimatorExtensions::NameOfHash(Global::GlobalDefinition::CommonCloseUIHash()), "CommonCloseUI");
    EXPECT_EQ(Global::BlobAssetTypeMap::TryGetVersionBase("IntArray2Data"), 100100001);
    EXPECT_FALSE(Global::BlobAssetTypeMap::TryGetVersionBase("Other").has_value());
}

TEST(AnimatorExtensions, SharedHashLogsAndKeepsTheFirstName) {
    engine::ScopedLogCapture capture;
    // Two names with the same CRC-32.
    int32_t a = AnimatorExtensions::StringToHash("plumless");
    EXPECT_EQ(AnimatorExtensions::StringToHash("plumless"), a);
    EXPECT_EQ(capture.Count(engine::LogType::Error), 0u);
    EXPECT_EQ(AnimatorExtensions::StringToHash("buckeroo"), a);
    EXPECT_EQ(AnimatorExtensions::StringToHash("buckeroo"), a);
    // One error for each "buckeroo" call: the clash is reported again on a repeat, while repeating
    // the recorded name "plumless" reports nothing.
    EXPECT_EQ(capture.Count(engine::LogType::Error), 2u);
    EXPECT_TRUE(capture.Contains("AnimatorManager - 注意，一个Hash值对应了多个StateName：buckeroo、plumless"));
    EXPECT_EQ(AnimatorExtensions::NameOfHash(a), "plumless");
}

TEST(LayerMaskDefine, LayersAndMasks) {
    engine::LayerMask::SetLayerName(9, Global::LayerMaskDefine::ClickFurniture);
    EXPECT_EQ(Global::LayerMaskDefine::GetLayer("ClickFurniture"), 9);
    EXPECT_EQ(Global::LayerMaskDefine::GetMask("ClickFurniture"), 1 << 9);
    EXPECT_EQ(Global::LayerMaskDefine::GetLayer("NoSuchLayer"), -1);
    // -1 masked with 31 is 31, so only the sign bit is set and the int result is negative.
    EXPECT_EQ(Global::LayerMaskDefine::GetMask("NoSuchLayer"), static_cast<int>(0x80000000u));
    // Layer names are shared by the whole process; without this, layer 9 would keep its name in
    // later tests.
    engine::LayerMask::ResetNames();
}

TEST(AsyncUploadController, ModesApplyTheirBudgets) {
    using engine::QualitySettings;
    Global::AsyncUploadController::ResetForTests();
    // A marker value: if 99 survives the next call, SwitchMode returned without writing the buffer
    // size.
    QualitySettings::SetAsyncUploadBufferSize(99);
    Global::AsyncUploadController::SwitchMode(Global::AsyncUploadMode::Low);  // already Low: nothing applied
    EXPECT_EQ(QualitySettings::asyncUploadBufferSize(), 99);
    Global::AsyncUploadController::SwitchMode(Global::AsyncUploadMode::High);
    EXPECT_EQ(QualitySettings::backgroundLoadingPriority(), engine::ThreadPriority::High);
    EXPECT_EQ(QualitySettings::asyncUploadBufferSize(), 32);
    EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), 16);
    Global::AsyncUploadController::SwitchMode(1);
    EXPECT_EQ(QualitySettings::backgroundLoadingPriority(), engine::ThreadPriority::Normal);
    EXPECT_EQ(QualitySettings::asyncUploadBufferSize(), 8);
    // Out of range, so the Mid mode set by SwitchMode(1) above must remain.
    Global::AsyncUploadController::SwitchMode(7);  // not a mode
    EXPECT_EQ(Global::AsyncUploadController::mode(), Global::AsyncUploadMode::Mid);
    Global::AsyncUploadController::SwitchMode(0);
    EXPECT_EQ(QualitySettings::backgroundLoadingPriority(), engine::ThreadPriority::BelowNormal);
    EXPECT_EQ(QualitySettings::asyncUploadTimeSlice(), 2);
    QualitySettings::ResetToDefaults();
    Global::AsyncUploadController::ResetForTests();
}

}  // namespace global_definition_test
}  // namespace
