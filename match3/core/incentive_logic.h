#pragma once
// Praise statistics of the running move: how many matches it made.

#include <cstdint>

namespace Core {

class IncentiveLogic {
public:
    void addMatchTime(int32_t count) { matchTime += count; }
    void resetMatchTime() { matchTime = 0; }
    int32_t matchTime = 0;
};

}  // namespace Core
