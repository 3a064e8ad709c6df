#include "tables/sound_tables.h"

#include "tables/table_accessor.h"

namespace tables {

bool SoundEffectMap::ParseAudioConfig() {
    map_.clear();
    if (!holder_) holder_ = OpenTable<SoundEffectTables::SoundEffectTable>(*manager_, kTableName);
    if (!holder_) {
        LogTableWarning(std::string("FlatbufferObjManager.GetObject Warning: ") + kTableName);
        return false;
    }
    const auto* data = holder_->table->Data();
    map_.reserve(Length(data));
    for (uint32_t i = 0; i < Length(data); ++i) {
        const SoundEffectTables::SoundEffect* row = data->Get(i);
        map_.try_emplace(row->Id(), row->AudioID());
    }
    return true;
}

bool AudioConfigMap::InitAudioConfig() {
    if (holder_) return true;
    holder_ = OpenTable<AudioConfigTables::AudioConfigTable>(*manager_, kTableName);
    if (!holder_) return false;
    const auto* data = holder_->table->Data();
    rows_.reserve(Length(data));
    for (uint32_t i = 0; i < Length(data); ++i) {
        const AudioConfigTables::AudioConfig* row = data->Get(i);
        rows_.try_emplace(row->AudioID(), row);
    }
    return true;
}

const AudioConfigTables::AudioConfig* AudioConfigMap::Find(int32_t audioId) const {
    auto it = rows_.find(audioId);
    return it == rows_.end() ? nullptr : it->second;
}

}  // namespace tables
