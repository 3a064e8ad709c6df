#pragma once
// The built-in start-up texts: a small table per language packaged inside
// the application ("LanguagePreload/" + the language number), for the screens
// shown before any content is downloaded. LanguageManager keeps the current
// language's texts (CreateUpdateLangConfig). A registry service.

#include <cstdint>
#include <map>
#include <string>

#include "runtime/core/singleton_instance_base.h"

namespace Localisation {

class LanguagePreloadManager final : public Global::SingletonInstanceBase {
public:
    using TextMap = std::map<int32_t, std::string>;

    void Init() override;
    void OnDestroy() override { _isInitialized = false; }
    bool IsInitialized() const override { return _isInitialized; }

    // True when the resource of language `lan` exists and reads whole; dicLan
    // is always a new map. Bytes that are no start-up table, or a repeated id
    // (named in the error), fail the load and leave the map empty.
    static bool TryLoadConfig(int32_t lan, TextMap& dicLan);

private:
    bool _isInitialized = false;
};

}  // namespace Localisation
