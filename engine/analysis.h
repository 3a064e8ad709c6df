#pragma once
// What other layers record loading moments through, without depending on
// the stopwatch that keeps them.

#include <cstdint>
#include <string>
#include <vector>

class IAnalysis {
public:
    virtual ~IAnalysis() = default;
    virtual bool Watch(int32_t streamId, int32_t momentId, std::vector<std::string> args = {}) = 0;
    virtual std::string GetWatchString(int32_t streamId, int32_t momentId, std::vector<std::string> args = {}) = 0;
};
