#pragma once
// Test support for the local databases: a scratch data root per test (the
// engine's persistent folder and stored preferences live in it), a fresh
// service registry, and frame pumping on the test thread as the main thread.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "data/storage/archive_data_manager.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/platform/testing/platform_fixture.h"

namespace storage::testing {

// Rows of the save database.
inline std::shared_ptr<ArchiveSQL::LegacyData> Legacy(uint32_t type, Blob bytes) {
    auto r = std::make_shared<ArchiveSQL::LegacyData>();
    r->archiveType = type;
    r->archiveData = std::move(bytes);
    return r;
}
inline std::shared_ptr<ArchiveSQL::TableModifyData> Modify(uint32_t type, int64_t cumulative, bool needSync = true) {
    auto r = std::make_shared<ArchiveSQL::TableModifyData>();
    r->archiveType = type;
    r->modifyCumulative = cumulative;
    r->needSync = needSync;
    return r;
}

class StorageTest : public Core::testing::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        Global::Singleton::ResetForTests();
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        // The main-thread queue exists before a worker asks for it.
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
        ArchiveSQL::ArchiveDataManager::DataDir("");
        std::filesystem::create_directories(root);
    }
    void TearDown() override {
        // Let background work that is still posting finish before the next test.
        PumpFor(std::chrono::milliseconds(20));
        Global::Singleton::ResetForTests();
        ArchiveSQL::ArchiveDataManager::DataDir("");
        PlatformTest::TearDown();
    }

    std::string Path(const std::string& name) const { return (root / name).string(); }

    // One frame: the registry's step (the main-thread queue), then posted continuations.
    static void Pump() {
        Global::Singleton::Update();
        Framework::Tasks::MainThreadContext::Instance().RunPosted();
    }
    // Pumps until the condition holds (false after about five seconds).
    static bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    static void PumpFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    template <class T>
    static T Await(const Framework::Tasks::Task<T>& task) {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
};

}  // namespace storage::testing
