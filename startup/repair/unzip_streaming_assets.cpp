/*
 * Brings the packaged content onto the disk once, as a chain of coroutines on the frame loop. The
 * outer step consults the stored flag, repeats the storage check until it may go on, then has the
 * unpack folder emptied and a plug-in job started, which a polling loop follows to completion or
 * error. The flag becomes 1 only on completion, so a run cut short starts over with an emptied
 * folder.
 */
#include "startup/repair/unzip_streaming_assets.h"

#include <algorithm>

#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/string_format.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/util.h"
#include "startup/boot/booting_up_resource_environment.h"
#include "startup/boot/version_update_controller.h"
#include "startup/config/app_config.h"
#include "startup/config/path_def.h"
#include "startup/legacy/file_helper.h"

using Core::Event::EventManager;
using Core::Event::GameEventDef;
using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

Task<bool> UnzipStreamingAssets::UnZipStreamingAssetsAsync(float percent, float subPercent) {
    const int64_t needSize = AppConfig::Instance().StreamingAssetsPackSize();
    if (Core::Prefs::GetInt(IsUnpack, 0) != 0) {
        ZBDebug::Log("UpdateLogic - 无需解压StreamingAssets包");
        co_return true;
    }
    ZBDebug::Log("UpdateLogic - 解压StreamingAssets包开始");
    // Lives in the coroutine's own frame, so it can still be asked after the unpacker and its
    // members are destroyed.
    const std::weak_ptr<bool> alive = _alive;
    Core::Prefs::SetInt(IsUnpack, 0);
    Core::Prefs::Save();
    // A positive result, be it enough room or the player's answer, leads on to the unpacking; -2
    // quits, and other values measure the storage again.
    while (true) {
        auto resultTask = CheckStorageSpaceAsync(needSize, 1);
        const int result = co_await resultTask;
        if (alive.expired()) co_return false;
        if (result > 0) break;
        if (result == -2) {
            Core::PlatformTool::Instance()->Exit(0);
            co_return false;
        }
    }
    auto unzippedTask = UnZip4AndroidAsync(percent, subPercent);
    const bool unzipped = co_await unzippedTask;
    if (alive.expired()) co_return false;
    _isUnzippedStreamingAssetsPack = unzipped;
    co_return unzipped;
}

// Equality is enough: with needSize 1000 and factor 3, 3000 free bytes give 1, while 2999 give -2,
// or a question to the player if the controller reports a forced hot update. Members are read only
// before the wait, so no alive test is needed here.
Task<int> UnzipStreamingAssets::CheckStorageSpaceAsync(int64_t needSize, int factor) {
    const int64_t free = Core::PlatformTool::Instance()->getFreeStorageSpace();
    const int64_t required = needSize * factor;
    if (factor == 1)
        ZBDebug::Log("UpdateLogic - 检查磁盘容量, 磁盘容量: " + Core::Util::FormatByte(free) +
                     ", 需要容量: " + Core::Util::FormatByte(needSize));
    else
        ZBDebug::Log("UpdateLogic - 检查磁盘容量, 磁盘容量: " + Core::Util::FormatByte(free) + ", 需要容量: " +
                     Core::Util::FormatByte(needSize) + ", 解压需要: " + Core::Util::FormatByte(required));
    if (free >= required) co_return 1;
    const int64_t missing = required - free;
    const bool forced = _versionUpdateController &&
                        (_versionUpdateController->GetUpdateDetails() & static_cast<int32_t>(UpdateDetails::ForceHotUpdate));
    if (!forced) co_return -2;
    // Shared with the observer, whose own reference keeps the int valid even if this coroutine's
    // frame is gone. Zero means no answer yet, and an event without an int as its first item
    // leaves it so.
    auto answer = std::make_shared<int>(0);
    const uint32_t observer = EventManager::Instance()->RegisterObserver(
        GameEventDef::BU_RS_SpaceInsufficientResult, [answer](Core::Event::GameEvent& e) {
            if (!e.Data().empty())
                if (const int* v = std::any_cast<int>(&e.Data()[0])) *answer = *v;
        });
    // Raised after the observer is registered, so an answer sent during this very dispatch is not
    // lost.
    EventManager::Instance()->DispatchEvent(GameEventDef::BU_RS_SpaceInsufficient, missing);
    while (*answer == 0) co_await CoScheduler::YieldTask();
    EventManager::Instance()->UnRegisterObserver(observer);
    co_return *answer;
}

