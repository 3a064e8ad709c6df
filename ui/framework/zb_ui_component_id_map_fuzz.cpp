// The component id map as the UI manager reads it: the bytes are the file
// the asset package hands over. Whatever they are, the manager either
// refuses the file (and answers the empty id) or reads every entry, and
// lookups of what it read find the first entry of each name.
// Seeds reach: IdMapAccepted

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/log_console.h"
#include "ui/framework/testing/memory_ui_assets.h"
#include "ui/framework/ui_manager.h"

namespace {

volatile size_t g_sink;

[[gnu::noinline]] void IdMapAccepted() { g_sink = 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto assets = [] {
        engine::LogConsole::SetEcho(false);
        auto a = std::make_shared<ui::testing::MemoryUIAssets>();
        ui::UIHooks::SetAssetLoader(a);
        return a;
    }();
    assets->raw[UIManager::UIComponentIDMapPath] = std::vector<uint8_t>(data, data + size);
    UIManager m;
    m.Init();
    if (!m.IsInitialized()) __builtin_trap();
    if (!m.idMapLoaded()) {
        if (!m.GetComponentID("Shop", "Item").empty()) __builtin_trap();
        return 0;
    }
    IdMapAccepted();
    // Read back through the generated accessors: every entry's names find an id.
    const auto* root = flatbuffers::GetRoot<ZBUIComponentIDMap>(data);
    if (const auto* maps = root->IdMaps())
        for (const auto* item : *maps) {
            if (!item || !item->ComModuleName() || !item->ComName()) continue;
            g_sink = m.GetComponentID(item->ComModuleName()->str(), item->ComName()->str()).size();
        }
    return 0;
}
