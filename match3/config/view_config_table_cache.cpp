#include "match3/config/view_config_table_cache.h"

#include <flatbuffers/flatbuffers.h>

namespace Core {

ViewConfigTableCache::ViewConfigTableCache(std::vector<uint8_t> buffer) : buffer_(std::move(buffer)) {
    flatbuffers::Verifier verifier(buffer_.data(), buffer_.size());
    if (buffer_.empty() || !verifier.VerifyBuffer<LevelDataViewConfig::ViewConfigTable>(nullptr)) return;
    _table = flatbuffers::GetRoot<LevelDataViewConfig::ViewConfigTable>(buffer_.data());
    const auto* keys = _table->Keys();
    const auto* groups = _table->Groups();
    const auto* names = _table->CustomKeys();
    const auto* values = _table->CustomValues();
    keyslength = keys != nullptr ? static_cast<int32_t>(keys->size()) : 0;
    customkeyslength = names != nullptr ? static_cast<int32_t>(names->size()) : 0;
    for (int32_t i = 0; i < keyslength; ++i)
        _keys.push_back(std::make_unique<ActionKeyCache>(keys->Get(static_cast<uint32_t>(i))));
    if (groups != nullptr)
        for (uint32_t i = 0; i < groups->size(); ++i) _groups.push_back(std::make_unique<ActionGroupTableCache>(groups->Get(i)));
    for (int32_t i = 0; i < customkeyslength; ++i) {
        const auto* s = names->Get(static_cast<uint32_t>(i));
        _customKeys.push_back(s != nullptr ? s->str() : std::string());
    }
    if (values != nullptr)
        for (uint32_t i = 0; i < values->size(); ++i) _customValues.push_back(values->Get(i));
    isInit = true;
}

}  // namespace Core
