// Feeds arbitrary bytes to the catalog reader as a catalog part document.
// Seeds reach: CatalogAccepted
#include <cstddef>
#include <cstdint>
#include <any>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/resource_manager.h"

namespace {
volatile size_t g_keys;

// Reached only by a catalog that read as a whole.
[[gnu::noinline]] void CatalogAccepted(size_t keys) { g_keys = keys; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto locator = engine::ResourceLocator::FromCatalog(
        std::span(data, size), error,
        [](const std::string& id) { return id.starts_with("{BuildDataPath}") ? "/data" + id.substr(15) : id; },
        [](const std::string&, const std::string& json, std::string& why) -> std::any {
            // A location's data reaches its reader as one JSON object.
            auto doc = nlohmann::json::parse(json, nullptr, false);
            if (doc.is_discarded() || !doc.is_object()) __builtin_trap();
            if (doc.contains("refuse")) why = "refused";
            return json;
        });
    if (!locator) return 0;
    size_t keys = 0;
    for (const auto& key : locator->Keys()) {
        const auto* found = locator->Locate(key);
        if (!found || found->empty()) __builtin_trap();
        for (const auto& dep : found->front()->Dependencies)
            if (!dep || dep.get() == found->front().get()) __builtin_trap();
        ++keys;
    }
    CatalogAccepted(keys);
    return 0;
}
