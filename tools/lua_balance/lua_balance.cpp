// Tags Lua scripts for balance tracing, or removes the tags again.
//
//     lua_balance tag FILE...      balance_tag calls into the marked regions
//     lua_balance revert FILE...   the line tags out again
//
// A file keeps its own line breaks: one without carriage returns comes back
// with line feeds only, so a revert after a tag gives back the bytes the tag
// was given. A file is tagged only when it loads as Lua before and after, and
// its region markers pair up; otherwise it is left as it was and named.

#include <lua.hpp>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "services/balance/lua_balance.h"
#include "tools/shared/program_switches.h"

namespace {

constexpr const char* kUsage = "usage: lua_balance tag|revert FILE...\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text with the line breaks the file had: line feeds alone when it had no carriage return.
std::string InFileBreaks(std::string text, std::string_view original) {
    if (original.find('\r') != std::string_view::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// Lua's complaint when the text does not load as a chunk; empty when it does.
std::string LoadError(const std::string& text, const std::string& name) {
    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    if (!L) throw std::runtime_error("no memory for a Lua machine");
    const std::string chunk = "@" + name;
    if (luaL_loadbufferx(L.get(), text.data(), text.size(), chunk.c_str(), "t") == LUA_OK) return {};
    const char* message = lua_tostring(L.get(), -1);
    return message != nullptr ? message : "it does not load";
}

// Where the region markers do not pair up; empty when they do.
std::string MarkerFault(std::string_view text) {
    int depth = 0, line = 0, openedAt = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view l = text.substr(start, end - start);
        ++line;
        // The order of the tool's own reading: a module line is never a marker.
        const bool module = l.find("local") != std::string_view::npos && l.find("require \"") != std::string_view::npos &&
                            !l.ends_with(",");
        if (!module && l.find("--@BalanceStart") != std::string_view::npos) {
            if (depth++ == 0) openedAt = line;
        } else if (!module && l.find("--@BalanceEnd") != std::string_view::npos) {
            if (--depth < 0) return "the --@BalanceEnd at line " + std::to_string(line) + " closes no region";
        }
        start = end + 1;
    }
    if (depth > 0) return "the region opened at line " + std::to_string(openedAt) + " has no --@BalanceEnd";
    return {};
}

void Tag(const std::string& path) {
    const std::string text = ReadFile(path);
    if (const std::string fault = MarkerFault(text); !fault.empty())
        throw std::runtime_error(path + ": " + fault + "; nothing tagged");
    if (const std::string fault = LoadError(text, path); !fault.empty())
        throw std::runtime_error(path + " does not load as Lua (" + fault + "); nothing tagged");
    std::vector<uint8_t> bytes;
    try {
        bytes = Balance::LuaBalance::BalanceByte(text);
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(path + ": " + e.what() + "; nothing tagged");
    }
    const std::string tagged = InFileBreaks(std::string(bytes.begin(), bytes.end()), text);
    if (const std::string fault = LoadError(tagged, path); !fault.empty())
        throw std::runtime_error(path + ": its tags would not load (" + fault +
                                 "): a statement continues past a tagged line; nothing tagged");
    Balance::ReplaceFileText(path, tagged);
}

void Revert(const std::string& path) {
    const std::string text = ReadFile(path);
    Balance::ReplaceFileText(path, InFileBreaks(Balance::LuaBalance::RevertBalanceText(text), text));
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
                Tag(argv[i]);
            else
                Revert(argv[i]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lua_balance: %s\n", e.what());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
