#pragma once
// Walking speeds of every character, by character name and walking type,
// from "AnimationLoad/MoveSpeed.bin".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "data/tables/flatbuffer_obj_manager.h"
#include "tables/animation_load_table_generated.h"
#include "tables/table_open.h"

namespace NPC::Tools {

// One speed row, or stored values where there is no row.
struct MoveSpeed {
    const AnimationLoad::MoveSpeed* MoveSpeedTabel = nullptr;
    int32_t _wlakSpeed = 0;
    float _speed = 0;

    int32_t wlakSpeed() const { return MoveSpeedTabel ? MoveSpeedTabel->WalkingType() : _wlakSpeed; }
    void set_wlakSpeed(int32_t v) { _wlakSpeed = v; }
    float Speed() const { return MoveSpeedTabel ? MoveSpeedTabel->Speed() : _speed; }
    void set_Speed(float v) { _speed = v; }
};

}  // namespace NPC::Tools

namespace story {

class LoadAnimationManager {
public:
    static constexpr const char* kMoveSpeedLocation = "AnimationLoad/MoveSpeed.bin";

    explicit LoadAnimationManager(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    // Release, then load the speeds again (the table loads complete on return).
    void InitializeAsync();
    void LoadMoveSpeedDataAsync();
    void Release();

    // Walking speed of a character's walking type: the last matching row;
    // nothing when the character has no list or no row of that type.
    std::optional<float> FindSpeed(const std::string& character, int32_t walkingType) const;

    // Character name to its speed rows, in table order.
    tsl::ordered_map<std::string, std::vector<NPC::Tools::MoveSpeed>> MoveSpeedDic;

private:
    config::FlatbufferObjManager* manager_;
    tables::KeptTable<AnimationLoad::MoveSpeedTable> _moveSpeedTable;
};

}  // namespace story
