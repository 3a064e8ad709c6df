/*
 * Plays levels by robot on a JSON order and reports how they end. SetOrder reads the move budget,
 * tool rate and mode, hands them to the robot and turns it on; Update then binds the running game
 * logic and on later calls watches its state. A win, a loss or a spent budget goes to OnLevelEnd,
 * which turns the robot off before it tells the callback. Console errors take their own path,
 * through a sink and a posted task to CatchError.
 */
#include "qa/app_main_robot_mode.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/log_console.h"
#include "match3/scene/game_message_view.h"
#include "match3/view/game_view_logic.h"

namespace Core::QA {

namespace {

// "No limit" for a negative move budget.
constexpr int32_t kUnlimitedSteps = 99999;

// A value through its text form: a number or a string holding one.
template <class T>
bool readNumber(const nlohmann::json& value, T& out) {
    std::string text;
    if (value.is_string()) text = value.get<std::string>();
    else if (value.is_number()) text = value.dump();
    else return false;
    if constexpr (std::is_integral_v<T>) {
        // An integer written as 20.0 still counts.
        double d = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
        // Trailing text such as "20x" stops the parse early and is refused, and so are "inf" and
        // "nan", which from_chars accepts.
        if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(d)) return false;
        // The range is tested before the cast, since casting a double that does not fit is
        // undefined. The cast back then refuses fractions: 20.5 becomes 20 and differs.
        if (d < static_cast<double>(std::numeric_limits<T>::min()) || d > static_cast<double>(std::numeric_limits<T>::max()) ||
            d != static_cast<double>(static_cast<T>(d)))
            return false;
        out = static_cast<T>(d);
    } else {
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (ec != std::errc() || p != text.data() + text.size()) return false;
    }
    return true;
}

}  // namespace

AppMainRobotMode::AppMainRobotMode() : self_(std::make_shared<AppMainRobotMode*>(this)) {
    // A posted task may run after this object is gone, so it holds only a weak pointer and does
    // nothing once lock() fails.
    std::weak_ptr<AppMainRobotMode*> weak = self_;
    sink_ = engine::LogConsole::AddSink([weak](engine::LogType type, std::string_view message) {
        if (type == engine::LogType::Warning || type == engine::LogType::Log) return;
        GameMessageView::PostMain([weak, type, text = std::string(message)] {
            if (auto self = weak.lock()) (*self)->CatchError(text, "", static_cast<int32_t>(type));
        });
    });
}

AppMainRobotMode::~AppMainRobotMode() {
    engine::LogConsole::RemoveSink(sink_);
    // Tasks posted before the sink was removed now find nothing to lock.
    self_.reset();
}

void AppMainRobotMode::SetOrder(const std::string& order) {
    _step = -1;
    _toolRate = 0;
    _ai = false;
    // Deeper text than an order ever holds is not parsed at all.
    const nlohmann::json j =
        JsonDepthWithin(order) ? nlohmann::json::parse(order, nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
    if (j.is_object()) {
        // A value that is not a number ends the reading; what came before stays.
        [&] {
            if (auto it = j.find("step"); it != j.end()) {
                if (!readNumber(*it, _step)) return;
                if (_step < 0) _step = kUnlimitedSteps;
            }
            if (auto it = j.find("tool"); it != j.end() && !readNumber(*it, _toolRate)) return;
            int32_t ai = 0;
            if (auto it = j.find("ai"); it != j.end() && readNumber(*it, ai)) _ai = ai == 1;
        }();
    }
    if (_robot == nullptr) return;
    _robot->robotPlayerMode = _ai ? RobotPlayerModel::Smart : RobotPlayerModel::Random;
    _robot->toolRate = _toolRate;
    _robot->SetLuaOk();
    // The call is a toggle: without the test, a second order would switch a running robot off.
    if (!_robot->isOn()) _robot->turnOnOrOff();
}

void AppMainRobotMode::OnInSwapAndCanTouch() {
    if (_robot != nullptr) _robot->InSwapAndCanTouch(nullptr);
}

void AppMainRobotMode::Update() {
    if (_robot == nullptr || !_robot->isOn()) return;
    if (_robot->_logic == nullptr) {
        if (GameViewLogic::Instance != nullptr) _robot->SetGameLogic(GameViewLogic::Instance);
        // The state is first looked at on the next update.
        return;
    }
    DoRobot(_robot->_logic->gameViewData.state);
}

void AppMainRobotMode::DoRobot(StateName state) {
    switch (state) {
        case StateName::PostSuccessState:
        case StateName::SuccessState: OnLevelEnd(true); break;
        case StateName::FailState: OnLevelEnd(false); break;
        case StateName::SwapState: {
            const GameViewData& data = _robot->_logic->gameViewData;
            // With a budget of 20 the level counts as lost once 20 moves are used, but not while a
            // tool state is still due.
            if (!data.isNeedEnterToolState && _step <= data.useStep) OnLevelEnd(false);
            break;
        }
        default: break;
    }
}

void AppMainRobotMode::OnLevelEnd(bool isSuccess) {
    if (_robot == nullptr) return;
    _robot->LevelReleased();
    // Off before the callback, so an order given from inside it can turn the robot on again and it
    // stays on.
    if (_robot->isOn()) _robot->turnOnOrOff();
    if (_robot->OnLevelEnd) _robot->OnLevelEnd(isSuccess ? "True" : "False");
}

void AppMainRobotMode::CatchError(std::string_view condition, std::string_view stackTrace, int32_t) {
    if (_robot == nullptr || !_robot->ErrorLog) return;
    try {
        _robot->ErrorLog(std::string(condition) + "\n" + std::string(stackTrace));
    } catch (...) {
        // The scripts' failure is theirs; the robot goes on.
    }
}

}  // namespace Core::QA
