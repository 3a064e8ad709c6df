// The level record file as it is read back from the disk. The first byte is a
// mode: odd modes take the rest as a record's JSON and encode it first with
// the key in use, so that mutated records get past the tag into the reader;
// even modes hand the rest to the decoder as the file's bytes.
// Seeds reach: RecordFileAccepted

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log_console.h"
#include "engine/player_prefs.h"
#include "engine/testing/process_scratch_folder.h"
#include "match3/core/game_oper_log.h"
#include "match3/states/recovery_level_utils.h"

namespace {
volatile size_t g_accepted;

// Reached only by record bytes whose tag verified and whose record read.
[[gnu::noinline]] void RecordFileAccepted(const Core::GameOperLog& log) { g_accepted = log.logs.size(); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    engine::PlayerPrefs::SetFolder(engine::testing::ProcessScratchFolder("tessily-record-fuzz-"));
    // A fixed key, so that runs and seeds agree.
    engine::PlayerPrefs::SetString(Core::RecoveryLevelUtils::kKeySetting, std::string(64, '5'));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool encodeFirst = (data[0] & 1) != 0;
    std::string bytes = encodeFirst ? Core::RecoveryLevelUtils::Encode(rest) : rest;
    std::string json;
    if (!Core::RecoveryLevelUtils::Decode(bytes, json)) {
        if (encodeFirst) std::abort();  // its own encoding must verify
        return 0;
    }
    if (encodeFirst && json != rest) std::abort();
    Core::GameOperLog log;
    if (log.FromJson(json)) RecordFileAccepted(log);
    return 0;
}
