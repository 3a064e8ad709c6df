// Script text through the balance tool: any text is tagged and untagged
// without failing, tagging a text the tool tagged itself gives it back (tag
// fragments written by hand can join into new words once the tags go), and
// the byte form refuses exactly the text that is not UTF-8.
// Seeds reach: TaggedLineReached

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "runtime/platform/text_utf.h"
#include "services/balance/lua_balance.h"

namespace {
volatile size_t g_accepted;

// Reached only by text with a line tagged inside a marked region.
[[gnu::noinline]] void TaggedLineReached(const std::string& text) { g_accepted = text.size(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Balance::LuaBalance;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string once = LuaBalance::BalanceText(text);
    std::string kept = text;  // as the tool reads it: without carriage returns and NULs
    std::erase_if(kept, [](char c) { return c == '\r' || c == '\0'; });
    if (kept.find("balance_tag") == std::string::npos && LuaBalance::BalanceText(once) != once) std::abort();
    (void)LuaBalance::RevertBalanceText(once);
    try {
        (void)LuaBalance::BalanceByte(text);
        if (!Core::IsValidUtf8(once)) std::abort();
    } catch (const std::invalid_argument&) {
        if (Core::IsValidUtf8(once)) std::abort();
    }
    if (text.find(LuaBalance::LineTag) == std::string::npos && once.find(LuaBalance::LineTag) != std::string::npos)
        TaggedLineReached(once);
    return 0;
}
