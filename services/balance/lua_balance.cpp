/*
 * Rewrites Lua text line by line, adding or removing the tag calls. Rewrite is the shared driver:
 * it cuts the text into lines and hands each to ProcessLine or ProcessRevertLine. The nesting
 * depth lives in BalanceText for one call, so a region does not carry over from one text to the
 * next. The file functions read the whole file, rewrite it in memory and replace it through
 * ReplaceFileText.
 */
#include "services/balance/lua_balance.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "engine/atomic_file_writer.h"
#include "runtime/platform/text_utf.h"

namespace Balance {

namespace {

bool Contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }
bool StartsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }
// The length check comes first because the subtraction would wrap around for a shorter string.
bool EndsWith(const std::string& s, std::string_view p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// Searches from the start after each erase, so a part formed by the joined ends is removed too.
// The part must not be empty, or the loop would not end.
std::string RemoveAll(std::string s, std::string_view part) {
    for (size_t pos; (pos = s.find(part)) != std::string::npos;) s.erase(pos, part.size());
    return s;
}

// Splits at line feeds (carriage returns and NULs dropped), processes each
// line and joins with "\r\n"; a last unfinished line keeps no break.
std::string Rewrite(std::string_view txt, const std::function<std::string(std::string)>& process) {
    std::string out, line;
    out.reserve(txt.size() + txt.size() / 4);
    for (char c : txt) {
        if (c == '\r' || c == '\0') continue;
        if (c == '\n') {
            out += process(std::move(line));
            out += "\r\n";
            // The line was moved from, so its content is unspecified until it is cleared.
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.empty()) out += process(std::move(line));
    return out;
}

}  // namespace

// These are matched as substrings, not whole words: "window = 3" contains "do" and stays untagged.
const std::vector<std::string>& LuaBalance::SkipWords() {
    static const std::vector<std::string> words = {"function", "do",    "then", "print",          "return",
                                                   "ProcessStreamWatchManager", "break", "else", "MemoryLeakDebug"};
    return words;
}

// Takes one line without its break and updates the depth on region markers. The require case comes
// first and ignores the depth, so such lines are tagged outside regions too.
std::string LuaBalance::ProcessLine(std::string line, int& depth) {
    if (Contains(line, "local") && Contains(line, "require \"") && !EndsWith(line, ",")) {
        // Dropping an earlier tag first keeps a second run from doubling it.
        line = RemoveAll(std::move(line), RequireTag);
        line += RequireTag;
        return line;
    }
    if (Contains(line, "--@BalanceStart")) {
        ++depth;
        return line;
    }
    if (Contains(line, "--@BalanceEnd")) {
        --depth;
        return line;
    }
    // Old tags go before the depth is looked at, so a line that has left its region loses its tag,
    // and the checks below see the bare line.
    line = RemoveAll(std::move(line), LineTag);
    if (depth <= 0) return line;
    std::string s;
    for (char c : line)
        if (c != ' ' && c != '\t') s += c;
    if (StartsWith(s, "--") || EndsWith(s, "{") || EndsWith(line, ",") || s.empty() || s == "end" || s == "end)" ||
        s == "end," || s == "}")
        return line;
    for (const auto& w : SkipWords())
        if (Contains(line, w)) return line;
    line += LineTag;
    return line;
}

std::string LuaBalance::ProcessRevertLine(std::string line) { return RemoveAll(std::move(line), LineTag); }

std::string LuaBalance::BalanceText(std::string_view txt) {
    int depth = 0;
    return Rewrite(txt, [&](std::string line) { return ProcessLine(std::move(line), depth); });
}

std::vector<uint8_t> LuaBalance::BalanceByte(std::string_view txt) {
    std::string out = BalanceText(txt);
    if (!Core::IsValidUtf8(out)) throw std::invalid_argument("the text is not valid UTF-8");
    return std::vector<uint8_t>(out.begin(), out.end());
}

void LuaBalance::BalanceFile(const std::string& path) {
    std::string text;
    {
        // The block closes the input before the file is replaced; binary mode leaves the line
        // breaks to Rewrite.
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ReplaceFileText(path, BalanceText(text));
}

void ReplaceFileText(const std::string& path, std::string_view text) {
    // The user's own source: replaced whole, with its permissions, or not at all.
    engine::AtomicWriteOptions options;
    options.keepMode = true;
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(path, text, &error, options))
        throw std::runtime_error("cannot write " + path + ": " + error);
}

void LuaBalance::BalanceLuaText() {
    if (luaTextPath.empty()) throw std::runtime_error("no development Lua file is set (LuaBalance::luaTextPath)");
    BalanceFile(luaTextPath);
}

std::string LuaBalance::RevertBalanceText(std::string_view txt) {
    return Rewrite(txt, [](std::string line) { return ProcessRevertLine(std::move(line)); });
}

}  // namespace Balance
