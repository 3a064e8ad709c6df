#pragma once
// The function-building kinds and states shared by the home features.

#include <cstdint>

namespace home {

namespace FuncBuildType {
constexpr int32_t Houses = 1, Special = 2, Decorations = 3, Production = 4, Extend = 5;
}
namespace HousesBuildType {
constexpr int32_t Cottage = 1, MonopolyHouse = 2;
}
namespace SpecialBuildType {
constexpr int32_t Port = 2;
}
namespace ProductionBuildType {
constexpr int32_t Field = 1;
}
namespace ExtendBuildType {
constexpr int32_t ExtendLand = 1, MonopolyGird = 10, MonopolyBuild = 11, MonopolySingleThing = 12;
}

enum class FuncBuildState : int32_t { Lock = 0, Unlocking = 1, UnlockConfirm = 2, Unlock = 3 };
enum class PlantState : int32_t { None = 0, Seed = 1, Growing = 2, Ripe = 3 };

// Event ids raised or observed by the features.
namespace FeatureEvent {
constexpr uint32_t OpenNewHomeExtendView = 12101, ShowExtendProgress = 12102, HideExtendProgress = 12104,
                   ShowLockedExtendTip = 12106, SelectFarmField = 12300, OpenFuncBuildUnlockView = 12800,
                   UpdateUnlockProgress = 12801, ShowUnlockAccelerateBtn = 12802;
}
// ProgressComType of the progress events.
constexpr int32_t kProgressFuncBuildUnlock = 2;
constexpr int32_t kConfirmUnlockSound = 100011;
constexpr int32_t kFieldSelectSound = 200870;
constexpr int32_t kActionConfirmUnlock = 704;

}  // namespace home
