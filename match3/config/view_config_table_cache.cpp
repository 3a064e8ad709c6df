#include "match3/config/view_config_table_cache.h"

#include <flatbuffers/flatbuffers.h>

namespace Core {

ViewConfigTableCache::ViewConfigTableCache(std::vector<uint8_t> buffer) : buffer_(std::move(buffer)) {
    flatbuffers::Verifier verifier(buffer_.data(), buffer_.size());
    if (buffer_.empty() || !verifier.VerifyBuffer<LevelDataViewConfig::ViewConfigTable>(nullptr)) return;
    table_ = flatbuffers::GetRoot<LevelDataViewConfig::ViewConfigTable>(buffer_.data());
    if (const auto* k = table_->Keys())
        for (uint32_t i = 0; i < k->size(); ++i) keys_.push_back(std::make_unique<ActionKeyCache>(k->Get(i)));
    if (const auto* g = table_->Groups())
        for (uint32_t i = 0; i < g->size(); ++i) groups_.push_back(std::make_unique<ActionGroupTableCache>(g->Get(i)));
    const auto* names = table_->CustomKeys();
    const auto* values = table_->CustomValues();
    if (names != nullptr && values != nullptr)
        for (uint32_t i = 0; i < names->size() && i < values->size(); ++i)
            if (names->Get(i) != nullptr) custom_.emplace(names->Get(i)->str(), values->Get(i));
}

float ViewConfigTableCache::GetCustomValue(const std::string& name) const {
    auto it = custom_.find(name);
    return it == custom_.end() ? 0.0f : it->second;
}

}  // namespace Core
