// Downloaded mail template assets: any bytes are read or refused whole, kept
// records all have items with text, and lookups never fail.
// Seeds reach: TemplateRead

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/log_console.h"
#include "ui/effects/mail_template_controller.h"

namespace {
volatile size_t g_records;

// Reached only by buffers that verify.
[[gnu::noinline]] void TemplateRead(size_t n) { g_records = n; }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MailTemplateController c;
    if (!c.Load(std::span(data, size))) return 0;
    size_t n = 0;
    for (const auto* list : {&c.data().TitleList, &c.data().ContentList})
        for (const MailData& d : *list) {
            if (d.MailItem.empty()) std::abort();
            ++n;
            (void)c.GetTitle(d.CRCId, 3, true);
            (void)c.GetContent(d.CRCId, 15, false);
        }
    (void)c.GetSign(3);
    TemplateRead(n);
    return 0;
}