std::optional<std::pair<std::string, std::string>> UnzipStreamingAssets::RecreateUnpackFolder(
    const std::string& folder) {
    std::optional<std::string> error;
    // Clears the leftovers of an interrupted run; a folder that does not exist is simply created
    // below.
    if (FileHelper::IsDirectoryExist(folder) && !FileHelper::DeleteDirectory(folder, error))
        return std::make_pair("Delete " + folder + " failed", error.value_or(""));
    error.reset();
    if (!FileHelper::CreateDirectory(folder, error))
        return std::make_pair("Create " + folder + " failed", error.value_or(""));
    return std::nullopt;
}

std::unique_ptr<Core::AndroidUnzip> UnzipStreamingAssets::StartUnzip(const std::string& folder) {
    auto unzip = std::make_unique<Core::AndroidUnzip>(PathDef::zipFile, folder, PathDef::unZipKey(), PathDef::prefix,
                                                      PathDef::key(), PathDef::xorPrefix);
    unzip->start();
    return unzip;
}

// 2 of 5 gives 0.4, but 4 of 4 gives 0.99: the full 1.0 is sent by UnZipFileAsync once the plug-in
// reports completion.
float UnzipStreamingAssets::UnzipFraction(int done, int total) {
    return total < 1 ? 0.0f : std::clamp(static_cast<float>(done) / static_cast<float>(total), 0.0f, 0.99f);
}

std::string UnzipStreamingAssets::UnzipFailure(int done, int total, const std::string& error) {
    return Global::StringFormat::Format("{0}:{1}/n{2}", {done, total, error});
}

Task<bool> UnzipStreamingAssets::UnZip4AndroidAsync(float percent, float subPercent) {
    const std::string folder = PathDef::UNPACK_DATA_PATH();
    if (const auto failed = RecreateUnpackFolder(folder)) {
        auto throwExceptionThenQuit = BootingUpResourceEnvironment::ThrowExceptionThenQuitAsync(failed->first, failed->second);
        co_await throwExceptionThenQuit;
        co_return false;
    }
    _unzip = StartUnzip(folder);
    auto unZipFile = UnZipFileAsync(percent, subPercent);
    co_return co_await unZipFile;
}

Task<bool> UnzipStreamingAssets::UnZipFileAsync(float percent, float subPercent) {
    const std::weak_ptr<bool> alive = _alive;
    while (true) {
        const int total = _unzip->total();
        const int done = _unzip->complete();
        // A completion flag without a known total is ignored. The stored flag is saved before the
        // closing pause, so quitting during that pause does not cause a second unpacking.
        if (total >= 1 && _unzip->IsCompleted()) {
            Core::Prefs::SetInt(IsUnpack, 1);
            Core::Prefs::Save();
            EventManager::Instance()->DispatchEvent(GameEventDef::BU_UI_SetPercent3Param, percent, subPercent, 1.0f);
            break;
        }
        EventManager::Instance()->DispatchEvent(GameEventDef::BU_UI_SetPercent3Param, percent, subPercent,
                                                UnzipFraction(done, total));
        co_await CoScheduler::YieldTask();
        // Must precede the next use of _unzip, which is destroyed together with the object.
        if (alive.expired()) co_return false;
        if (auto error = _unzip->exceptionInfo(); error && !error->empty()) {
            // Named: temporaries in a co_await expression do not outlive the wait with this compiler.
            const std::string title = "Unzip StreamingAssets pack failed";
            // These counts were read before the yield, so they can be a frame older than the
            // error.
            const std::string message = UnzipFailure(done, total, *error);
            auto throwExceptionThenQuit = BootingUpResourceEnvironment::ThrowExceptionThenQuitAsync(title, message);
            co_await throwExceptionThenQuit;
            co_return false;
        }
    }
    // What follows this pause touches no member, so the alive test is left to the caller, which
    // makes it before storing the result.
    auto pause = CoScheduler::DelayTask(1000.0f);
    co_await pause;
    ZBDebug::Log("UpdateLogic - 解压StreamingAssets包完成");
    co_return true;
}
