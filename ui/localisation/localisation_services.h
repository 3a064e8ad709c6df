#pragma once
// What the localisation needs of the rest of the game, as replaceable calls:
// the channel, the content modules present, the stopwatch, the story world's
// branch-room flag, the player's names, the table loader, font and byte
// loads. The defaults go to the game's own services; tests replace single
// members and call Reset() afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/font.h"
#include "runtime/core/task.h"
#include "ui/localisation/language_area_tables_generated.h"

namespace Localisation {

struct LocalisationServices {
    using AreaTable = config::FlatbufferObjManager::Holder<::Language::Area::LanguageByAreaDataTable>;
    using FontCallback = std::function<void(std::shared_ptr<engine::Font>)>;

    // Util.IsMainlandChannel.
    std::function<bool()> isMainlandChannel;
    // The SDK's mainland flag and channel id (the word filter's ampersand rule).
    std::function<bool()> sdkIsMainlandChannel;
    std::function<int32_t()> sdkChannelId;
    // AbDlcManager.IsAreaDownloaded.
    std::function<bool(int32_t)> isAreaDownloaded;
    // A mark on the loading stopwatch (stream 1, moment 1008).
    std::function<void(const std::string&)> watch;
    // The running story world is in a branch room (false without a world).
    std::function<bool()> isBranchRoom;
    // UserDataManager: the display name (mail flag), the dog's and the cat's names.
    std::function<std::string(bool)> userName;
    std::function<std::string()> dogName;
    std::function<std::string()> catName;
    // AppConfig.Instance.IsInited.
    std::function<bool()> appConfigInited;
    // The configuration table loader.
    std::function<config::FlatbufferObjManager&()> tables;
    // The asynchronous area-table load: completes in a later frame with the
    // holder, or with nothing when the table is missing.
    std::function<Framework::Tasks::Task<AreaTable>(const std::string&)> loadAreaTableAsync;
    // Font loads by asset name: the callback runs once with the font or none;
    // synchronous loads call it before returning, asynchronous ones later on the main thread.
    std::function<void(const std::string&, FontCallback)> loadFontSync;
    std::function<void(const std::string&, FontCallback)> loadFontAsync;
    // A built-in resource's bytes ("LanguagePreload/3"), none when missing.
    std::function<std::optional<std::vector<uint8_t>>(const std::string&)> loadBuiltinResource;
    // The word file: the downloaded or packaged copy (Init), and the packaged copy only (preloadLib).
    std::function<std::optional<std::vector<uint8_t>>()> loadWordFile;
    std::function<std::optional<std::vector<uint8_t>>()> loadPackagedWordFile;
    // A random whole number in [0, count).
    std::function<int32_t(int32_t)> random;

    // How long a font load may take before the switch goes on without it.
    int32_t fontLoadTimeoutMs = 10000;

    // The game's services.
    static LocalisationServices Defaults();
};

LocalisationServices& Services();
// Back to Defaults().
void ResetServices();

}  // namespace Localisation
