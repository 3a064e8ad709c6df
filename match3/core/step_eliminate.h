#pragma once
// Per-move counts of one level attempt for the host, for the first 50 moves,
// with the time each move took.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Core {

class StepEliminate {
public:
    static constexpr int32_t MaxRecordedSteps = 50;
    using Clock = std::function<int64_t()>;  // Unix time in whole seconds

    explicit StepEliminate(int32_t targetCount, Clock clock = {});

    void addElements() { ++element; }
    void addTarget(int32_t targetIndex);
    void setRemainTarget(const std::vector<int32_t>& remain) { remainTargets = remain; }
    void addStepMakePowerUp(int32_t itemType);
    void addStepBomb(int32_t itemType);
    // Closes the running move when the used move count changed.
    void addToList(int32_t usedStepNum);

    std::string getStepEliminateElement() const;
    std::string getStepEliminateTarget() const { return join(targetsList); }
    std::string getStepRemainTarget() const { return join(remainTargetsList); }
    std::string getStepMakePowerUp() const { return join(stepMakePowerUpsList); }
    std::string getStepBomb() const { return join(stepBombsList); }
    std::string getStepTime() const { return join(stepTimeList); }

    int32_t element = 0;
    std::vector<int32_t> elementList;
    std::vector<int32_t> targets;
    std::vector<std::string> targetsList;
    std::vector<int32_t> remainTargets;
    std::vector<std::string> remainTargetsList;
    std::vector<int32_t> stepMakePowerUps = std::vector<int32_t>(4, 0);
    std::vector<std::string> stepMakePowerUpsList;
    std::vector<int32_t> stepBombs = std::vector<int32_t>(4, 0);
    std::vector<std::string> stepBombsList;
    int64_t stepTime = 0;
    std::vector<std::string> stepTimeList;
    int32_t currentStep = 0;

private:
    static std::string join(const std::vector<std::string>& parts);
    static std::string joinInts(const std::vector<int32_t>& values);
    int64_t now() const;
    Clock clock_;
};

}  // namespace Core
