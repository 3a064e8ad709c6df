// The identifier mapping's JSON as the QA tools exchange it: any text is a
// mapping or refused, and an accepted mapping writes out to text that reads
// back to the same mapping.
// Seeds reach: MappingAccepted

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "match3/view/update_language.h"

namespace {
volatile size_t g_accepted;

// Reached only by a mapping with both maps read.
[[gnu::noinline]] void MappingAccepted(const Core::GuidMapping& m) {
    g_accepted = m.guidToHierarchyPathMap->size() + m.pathToGuidMap->size();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<Core::GuidMapping> m = Core::GuidMapping::FromJson(std::string(reinterpret_cast<const char*>(data), size));
    if (!m) return 0;
    const std::string written = m->ToJson();
    std::optional<Core::GuidMapping> again = Core::GuidMapping::FromJson(written);
    if (!again || again->guidToHierarchyPathMap != m->guidToHierarchyPathMap || again->pathToGuidMap != m->pathToGuidMap)
        std::abort();
    if (m->guidToHierarchyPathMap && m->pathToGuidMap) MappingAccepted(*m);
    return 0;
}
