#pragma once
// Production counts of one level or one generator group, kept by text key so
// that every producer and every move window of a group share one count.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Core {

class ProduceContext {
public:
    // Pieces produced; only the group contexts' totals are read.
    int32_t totalProduceNum = 0;

    int32_t getHasProduceNums(std::string_view key) const {
        auto it = hasProduceNums.find(std::string(key));
        return it == hasProduceNums.end() ? 0 : it->second;
    }
    void addOneHasProduceNums(std::string_view key) { ++hasProduceNums[std::string(key)]; }
    void clear() {
        totalProduceNum = 0;
        hasProduceNums.clear();
    }

private:
    std::unordered_map<std::string, int32_t> hasProduceNums;
};

// The balloon producers' shared state: balloons still to be produced.
class ProduceNewBalloonContext {
public:
    int32_t remainNum = 0;
    // The balloon goal is met: no more are produced.
    bool produceCloseTag = false;
    void RemoveNum(int32_t n) { remainNum -= n; }
};

}  // namespace Core
