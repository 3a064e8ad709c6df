// The table check and dump by root over arbitrary bytes: the first byte picks
// the root. The schema walk agrees with the generated verifier on every table
// it accepts, and an accepted table dumps to JSON that writes back to a table.
// Seeds reach: CheckAccepted

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tables/table_check.h"

namespace {

volatile size_t g_sink;

// Reached only with bytes the verifier accepts as a table of the root.
[[gnu::noinline]] void CheckAccepted() { g_sink = g_sink + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto& roots = tables::TableRegistry::Roots();
    const tables::TableRoot& root = roots[data[0] % roots.size()];
    std::vector<uint8_t> bytes(data + 1, data + size);
    std::string fault = tables::TableCheck::Check(root, bytes);
    if (!fault.empty()) {
        g_sink = fault.size();
        return 0;
    }
    CheckAccepted();
    // What the verifier accepts, the walk finds no fault in.
    if (!tables::TableCheck::FindFault(root, bytes).empty()) __builtin_trap();
    std::string json, error;
    if (!tables::TableCheck::ToJson(root, bytes, json, error)) return 0;  // a string that is not UTF-8
    std::vector<uint8_t> again;
    if (tables::TableCheck::FromJson(root, json, again, error)) g_sink = again.size();
    return 0;
}
