#pragma once
// A source preprocessor for Lua scripts (a development tool): it appends a
// call of the scripts' global balance_tag after the executable lines of
// regions marked "--@BalanceStart" ... "--@BalanceEnd" (regions nest), tags
// lines that load a module into a local, and removes the line tags again.
// Output lines end with "\r\n"; a last line without a break keeps none.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Balance {

class LuaBalance {
public:
    static constexpr std::string_view LineTag = " ;balance_tag();";
    static constexpr std::string_view RequireTag = " ;if balance_tag then balance_tag() end;";
    static const std::vector<std::string>& SkipWords();

    static std::string BalanceText(std::string_view txt);
    // BalanceText as UTF-8 bytes; text that is not valid UTF-8 is refused
    // with std::invalid_argument.
    static std::vector<uint8_t> BalanceByte(std::string_view txt);
    // Replaces the file's content with its balanced text.
    static void BalanceFile(const std::string& path);
    // BalanceFile of the development file (luaTextPath); refused while unset.
    static void BalanceLuaText();
    static inline std::string luaTextPath;
    static std::string RevertBalanceText(std::string_view txt);
    static std::string ProcessLine(std::string line, int& depth);
    static std::string ProcessRevertLine(std::string line);
};

// Replaces a source file's text whole (a crash leaves the old or the new
// text), keeping its permissions; throws std::runtime_error on failure.
void ReplaceFileText(const std::string& path, std::string_view text);

}  // namespace Balance
