// The robot's lines for every sample level with the random and the smart
// player over seeds 1 to 50 stay byte for byte what the fixture holds (digests
// written by scripts/robot_lines from a build before the speed work): a faster
// board that plays differently fails here, naming the first level and seed.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/testing/tools_test_support.h"

namespace {
namespace tessily_robot_lines_test {

std::string SourceDir() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

std::string Digest16(const std::string& line) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(line.data(), line.size(), md, &len, EVP_sha256(), nullptr);
    char hex[17];
    for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02x", md[i]);
    return std::string(hex, 16);
}

struct Row {
    int seed = 0;
    int ai = 0;
    std::vector<std::string> digests;  // per level, level 1 first
};

std::vector<Row> ReadFixture(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream fields(text);
        Row row;
        fields >> row.seed >> row.ai;
        for (std::string d; fields >> d;) row.digests.push_back(d);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kLastSeed = 4;  // the sanitizer trees play the first seeds only
#else
constexpr int kLastSeed = 50;
#endif

TEST(TessilyRobotLines, EverySampleLevelPlaysAsTheFixtureRecords) {
    const std::vector<Row> rows = ReadFixture(SourceDir() + "/tools/tessily-robot/fixtures/robot_lines.txt");
    ASSERT_EQ(rows.size(), 100u) << "tools/tessily-robot/fixtures/robot_lines.txt";
    const size_t levels = rows.front().digests.size();
    ASSERT_GT(levels, 0u);
    std::vector<std::string> seedOne = Lines(tools_test::Slurp(SourceDir() + "/tools/tessily-robot/fixtures/robot_lines_seed1.jsonl"));
    ASSERT_EQ(seedOne.size(), 2 * levels);

    // The runs in order; each failure is kept with its place so the first one is named.
    std::vector<std::string> faults(rows.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        tools_test::ScratchFolder scratch;
        for (size_t i = next++; i < rows.size(); i = next++) {
            const Row& row = rows[i];
            if (row.seed > kLastSeed) continue;
            const std::string order = "local -level 1;" + std::to_string(levels) + " -ai " + std::to_string(row.ai) +
                                      " -seed " + std::to_string(row.seed);
            const tools_test::Run run = tools_test::RunProgram(
                TESSILY_ROBOT_PATH, {"--levels", SourceDir() + "/assets/levels", order}, scratch.path());
            if (run.status != 0) {
                faults[i] = "\"" + order + "\": exit status " + std::to_string(run.status) + ": " + run.err.substr(0, 300);
                continue;
            }
            const std::vector<std::string> lines = Lines(run.out);
            for (size_t level = 0; level < levels; ++level) {
                const std::string got = level < lines.size() ? Digest16(lines[level]) : "(no line)";
                if (got == row.digests[level]) continue;
                std::string message = "level " + std::to_string(level + 1) + ", seed " + std::to_string(row.seed) +
                                      ", player " + (row.ai == 0 ? "random" : "smart") + " (\"" + order +
                                      "\") differs from the fixture";
                if (level < lines.size()) message += "\n now:  " + lines[level].substr(0, 600);
                if (row.seed == 1) message += "\n was:  " + seedOne[static_cast<size_t>(row.ai) * levels + level].substr(0, 600);
                faults[i] = message;
                break;
            }
        }
    };
    const unsigned workers = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w) pool.emplace_back(work);
    for (std::thread& t : pool) t.join();
    // Seeds in order, the random player before the smart one.
    for (const std::string& fault : faults)
        if (!fault.empty()) {
            ADD_FAILURE() << fault;
            break;
        }
}

}  // namespace tessily_robot_lines_test
}  // namespace
