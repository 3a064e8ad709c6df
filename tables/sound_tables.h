#pragma once
// The sound tables the audio service reads: sound ids redirected to audio ids
// ("SoundEffect/SoundEffect.bin") and every sound's playing rules by audio id
// ("AudioConfig/AudioConfig.bin"). Each keeps its holder open for the run.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "tables/audio_config_table_generated.h"
#include "tables/key_index.h"
#include "tables/sound_effect_table_generated.h"
#include "tables/table_open.h"

namespace tables {

class SoundEffectMap {
public:
    static constexpr const char* kTableName = "SoundEffect/SoundEffect.bin";

    explicit SoundEffectMap(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    // Empties and refills the map, the first row of an id winning; false with
    // a warning when the table is missing (the map then stays empty).
    bool ParseAudioConfig();
    // The audio id to play for a sound id: built first while the map is empty;
    // an id without a row plays as itself.
    int32_t getAudioId(int32_t id) {
        if (map_.empty()) ParseAudioConfig();
        const int32_t* audio = map_.Find(id);
        return audio == nullptr ? id : *audio;
    }
    size_t Count() const { return map_.size(); }

private:
    config::FlatbufferObjManager* manager_;
    KeptTable<SoundEffectTables::SoundEffectTable> holder_;
    KeyIndex<int32_t, int32_t> map_;
};

enum class AudioType : int32_t { SFX = 0, BGM = 1, Ambient = 2 };

class AudioConfigMap {
public:
    static constexpr const char* kTableName = "AudioConfig/AudioConfig.bin";

    explicit AudioConfigMap(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    // Reads the table once; repeated ids keep their first row, silently.
    bool InitAudioConfig();
    // The row of an audio id; null for an id without a row (not played).
    const AudioConfigTables::AudioConfig* Find(int32_t audioId) const;
    // A row without modules is a base sound, preloaded after a scene loads.
    static bool IsBaseSound(const AudioConfigTables::AudioConfig& row) { return row.Module() == nullptr || row.Module()->size() == 0; }
    // The asset key of a sound.
    static std::string AssetKey(int32_t audioId) { return "Audio_" + std::to_string(audioId); }
    size_t Count() const { return rows_.size(); }

private:
    config::FlatbufferObjManager* manager_;
    KeptTable<AudioConfigTables::AudioConfigTable> holder_;
    KeyIndex<int32_t, const AudioConfigTables::AudioConfig*> rows_;
};

}  // namespace tables
