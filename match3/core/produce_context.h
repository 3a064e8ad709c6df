#pragma once
// Production counts of one level or one generator group, kept by text key so
// that every producer and every move window of a group share one count.

#include <cstdint>
#include <map>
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

// The balloon producers' shared counts: new balloons on the board, and the
// balloons made per group in the current move and in the whole level.
class ProduceNewBalloonContext {
public:
    int32_t newBalloonNum = 0;
    int32_t nowStepNum = 0;
    // Set once the new-balloon goal is complete; production stops for good.
    bool produceCloseTag = false;
    std::map<int32_t, int32_t> oneStepProduceNumByGroup;
    std::map<int32_t, int32_t> allProduceNumByGroup;

    void SetStep(int32_t step) {
        if (step == nowStepNum) return;
        oneStepProduceNumByGroup.clear();
        nowStepNum = step;
    }
    void AddGroupProduceNum(int32_t groupId) {
        ++oneStepProduceNumByGroup[groupId];
        ++allProduceNumByGroup[groupId];
        ++newBalloonNum;
    }
    int32_t GetGroupOneStepProduceNum(int32_t groupId) const { return Count(oneStepProduceNumByGroup, groupId); }
    int32_t GetGroupAllProduceNum(int32_t groupId) const { return Count(allProduceNumByGroup, groupId); }
    // A balloon left the board.
    void RemoveNum(int32_t n) { newBalloonNum -= n; }
    void AddInitNum(int32_t n) { newBalloonNum += n; }

private:
    static int32_t Count(const std::map<int32_t, int32_t>& counts, int32_t groupId) {
        auto it = counts.find(groupId);
        return it == counts.end() ? 0 : it->second;
    }
};

}  // namespace Core
