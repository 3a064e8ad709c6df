#include "engine/exit_stopped_workers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

namespace {
namespace exit_stopped_workers_test {

// A service's worker group, never destroyed: its one worker waits idle until
// the exit stops the group, then says so on stderr and ends.
struct Service {
    explicit Service(std::string n) : name(std::move(n)) {}
    void Loop() {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return workers.stopping(); });
        const std::string said = "<" + name + " stopped>";
        (void)::write(2, said.data(), said.size());
    }
    std::string name;
    std::mutex mutex;
    std::condition_variable wake;
    engine::ExitStoppedWorkers workers{mutex, wake};
};

// The exit handler stops each group only after the one made before it has
// ended its idle workers, so the stderr of a process that exits shows the
// order. The first group starts its worker last, as a group that grows with
// its work does: its place is where it enlisted.
TEST(ExitStoppedWorkers, AtExitTheGroupsStopInTheOrderTheyWereMade) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* grown = new Service("first");
            grown->workers.Enlist();
            auto* second = new Service("second");
            second->workers.Start(1, [second] { second->Loop(); });
            auto* third = new Service("third");
            third->workers.Start(1, [third] { third->Loop(); });
            {
                std::lock_guard<std::mutex> lock(grown->mutex);
                grown->workers.Grow([grown] { grown->Loop(); });
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "<first stopped><second stopped><third stopped>");
}

}  // namespace exit_stopped_workers_test
}  // namespace
