#pragma once
// The difficulty scripts' answers as they cross from the view side to the
// logic: share data announced by one DDADataStruct.

#include <cstdint>
#include <vector>

#include "match3/bus/message_share_data.h"

namespace Core {

class DDAData : public DDAShareData {
public:
    // Swap-state entries the view had seen when the answer was made.
    int32_t enterSwapNum = 0;
};

class ChangeSeedData : public DDAData {
public:
    int32_t seed = 0;
};

class AddStepData : public DDAData {
public:
    int32_t addStep = 0;
};

class RemoveWeightData : public DDAData {
public:
    bool open = false;
    int32_t num = 0;
    int32_t step = 0;  // kind 4 only
};

class SequenceDropData : public DDAData {
public:
    bool open = false;
    int32_t step = 0;
    std::vector<int32_t> weights;  // one per shape family
};

class PreEffectsData : public DDAData {
public:
    std::vector<int32_t> data;
};

class ChangeWeightData : public DDAData {
public:
    bool open = false;
    int32_t reducerate3 = 0;
    int32_t reducerate4 = 0;
    int32_t reduceTimes = 0;
};

}  // namespace Core
