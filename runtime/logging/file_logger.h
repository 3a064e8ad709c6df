#pragma once
// A registry service that appends queued text to a file once a second from
// a thread-pool task. Append may be called from any thread. On destruction
// the task is stopped, the texts still queued are written, and the file is
// closed.

#include <condition_variable>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/core/singleton_instance_base.h"

class FileLogger : public Global::SingletonInstanceBase {
public:
    ~FileLogger() override;

    void Init() override {}
    bool IsInitialized() const override { return true; }
    void Update() override {}
    void OnDestroy() override;

    // Starts the flush task (once): creates or truncates the file, then
    // writes the queue's joined text every 1000 ms. A failure ends the task.
    void OpenFile(const std::string& path);
    void Append(std::string data);

private:
    void Run(std::string path);
    // Joins and writes what is queued; false when the write failed.
    bool Drain();

    std::mutex _queueLock;
    std::condition_variable _wake;
    std::vector<std::string> _queue;
    bool _cancelled = false;

    std::FILE* _stream = nullptr;  // touched by the task, then by OnDestroy after the task ended
    std::future<void> _task;
};
