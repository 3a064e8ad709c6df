/*
 * Fills two id-keyed maps from flatbuffer tables that a KeptTable holder keeps open. The sound
 * effect map copies each AudioID and is refilled on every parse, while the audio config map is
 * filled once and stores pointers to rows, so its holder must live as long as they are used.
 */
#include "tables/sound_tables.h"

#include "tables/table_accessor.h"

namespace tables {

bool SoundEffectMap::ParseAudioConfig() {
    // Cleared before the table is opened, so a failed open leaves an empty map, not old entries.
    map_.clear();
    if (!holder_) holder_ = KeptTable<SoundEffectTables::SoundEffectTable>::Open(*manager_, kTableName);
    if (!holder_) {
        LogTableWarning(std::string("FlatbufferObjManager.GetObject Warning: ") + kTableName);
        return false;
    }
    const auto* data = holder_->table->Data();
    map_.Reserve(Length(data));
    for (uint32_t i = 0; i < Length(data); ++i) {
        const SoundEffectTables::SoundEffect* row = data->Get(i);
        map_.TryAdd(row->Id(), row->AudioID());
    }
    return true;
}

bool AudioConfigMap::InitAudioConfig() {
    if (holder_) return true;
    holder_ = KeptTable<AudioConfigTables::AudioConfigTable>::Open(*manager_, kTableName);
    if (!holder_) return false;
    const auto* data = holder_->table->Data();
    rows_.Reserve(Length(data));
    for (uint32_t i = 0; i < Length(data); ++i) {
        const AudioConfigTables::AudioConfig* row = data->Get(i);
        rows_.TryAdd(row->AudioID(), row);
    }
    return true;
}

const AudioConfigTables::AudioConfig* AudioConfigMap::Find(int32_t audioId) const {
    auto* const* row = rows_.Find(audioId);
    // The map stores row pointers, so Find yields a pointer to one; an unknown id gives null.
    return row == nullptr ? nullptr : *row;
}

}  // namespace tables
