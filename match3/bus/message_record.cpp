/*
 * Collects timestamped text lines in two in-memory buffers and writes them out in batches.
 * Recording adds to the buffer chosen by g_workIndex; a save flips that index under g_buffers and
 * then does its file work with only g_lockTag held, so recording does not wait for the disk.
 * ClearMessage has to run first: it sets the recording thread and the paths, and until then lines
 * are dropped.
 */
#include "match3/bus/message_record.h"

#include <ctime>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_config_bridge.h"

namespace Core {

namespace {
std::mutex g_lockTag;   // serialises saves
std::mutex g_buffers;   // the buffers, the index and the recording thread
std::vector<std::string> g_msgs[2];
int g_workIndex = 0;
std::thread::id g_mainThreadId;
std::string g_savePath;
std::string g_savePathTemp;

// Month/day/year and 24-hour time with seconds, local time.
std::string now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // The _r form fills the local struct; std::localtime would return storage shared between
    // threads.
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

void appendLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::out | std::ios::app);
    if (!out) throw std::runtime_error("GameMessageLog: cannot open " + path);
    for (const std::string& line : lines) out << line << '\n';
    // Closing flushes the stream, so a write error that shows up only then, such as a full disk,
    // still reaches the check below.
    out.close();
    if (!out) throw std::runtime_error("GameMessageLog: cannot write " + path);
}

// A replaced log is written whole: a crash leaves the old one or the new one.
void replaceLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(path, text, &error)) throw std::runtime_error("GameMessageLog: " + error);
}
}  // namespace

void MessageRecord::ClearMessage() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(g_buffers);
        g_msgs[0].clear();
        g_msgs[1].clear();
        g_workIndex = 0;
        g_mainThreadId = std::this_thread::get_id();
        const std::string folder = Match3ConfigBridge::persistentDataPath();
        // Paths already set are kept, even if the folder has changed since.
        if (g_savePath.empty()) g_savePath = folder + "/data/GameMessageLog.txt";
        if (g_savePathTemp.empty()) g_savePathTemp = folder + "/data/GameMessageLog_temp.txt";
        path = g_savePath;
    }
    if (!GameLogicBridge::IsTestGame()) replaceLines(path, {});
}

bool MessageRecord::onRecordingThread() {
    std::lock_guard<std::mutex> lock(g_buffers);
    return g_mainThreadId == std::this_thread::get_id();
}

void MessageRecord::append(const std::string& msg) {
    std::string line = now() + " : " + msg;
    std::lock_guard<std::mutex> lock(g_buffers);
    // Tested again under the lock, since a ClearMessage on another thread may have taken over the
    // recording after the caller's own test.
    if (g_mainThreadId != std::this_thread::get_id()) return;
    g_msgs[g_workIndex].push_back(std::move(line));
}

void MessageRecord::RecordMessage(const std::function<std::string()>& msgCallBack) {
    // Both tests come before the callback, so a dropped line costs no text. The callback runs with
    // no lock held and may record lines itself; those land before its own.
    if (!open.load(std::memory_order_relaxed) || !onRecordingThread()) return;
    append(msgCallBack ? msgCallBack() : std::string());
}

void MessageRecord::RecordMessage(const std::string& msg) {
    if (!onRecordingThread()) return;
    append(msg);
}

void MessageRecord::SaveMessage(bool wirteTemp) {
    // Held for the whole save and taken before g_buffers; the opposite order elsewhere could
    // deadlock.
    std::lock_guard<std::mutex> save(g_lockTag);
    std::vector<std::string>* taken;
    std::string path, pathTemp;
    {
        std::lock_guard<std::mutex> lock(g_buffers);
        taken = &g_msgs[g_workIndex];
        if (taken->empty()) return;
        // New lines go to the other buffer while this one is written.
        g_workIndex = (g_workIndex + 1) % 2;
        path = g_savePath;
        pathTemp = g_savePathTemp;
    }
    // Only saves touch a taken buffer, and they run one at a time.
    if (GameLogicBridge::IsTestGame()) {
        taken->clear();
        return;
    }
    if (!path.empty()) appendLines(path, *taken);
    if (wirteTemp && !pathTemp.empty()) replaceLines(pathTemp, *taken);
    // A throw above skips this, so the lines stay and go out when a save next takes this buffer.
    taken->clear();
}

std::string MessageRecord::SavePath() {
    std::lock_guard<std::mutex> lock(g_buffers);
    return g_savePath;
}

std::string MessageRecord::SavePathTemp() {
    std::lock_guard<std::mutex> lock(g_buffers);
    return g_savePathTemp;
}

}  // namespace Core
