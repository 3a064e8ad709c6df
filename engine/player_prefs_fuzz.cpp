// Feeds arbitrary bytes to the preferences loader as the stored file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log_console.h"
#include "engine/player_prefs.h"

namespace {
std::string Folder() {
    static std::string folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tessily-prefs-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        engine::LogConsole::SetEcho(false);
        engine::PlayerPrefs::SetFolder(tmpl);
        return tmpl;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string folder = Folder();
    {
        std::ofstream out(folder + "/" + engine::PlayerPrefs::kFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::PlayerPrefs::Reload();
    // Whatever loaded must read back and save again cleanly.
    (void)engine::PlayerPrefs::GetString("k");
    (void)engine::PlayerPrefs::GetInt("k");
    engine::PlayerPrefs::SetInt("fuzz", 1);
    if (!engine::PlayerPrefs::Save()) std::abort();
    engine::PlayerPrefs::Reload();
    if (engine::PlayerPrefs::GetInt("fuzz") != 1) std::abort();
    return 0;
}
