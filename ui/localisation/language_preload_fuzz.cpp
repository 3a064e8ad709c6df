// The built-in start-up tables: any bytes are verified before a row is read,
// and a table with a repeated id is refused whole.
// Seeds reach: PreloadTextsRead

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/log_console.h"
#include "ui/localisation/language_preload_manager.h"
#include "ui/localisation/localisation_services.h"

namespace {
volatile size_t g_texts;
const std::vector<uint8_t>* g_bytes = nullptr;

// Reached only by bytes that read as a start-up table with texts.
[[gnu::noinline]] void PreloadTextsRead(size_t n) { g_texts = n; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    Localisation::Services().loadBuiltinResource = [](const std::string&) { return std::optional<std::vector<uint8_t>>(*g_bytes); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    g_bytes = &bytes;
    Localisation::LanguagePreloadManager::TextMap texts;
    if (Localisation::LanguagePreloadManager::TryLoadConfig(3, texts) && !texts.empty()) PreloadTextsRead(texts.size());
    g_bytes = nullptr;
    return 0;
}
