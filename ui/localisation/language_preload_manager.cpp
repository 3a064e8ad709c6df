/*
 * Reads one language's packaged table by fetching the bytes through Services(), verifying them and
 * copying the rows into a map that owns its strings. The load is static and does not look at
 * _isInitialized; Init only installs the localisation hooks and sets that flag.
 */
#include "ui/localisation/language_preload_manager.h"

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "runtime/logging/zb_debug.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/language_text_tables_generated.h"
#include "ui/localisation/localisation_services.h"

namespace Localisation {

void LanguagePreloadManager::Init() {
    InstallLocalisationHooks();
    _isInitialized = true;
}

bool LanguagePreloadManager::TryLoadConfig(int32_t lan, TextMap& dicLan) {
    dicLan = TextMap();
    auto& load = Services().loadBuiltinResource;
    const std::string name = "LanguagePreload/" + std::to_string(lan);
    // An unset loader counts as a missing resource: false, with nothing logged.
    std::optional<std::vector<uint8_t>> bytes = load ? load(name) : std::nullopt;
    if (!bytes) return false;
    // GetRoot checks nothing itself, so this must come before the first field is read.
    if (!config::FlatBufferVerifier::Verify<::Language::LanguagePreload::LanguagePreload3Table>(*bytes, nullptr, {})) {
        ZBDebug::LogError("LanguagePreload - " + name + " is not a start-up text table");
        return false;
    }
    const auto* table = flatbuffers::GetRoot<::Language::LanguagePreload::LanguagePreload3Table>(bytes->data());
    // Rows gather here first, so a repeated id found halfway leaves dicLan empty.
    TextMap texts;
    if (table->Data()) {
        for (const auto* row : *table->Data()) {
            if (!row) continue;
            if (texts.count(row->ID())) {
                ZBDebug::LogError("LanguagePreload - " + name + " holds the id " + std::to_string(row->ID()) + " twice");
                return false;
            }
            texts.emplace(row->ID(), row->Content() ? row->Content()->str() : std::string());
        }
    }
    dicLan = std::move(texts);
    return true;
}

}  // namespace Localisation
