/*
 * Runs file writes in the background through one serial queue, so writes happen in the order they
 * were posted and two never touch the same temporary file at once. WriteFile counts a job before
 * posting it, the job lowers the count when done, and WaitIdle sleeps until the count is zero.
 */
#include "runtime/core/io_tool.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "runtime/core/thread_pool.h"
#include "runtime/logging/zb_debug.h"

namespace fs = std::filesystem;

namespace {
struct Queue {
    std::mutex mutex;
    std::condition_variable idle;
    int pending = 0;
    Framework::Tasks::SerialQueue serial;
};
Queue& Q() {
    // Never deleted, so a job still running while statics are destroyed finds a live mutex.
    static auto* q = new Queue;
    return *q;
}

void CreateParent(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
}

void Write(const std::string& path, const std::string& tempPath, const std::string& content, bool append) {
    CreateParent(path);
    CreateParent(tempPath);
    if (!append) fs::remove(tempPath);
    {
        // The enclosing block closes the stream, and so flushes it, before the copy or rename
        // reads the file.
        std::ofstream out(tempPath, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
        if (!out) throw std::runtime_error("cannot open " + tempPath);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) throw std::runtime_error("cannot write " + tempPath);
    }
    fs::remove(path);
    // Appending copies, so the temporary file stays and keeps growing: "a" then "b" leaves "ab" in
    // both files.
    if (append)
        fs::copy_file(tempPath, path);
    else
        fs::rename(tempPath, path);
}
}  // namespace

void IOTool::WriteFile(const std::string& path, const std::string& tempPath, const std::string& content,
                       bool append) {
    Queue& q = Q();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        ++q.pending;
    }
    q.serial.Post([path, tempPath, content, append] {
        // Exceptions are caught here so the count below is still lowered and WaitIdle can return.
        try {
            Write(path, tempPath, content, append);
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("IOTool.WriteFile ") + path + " 失败: " + e.what());
        }
        Queue& q = Q();
        std::lock_guard<std::mutex> lock(q.mutex);
        if (--q.pending == 0) q.idle.notify_all();
    });
}

// Must not be called from a queued job, which would wait for its own count to drop.
void IOTool::WaitIdle() {
    Queue& q = Q();
    std::unique_lock<std::mutex> lock(q.mutex);
    q.idle.wait(lock, [&] { return q.pending == 0; });
}
