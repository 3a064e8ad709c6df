#include "runtime/core/background_file_writer.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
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
    std::string error;
    engine::AtomicWriteOptions options;
    if (!append) {
        // The rename replaces the file in one step, so a failed write keeps the old one.
        options.tempPath = tempPath;
        if (!engine::AtomicFileWriter::WriteFile(path, content, &error, options)) throw std::runtime_error(error);
        return;
    }
    // Appending: the temporary file keeps every text so far, the file gets a copy.
    std::error_code ec;
    const uintmax_t before = fs::exists(tempPath, ec) ? fs::file_size(tempPath, ec) : 0;
    {
        std::ofstream out(tempPath, std::ios::binary | std::ios::app);
        if (out) out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            // No half text stays behind for the next copy.
            if (!ec) fs::resize_file(tempPath, before, ec);
            throw std::runtime_error("cannot append to " + tempPath);
        }
    }
    std::string all;
    engine::FileReader::Result read = engine::FileReader::ReadAll(tempPath, all);
    if (!read) throw std::runtime_error("cannot read " + tempPath + ": " + read.reason);
    options.tempPath = tempPath + ".copy";
    if (!engine::AtomicFileWriter::WriteFile(path, all, &error, options)) throw std::runtime_error(error);
}
}  // namespace

void BackgroundFileWriter::WriteFile(const std::string& path, const std::string& tempPath, const std::string& content,
                       bool append) {
    Queue& q = Q();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        ++q.pending;
    }
    q.serial.Post([path, tempPath, content, append] {
        try {
            Write(path, tempPath, content, append);
        } catch (const std::exception& e) {
            ZBDebug::LogError(std::string("BackgroundFileWriter.WriteFile ") + path + " 失败: " + e.what());
        }
        Queue& q = Q();
        std::lock_guard<std::mutex> lock(q.mutex);
        if (--q.pending == 0) q.idle.notify_all();
    });
}

void BackgroundFileWriter::WaitIdle() {
    Queue& q = Q();
    std::unique_lock<std::mutex> lock(q.mutex);
    q.idle.wait(lock, [&] { return q.pending == 0; });
}
