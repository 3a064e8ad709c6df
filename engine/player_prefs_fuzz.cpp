// Feeds arbitrary bytes to the preferences loader as the stored file. The
// first byte is a mode: odd modes put the right checksum at the end of the
// rest, so that mutated entries get past the checksum into the entry parser.
// Seeds reach: EntriesAccepted
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log_console.h"
#include "engine/player_prefs.h"
#include "engine/testing/process_scratch_folder.h"

namespace {
volatile size_t g_accepted;

// Reached only by a stored file with entries that loaded as it stands.
[[gnu::noinline]] void EntriesAccepted(size_t bytes) { g_accepted = static_cast<size_t>(bytes); }

std::string Folder() {
    static std::string folder = [] {
        const std::string& scratch = engine::testing::ProcessScratchFolder("tessily-prefs-fuzz-");
        engine::LogConsole::SetEcho(false);
        engine::PlayerPrefs::SetFolder(scratch);
        return scratch;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) != 0 && file.size() >= 4) {
        const size_t body = file.size() - 4;
        uint32_t crc = static_cast<uint32_t>(crc32_z(0L, reinterpret_cast<const Bytef*>(file.data()), body));
        for (int i = 0; i < 4; ++i) file[body + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    std::string folder = Folder();
    {
        std::ofstream out(folder + "/" + engine::PlayerPrefs::kFileName, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    engine::PlayerPrefs::Reload();
    // Whatever loaded must read back and save again cleanly.
    (void)engine::PlayerPrefs::GetString("k");
    // A damaged file is moved aside; header, count and checksum take 16 bytes.
    const std::string aside = folder + "/" + engine::PlayerPrefs::kFileName + ".damaged";
    if (!std::filesystem::exists(aside) && file.size() > 16) EntriesAccepted(file.size());
    std::filesystem::remove(aside);
    (void)engine::PlayerPrefs::GetInt("k");
    engine::PlayerPrefs::SetInt("fuzz", 1);
    if (!engine::PlayerPrefs::Save()) std::abort();
    engine::PlayerPrefs::Reload();
    if (engine::PlayerPrefs::GetInt("fuzz") != 1) std::abort();
    return 0;
}
