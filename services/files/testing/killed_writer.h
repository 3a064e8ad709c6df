#pragma once
// Test support for killed-writer tests: a child process writes over and over
// and is killed at random moments, many times; after each kill the caller's
// check reads what is left. Kills fall within about three writes of the
// child's start however long a write takes in this build; while no write
// finishes (a loaded machine) the pauses grow.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <random>

namespace files::testing {

enum class Left { Bad, Old, New };

struct KilledWriterCounts {
    int finished = 0;  // writes the children reported done
    int seenNew = 0;   // checks that found new content
};

// write(i) is the child's i-th write (true when it finished); check(round)
// reads what the file holds now. oneWriteMicros: how long one write takes here.
inline KilledWriterCounts RunKilledWriter(const std::function<bool(int)>& write, const std::function<Left(int)>& check,
                                          int64_t oneWriteMicros, uint32_t seed) {
    KilledWriterCounts counts;
    int64_t longest = 3 * oneWriteMicros + 500;
    std::mt19937 rng(seed);
    int pipes[2];
    if (::pipe(pipes) != 0) {
        ADD_FAILURE() << "pipe";
        return counts;
    }
    for (int round = 0; round < 60 || ((counts.finished == 0 || counts.seenNew == 0) && round < 240); ++round) {
        if (round > 0 && round % 20 == 0 && counts.finished == 0) longest *= 2;
        std::uniform_int_distribution<int64_t> pause(0, longest);
        const pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "fork";
            break;
        }
        if (child == 0) {
            // One byte when it starts, one after each finished write.
            char mark = 1;
            (void)!::write(pipes[1], &mark, 1);
            for (int i = 0;; ++i)
                if (write(i)) (void)!::write(pipes[1], &mark, 1);
        }
        char started = 0;
        if (::read(pipes[0], &started, 1) != 1) ADD_FAILURE() << "no start mark";  // the pause counts from the child's start
        ::usleep(static_cast<useconds_t>(pause(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        Left left = check(round);
        if (left == Left::Bad) {
            ADD_FAILURE() << "round " << round << " left neither the old nor a new content";
            break;
        }
        if (left == Left::New) ++counts.seenNew;
        // Count the writes this child finished; the pipe holds nothing else now.
        ::fcntl(pipes[0], F_SETFL, O_NONBLOCK);
        for (char c; ::read(pipes[0], &c, 1) == 1;) ++counts.finished;
        ::fcntl(pipes[0], F_SETFL, 0);
    }
    ::close(pipes[1]);
    ::close(pipes[0]);
    return counts;
}

}  // namespace files::testing
