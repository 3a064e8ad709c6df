// Feeds arbitrary bytes to the dependency-list reader as the list of a
// version whose rows are the list's own keys, all in one module: the
// expansion ends, adds every key at most once, and adds only keys the list
// names as dependencies.
// Seeds reach: ListExpanded
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "runtime/logging/zb_debug.h"
#include "startup/flow/update_dlc_dep_list.h"

namespace {
volatile size_t g_added;
[[gnu::noinline]] void ListExpanded(size_t added) { g_added = added; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZBDebug::EnableLog = false;
    const std::string text(reinterpret_cast<const char*>(data), size);
    NameTable versions;
    std::unordered_set<std::string> named;
    for (const auto& line : SplitText(text, '\n')) {
        const auto fields = SplitText(line, '\t');
        auto row = std::make_shared<RES_ITEM_DATA>();
        row->resGroupList = {"m"};
        versions[fields[0]] = row;
        for (size_t i = 1; i < fields.size(); ++i) named.insert(fields[i]);
    }
    GroupTable modules;
    modules["m"] = {};
    UpdateDLCDepList flow;
    flow.ExpandText(text, versions, modules);
    const auto& list = modules["m"];
    std::unordered_set<std::string> seen;
    for (const auto& key : list)
        if (!seen.insert(key).second || !named.count(key)) std::abort();
    if (!list.empty()) ListExpanded(list.size());
    return 0;
}
