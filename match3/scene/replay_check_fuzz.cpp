// The replay check's count files as they lie on the disk: the text up to the
// first NUL is the counts before the replay, the rest the counts after. Any
// pair is compared or found unreadable; a file compared with itself agrees.
// Seeds reach: CountsAgreed

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/testing/process_scratch_folder.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/scene/game_scene.h"

namespace {
volatile size_t g_accepted;
Core::GameScene* g_scene = nullptr;
std::string g_folder;

// Reached only by two readable count files that agree kind by kind.
[[gnu::noinline]] void CountsAgreed(size_t bytes) { g_accepted = bytes; }

void Put(const char* name, std::string_view text) {
    if (!engine::AtomicFileWriter::WriteFile(g_folder + "/" + name, text)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    Core::Match3LogBridge::SetLogError([](std::string_view) {});
    const std::string& folder = engine::testing::ProcessScratchFolder("tessily-replay-check-fuzz-");
    engine::Application::SetPersistentDataPath(folder);
    g_folder = folder + "/data/levelAutom";
    std::filesystem::create_directories(g_folder);
    g_scene = engine::GameObject::Create("GameScene")->AddComponent<Core::GameScene>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string_view pre = input.substr(0, cut);
    const std::string_view after = cut == std::string_view::npos ? pre : input.substr(cut + 1);
    Put("LevelData_pre.json", pre);
    Put("LevelData_after.json", after);
    if (!g_scene->ComparerSaveData()) {
        // A readable file agrees with itself.
        if (pre == after && nlohmann::json::accept(pre) && nlohmann::json::parse(pre).is_object()) std::abort();
        return 0;
    }
    CountsAgreed(size);
    return 0;
}
