// Tags Lua scripts for balance tracing, or removes the tags again.
//
//     lua_balance tag FILE...      balance_tag calls into the marked regions
//     lua_balance revert FILE...   the line tags out again

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "services/balance/lua_balance.h"
#include "tools/program_switches.h"

namespace {

constexpr const char* kUsage = "usage: lua_balance tag|revert FILE...\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

void Revert(const std::string& path) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Balance::ReplaceFileText(path, Balance::LuaBalance::RevertBalanceText(text));
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    if (argc < 3) return Usage();
    std::string mode = argv[1];
    if (mode != "tag" && mode != "revert") return Usage();
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        try {
            if (mode == "tag")
                Balance::LuaBalance::BalanceFile(argv[i]);
            else
                Revert(argv[i]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lua_balance: %s\n", e.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
