// Expression table files from arbitrary bytes through the expression
// configuration and its look-ups: the first byte picks the fuzzed table, the
// other one is a small valid table.
// Seeds reach: ExpressionsIndexed BubblesIndexed

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "story/npc/expression_config_manager.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace {

// Volatile writes cannot be optimised away, so the look-ups feeding this sum stay in the build.
volatile size_t g_expressionFuzzSink;

// Kept out of line so that each marker remains a function of its own that coverage can name; the
// different addends keep the two bodies distinct.
[[gnu::noinline]] void ExpressionsIndexed() { g_expressionFuzzSink = g_expressionFuzzSink + 1; }
[[gnu::noinline]] void BubblesIndexed() { g_expressionFuzzSink = g_expressionFuzzSink + 2; }

}  // namespace

// Both tables are put on every run, so nothing is left over from the previous input in the shared
// folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tables::testing::TableFolder* folder = &tables::testing::QuietFuzzTableFolder();
    if (size < 1) return 0;
    // An odd first byte fuzzes the bubble table, an even one the position table; the remaining
    // bytes are the file.
    const bool bubbles = data[0] % 2 == 1;
    std::vector<uint8_t> bytes(data + 1, data + size);
    folder->Put(story::ExpressionConfigManager::ExpressionConfigName,
                bubbles ? tables::testing::TableBytesFromRows("ExpressionTable", R"({"ExpressionID": "P/a", "Position": [1, 2]})")
                        : bytes);
    folder->Put(story::ExpressionConfigManager::ExpressionBubbleConfigName,
                bubbles ? bytes
                        : tables::testing::TableBytesFromRows("ExpressionBubbleTable", R"({"ExpressionBubbleID": "E", "Interval": 1})"));
    story::ExpressionConfigManager config(folder->manager);
    config.Init();
    for (const char* key : {"", "P/a", "E", "missing"}) {
        const engine::Vector2 p = config.GetExpressionPosition(key);
        const story::ExpressionBubbleData b = config.GetExpressionBubbleData(key);
        g_expressionFuzzSink = g_expressionFuzzSink + static_cast<size_t>(p.x != 0) + b.ExpressionBubbleID.size() +
                               static_cast<size_t>(b.Level) + static_cast<size_t>(b.Flip);
    }
    // Reached when the fuzzed position table opened and gave y = 2 for this key.
    if (config.GetExpressionPosition("P/a").y == 2 && !bubbles) ExpressionsIndexed();
    // An unknown key reads row 0, so a non-empty id proves that the fuzzed bubble table opened
    // with a named first row.
    if (bubbles && !config.GetExpressionBubbleData("missing").ExpressionBubbleID.empty()) BubblesIndexed();
    config.OnDestroy();
    return 0;
}
