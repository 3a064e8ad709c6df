#pragma once
// The golden-bytes tables of the protocol message tests, also read back
// through a schema loaded at run time.
#include <vector>

#include "protocol/core/testing/wire_golden.h"

namespace Com::Orvane::Tessily::Protocol::testing {

std::vector<GoldenCase> PlayerDataMessagesProfileAndDataRecordsCases();
std::vector<GoldenCase> PlayerDataMessagesGameDataPullAndPushCases();
std::vector<GoldenCase> PlayerDataMessagesUserDataPropertiesAndLegacyRecordsCases();
std::vector<GoldenCase> PlayerDataMessagesStoreMailQuestionnaireAndConfigFilesCases();
std::vector<GoldenCase> PlayerDataMessagesCommonMessagesGiftsAndCodesCases();
std::vector<GoldenCase> TeamMessagesGoldenBytesCases();
std::vector<GoldenCase> ActivityMessagesGoldenBytesCases();
std::vector<GoldenCase> LoginMessagesGoldenBytesCases();

}  // namespace Com::Orvane::Tessily::Protocol::testing
