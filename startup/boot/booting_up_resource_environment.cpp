/*
 * Reports start-up errors and loading times to the analytics collector, and ends the application
 * after a fatal resource error. Timings and text pairs become one record that is handed to
 * DataCollectManager, or dropped when it has no instance. The fatal path announces a popup through
 * the event manager, yields until the result event arrives, then exits. The class keeps no state
 * of its own, so the steps of that path share only a local answer flag.
 */
#include "startup/boot/booting_up_resource_environment.h"

#include <charconv>
#include <memory>
#include <stdexcept>

#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/repair/repair_controller.h"

using Core::Event::EventManager;
using Core::Event::GameEventDef;

// The log line is written with or without a collector, so an error raised before analytics exist
// still leaves a trace.
void BootingUpResourceEnvironment::SendErrorLog(const std::string& message, int32_t) {
    if (auto* dc = DataCollectManager::Instance()) {
        DataCollectManager::Record r = DataCollectManager::Record::object();
        r["dump_type"] = "3";
        r["msg"] = message;
        dc->SafeSendEvent("error_dump", r, false, false, std::nullopt);
    }
    Debug::LogError(message);
}

Framework::Tasks::Task<void> BootingUpResourceEnvironment::ThrowExceptionThenQuitAsync(const std::string& title,
                                                                                       const std::string& message) {
    // Shared with the observer, so the flag stays valid for as long as either side holds it. 0
    // means still waiting, -1 answered.
    auto answer = std::make_shared<int>(0);
    SendErrorLog("UpdateLogic - " + title + "\n" + message, 0);
    const BootContentHooks hooks = BootContentHooks::Current();
    const std::string text = title + "\n" + (hooks.getUpdateText ? hooks.getUpdateText(2554) : std::string()) + "\n";
    // Registered before the popup event goes out, so an answer given during the dispatch itself is
    // not missed.
    uint32_t observer = EventManager::Instance()->RegisterObserver(
        GameEventDef::BU_RS_ThrowExceptionThenQuitResult, [answer](Core::Event::GameEvent&) {
            // Set before the flag, so the repair code is in place when the wait ends and the
            // application exits.
            RepairController::SetRepairCode(static_cast<int32_t>(UpdateRepairCode::LoginManual), true);
            *answer = -1;
        });
    EventManager::Instance()->DispatchEvent(GameEventDef::BU_RS_ThrowExceptionThenQuit, text);
    while (*answer == 0) co_await Framework::Tasks::CoScheduler::YieldTask();
    EventManager::Instance()->UnRegisterObserver(observer);
    Core::PlatformTool::Instance()->Exit(0);
}

// to_chars without a precision gives the shortest text that reads back as the same float, whatever
// the locale. 100 ms gives "0.1"; widening to double first would show the float's long tail of
// digits.
std::string BootingUpResourceEnvironment::SecondsText(int64_t costMs) {
    const float seconds = static_cast<float>(costMs) / 1000.0f;
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, seconds);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// Even positions are names and odd ones values. A last name without a value is dropped: {"a", "1",
// "b"} gives only a = 1.
DataCollectManager::Record BootingUpResourceEnvironment::PairFields(const std::vector<std::string>& messages) {
    DataCollectManager::Record r = DataCollectManager::Record::object();
    for (size_t i = 0; i + 1 < messages.size(); i += 2) {
        if (r.contains(messages[i])) throw std::invalid_argument("repeated field: " + messages[i]);
        r[messages[i]] = messages[i + 1];
    }
    return r;
}

// The pairs are added to a record that already holds the two loading fields, so a message named
// "loading_type" or "time_period" throws as a repeated field as well.
void BootingUpResourceEnvironment::SendTidyEvent(int64_t costMs, const std::string& watchName,
                                                 const std::vector<std::string>& messages) {
    DataCollectManager::Record r = DataCollectManager::Record::object();
    r["loading_type"] = watchName;
    r["time_period"] = SecondsText(costMs);
    for (size_t i = 0; i + 1 < messages.size(); i += 2) {
        if (r.contains(messages[i])) throw std::invalid_argument("repeated field: " + messages[i]);
        r[messages[i]] = messages[i + 1];
    }
    SendTidyEvent("loading", r);
}

void BootingUpResourceEnvironment::SendTidyEvent(const std::string& eventName, const DataCollectManager::Record& fields) {
    if (auto* dc = DataCollectManager::Instance()) dc->SafeSendEvent(eventName, fields, false, false, std::nullopt);
}

void BootingUpResourceEnvironment::SendTidyEvent(const std::string& eventName, const std::vector<std::string>& messages) {
    SendTidyEvent(eventName, PairFields(messages));
}

std::string BootingUpResourceEnvironment::TransformRootFolder(const std::string& rootFolderName) {
    return rootFolderName == "UpdateTemp" ? DefaultRootFolder : rootFolderName;
}

// An invalid handle has no details to give, so only the exception is logged. A valid handle is
// reported only when it failed.
void BootingUpResourceEnvironment::ExceptionHandler(const OperationHandle& handle, const std::string& exceptionType,
                                                    const std::string& exceptionMessage) {
    if (!handle.valid) {
        ZBDebug::LogException("KeyedAsset " + exceptionType + " : " + exceptionMessage, nullptr, true);
        return;
    }
    if (handle.failed)
        ZBDebug::LogError("KeyedAsset " + exceptionType + " in " + handle.debugName + " status " + handle.status +
                          " result " + handle.result + ": " + exceptionMessage);
}

Framework::Tasks::Task<void> BootingUpResourceEnvironment::PreloadThaiFontAsync() { co_return; }
