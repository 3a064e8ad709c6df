// Downloaded texts through the rich-text reader of the layout, the link
// pattern and the quad tags: no crash, and every index the layout and the
// links report lies within the vertices drawn.
// Seeds reach: LinkBoxed

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log_console.h"
#include "engine/text_generator.h"
#include "ui/effects/hyperlink_text.h"

namespace {
volatile size_t g_boxes;

// Reached only by texts with a link that got a box.
[[gnu::noinline]] void LinkBoxed(size_t n) { g_boxes = n; }

class Probe : public HyperlinkText {
public:
    size_t Build() {
        engine::VertexHelper vh;
        OnPopulateMesh(vh);
        return static_cast<size_t>(vh.currentVertCount());
    }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::TextGenerationSettings s;
    s.fontSize = 20;
    s.generationExtents = {120, 60};
    engine::TextGenerator g;
    g.Populate(text, s);
    const int verts = g.vertexCount();
    if (verts % 4 != 0 || g.characterCountVisible() > g.characterCount()) std::abort();
    for (const auto& q : g.quads())
        if (q.vertexStart < 0 || q.vertexStart + 3 >= verts) std::abort();
    for (const auto& l : g.lines())
        if (l.startCharIdx < 0 || l.startCharIdx > g.characterCount()) std::abort();

    Probe link;
    link.fontSize = 20;
    link.text = text;
    const size_t built = link.Build();
    for (const HyperlinkInfo& info : link.hrefInfos()) {
        if (info.endIndex < info.startIndex - 1) std::abort();
        for (int32_t i : info.linefeedIndexList)
            if (i < 0 || static_cast<size_t>(i) >= built) std::abort();
        if (!info.boxes.empty()) LinkBoxed(info.boxes.size());
    }
    return 0;
}
