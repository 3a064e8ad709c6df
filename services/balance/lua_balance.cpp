#include "services/balance/lua_balance.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace Balance {

namespace {

bool Contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }
bool StartsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }
bool EndsWith(const std::string& s, std::string_view p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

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
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.empty()) out += process(std::move(line));
    return out;
}

bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c >> 5) == 0x6) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 0x2) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

const std::vector<std::string>& LuaBalance::SkipWords() {
    static const std::vector<std::string> words = {"function", "do",    "then", "print",          "return",
                                                   "ProcessStreamWatchManager", "break", "else", "MemoryLeakDebug"};
    return words;
}

std::string LuaBalance::ProcessLine(std::string line, int& depth) {
    if (Contains(line, "local") && Contains(line, "require \"") && !EndsWith(line, ",")) {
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
    if (!ValidUtf8(out)) throw std::invalid_argument("the text is not valid UTF-8");
    return std::vector<uint8_t>(out.begin(), out.end());
}

void LuaBalance::BalanceFile(const std::string& path) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string out = BalanceText(text);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !(file << out) || !file.flush()) throw std::runtime_error("cannot write " + path);
}

void LuaBalance::BalanceLuaText() {
    if (luaTextPath.empty()) throw std::runtime_error("no development Lua file is set (LuaBalance::luaTextPath)");
    BalanceFile(luaTextPath);
}

std::string LuaBalance::RevertBalanceText(std::string_view txt) {
    return Rewrite(txt, [](std::string line) { return ProcessRevertLine(std::move(line)); });
}

}  // namespace Balance
