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
#include "data/storage/data_access_manager.h"
#include "data/storage/testing/background_idle.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/thread_pool.h"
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
        // Background work that is still posting finishes before the next test.
        EXPECT_TRUE(Settle());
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
    // Pumps until the condition holds. The deadline only stops a test that
    // would hang: on a loaded machine the pool's answers take seconds.
    static bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Pumps until the background has nothing left (see BackgroundIdle).
    static bool Settle() { return PumpUntil(BackgroundIdle); }
    template <class T>
    static T Await(const Framework::Tasks::Task<T>& task) {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
};

}  // namespace storage::testing
