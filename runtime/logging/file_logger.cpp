/*
 * Writes queued text to a file from one long-running pool task, so Append never waits for the
 * disk. The task drains the queue about once a second until OnDestroy cancels it, then drains once
 * more. A failure to open or write ends the task and is kept in its future.
 */
#include "runtime/logging/file_logger.h"

#include <chrono>
#include <stdexcept>

#include "runtime/core/thread_pool.h"

FileLogger::~FileLogger() { OnDestroy(); }

void FileLogger::OpenFile(const std::string& path) {
    if (_task.valid()) return;
    auto promise = std::make_shared<std::promise<void>>();
    _task = promise->get_future();
    Framework::Tasks::ThreadPool::Post([this, path, promise] {
        try {
            Run(path);
            promise->set_value();
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
}

void FileLogger::Append(std::string data) {
    std::lock_guard<std::mutex> lock(_queueLock);
    _queue.push_back(std::move(data));
}

bool FileLogger::Drain() {
    std::string joined;
    {
        // Held just to empty the queue; the write below runs unlocked.
        std::lock_guard<std::mutex> lock(_queueLock);
        for (auto& s : _queue) joined += s;
        _queue.clear();
    }
    if (joined.empty()) return true;
    if (std::fwrite(joined.data(), 1, joined.size(), _stream) != joined.size()) return false;
    return std::fflush(_stream) == 0;
}

void FileLogger::Run(std::string path) {
    _stream = std::fopen(path.c_str(), "w+b");
    if (!_stream) throw std::runtime_error("FileLogger cannot open " + path);
    while (true) {
        if (!Drain()) throw std::runtime_error("FileLogger cannot write " + path);
        std::unique_lock<std::mutex> lock(_queueLock);
        // Append does not notify, so a line may wait up to a second; only cancelling cuts the wait
        // short.
        if (_wake.wait_for(lock, std::chrono::milliseconds(1000), [this] { return _cancelled; })) break;
    }
    // Stopped: what was queued last still goes to the file.
    Drain();
}

void FileLogger::OnDestroy() {
    if (_task.valid()) {
        {
            std::lock_guard<std::mutex> lock(_queueLock);
            _cancelled = true;
        }
        _wake.notify_all();
        // The task uses this object and its stream, so it must finish before the file is closed.
        _task.wait();
        _task = {};
    }
    if (_stream) {
        std::fflush(_stream);
        std::fclose(_stream);
        _stream = nullptr;
    }
}
