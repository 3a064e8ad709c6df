// The table writer by root over arbitrary JSON text, as table_data_tool bin
// takes it: the first byte picks the root. Any nesting depth is refused or
// written without exhausting the stack; what is written is a table the check
// accepts, and its dump is written again.
// Seeds reach: WroteTable

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table_check.h"

namespace {

volatile size_t g_sink;

// Reached only with JSON that was written as a table of the root.
[[gnu::noinline]] void WroteTable() { g_sink = g_sink + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto& roots = tables::TableRegistry::Roots();
    const tables::TableRoot& root = roots[data[0] % roots.size()];
    const std::string_view json(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tables::TableCheck::FromJson(root, json, bytes, error)) {
        g_sink = error.size();
        return 0;
    }
    WroteTable();
    if (!tables::TableCheck::Check(root, bytes).empty()) __builtin_trap();
    std::string again;
    if (!tables::TableCheck::ToJson(root, bytes, again, error)) return 0;  // a string that is not UTF-8
    std::vector<uint8_t> rewritten;
    if (tables::TableCheck::FromJson(root, again, rewritten, error)) g_sink = rewritten.size();
    return 0;
}
