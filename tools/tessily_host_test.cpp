// The host's frame count argument.

#include <gtest/gtest.h>

#include "tools/tools_test_support.h"

namespace {

using tools_test::RunProgram;

TEST(TessilyHost, ABadFrameCountIsAUsageError) {
    tools_test::ScratchFolder scratch;
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"abc"}, {"-5"}, {"0"}, {"12x"}, {""}, {" 7"}, {"+7"}, {"2147483648"}, {"99999999999999999999"},
             {"1000001"}, {"10", "extra"}}) {
        tools_test::Run run = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find("usage: tessily_host [frames]"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("tessily host started"), std::string::npos) << args[0];
    }
}

TEST(TessilyHost, RunsTheFramesItIsGiven) {
    tools_test::ScratchFolder scratch;
    tools_test::Run run = RunProgram(TESSILY_HOST_PATH, {"61"}, scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = run.out + run.err;
    EXPECT_NE(log.find("tessily host started: 61 frames"), std::string::npos) << log;
    EXPECT_NE(log.find("tessily host finished"), std::string::npos) << log;
    EXPECT_NE(log.find("local databases ready: yes, save job committed: yes"), std::string::npos) << log;
}

}  // namespace
