/*
 * Stubs the A/B logic interface with overrides that ignore their arguments and keep no state, so a
 * test can derive from the struct and replace a single method.
 */
#pragma once
// The scripts' A/B answers for tests: every group unanswered; a test
// overrides the one answer it needs.

#include <string>

#include "runtime/platform/ab_test_logic.h"

namespace Core::testing {

struct NoAbTestLogic : Core::IAbTestLogic {
    OptText GetTestDataTypeByTestName(const std::string&) override { return std::nullopt; }
    OptText GetTestContentGroupPrefix(int) override { return std::nullopt; }
    OptText GetTestContentDataType(int) override { return std::nullopt; }
    OptText GetLevelDataType() override { return std::nullopt; }
    OptText GetLevelDataGroupPrefix() override { return std::nullopt; }
    // The flag passed by reference is left untouched, so the caller reads back what it held before
    // the call; a test that depends on it has to override this method.
    OptText GetGuideDataType(bool&) override { return std::nullopt; }
    OptText GetGuideConfigName() override { return std::nullopt; }
    OptText GetElementDataType() override { return std::nullopt; }
    OptText GetBranchRoomUnlockDataType() override { return std::nullopt; }
    OptText GetBranchRoomDataType() override { return std::nullopt; }
    OptText GetBranchRoomDataV31Type() override { return std::nullopt; }
    OptText GetHiddenBoardFunctionDataType() override { return std::nullopt; }
    OptText GetShopDataType() override { return std::nullopt; }
    OptText GetShareDataType() override { return std::nullopt; }
};

}  // namespace Core::testing
