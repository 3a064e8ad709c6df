// Feeds arbitrary text to the version-control reader: a document is read and
// completed, or refused leaving the document in force untouched.
// Seeds reach: DocumentAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "startup/config/version_control.h"

namespace {
volatile size_t g_accepted;
[[gnu::noinline]] void DocumentAccepted(size_t versions) { g_accepted = versions; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    VersionControl& vc = VersionControl::Instance();
    vc.ResetForTests();
    vc.ProcessVersionControl(R"({"version":[{"appVer":"1","resources":[{"resVer":1}]}]})");
    try {
        auto doc = vc.ProcessVersionControl(text);
        vc.GetVersionControl("1", 0);
        vc.GetHighestVersion("1.0");
        DocumentAccepted(doc && doc->version ? doc->version->size() : 0);
    } catch (const startup_json::FieldError&) {
        // The earlier document stays in force.
        if (!vc.GetVersionControl("1", 1)) std::abort();
    }
    return 0;
}
