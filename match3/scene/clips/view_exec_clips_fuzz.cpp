// Clips come with downloaded view configuration: any kind with any node names
// and parameter strings, run through the executor registry on a view with
// animated children of a small board, is either done or logged and skipped;
// nothing crashes, and once the level's views are gone no clip action is left.
// Seeds reach: ClipScheduledWork

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/level_data_view_config_generated.h"
#include "match3/config/view_config_table_cache.h"
#include "match3/core/game_status.h"
#include "match3/core/view_databases.h"
#include "match3/scene/clips/view_exec_clip_types.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/sprite_view_com.h"
#include "match3/view/testing/fake_view_factory.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"

namespace {

using namespace Core;
volatile int g_scheduled;

// Reached only when a clip got as far as scheduling work for later.
[[gnu::noinline]] void ClipScheduledWork(std::size_t n) { g_scheduled = static_cast<int>(n); }

// Returns the new object, not the parent, so calls can nest into deeper branches.
engine::GameObject* child(engine::GameObject* parent, const char* name) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetParent(parent->transform());
    return go;
}

// Sets global hooks and GameViewLogic::Instance besides its own members, so one instance is built
// on the first input and never deleted.
struct Board {
    Board() {
        engine::LogConsole::SetEcho(false);
        Match3LogBridge::SetLogError([](std::string_view) {});
        engine::FrameDriver::Reset();
        GameStatus::deltaTime.store(0.02f);
        factory.templates[1] = [](engine::GameObject* go) {
            go->AddComponent<SpriteViewCom>()->sprites.push_back(std::make_shared<engine::Sprite>("s"));
            engine::GameObject* a = child(go, "A");
            a->AddComponent<engine::Animator>()->AddState("open", 0.1f);
            a->AddComponent<engine::Animation>()->AddClip("spin", 0.1f);
            a->AddComponent<engine::ParticleSystem>();
            a->AddComponent<engine::SpriteRenderer>();
            auto* s = a->AddComponent<engine::SkeletonAnimation>();
            s->AddAnimation("idle", 0.05f);
            a->AddComponent<SpineItemViewCom>();
            child(child(go, "B"), "C")->AddComponent<engine::SpriteRenderer>();
        };
        logic = std::make_unique<GameLogic>();
        // The bounds 0 to 8 match the remainders by 9 that choose the row and column of each
        // input.
        logic->minRow = 0;
        logic->maxRow = 8;
        logic->minCol = 0;
        logic->maxCol = 8;
        side = std::make_unique<GameViewLogic>(logic.get(), &factory);
        GameViewLogic::Instance = side.get();
        ViewExecClipTypes::Install();
    }
    // Member order matters: side holds pointers to both logic and factory, so it is declared last
    // and would be destroyed first.
    view_testing::FakeViewFactory factory;
    std::unique_ptr<GameLogic> logic;
    std::unique_ptr<GameViewLogic> side;
};

// Cuts at line feeds and keeps empty pieces: "a\n" gives "a" and "", and an empty text gives one
// empty string. The <= in the loop condition lets that last empty piece through. After 16 pieces
// the rest of the text is dropped.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size() && out.size() < 16) {
        const std::size_t nl = text.find('\n', start);
        out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Board* board = new Board();
    if (size < 3) return 0;
    const int32_t kind = data[0] % 64;
    static const float starts[] = {0.0f, 0.005f, 0.03f, -1.0f};
    static const float lasts[] = {0.0f, 0.02f, -1.0f};
    // Byte 1 feeds many choices at once. For 134, 134 % 4 = 2 gives start 0.03, 33 % 3 = 0 gives
    // last 0, and the high bit sets top; further down the row becomes 8, the column 5, the type
    // Bomb and the colour 1.
    const float start = starts[data[1] % 4], last = lasts[(data[1] / 4) % 3];
    const bool top = (data[1] & 0x80) != 0;
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    // Only the first 0x01 byte separates; later ones stay inside the parameters. Without one, the
    // whole rest is node names and the parameter list is empty, whereas a separator at the very
    // end gives one empty parameter.
    const std::size_t cut = rest.find('\x01');
    const std::vector<std::string> nodes = split(rest.substr(0, cut));
    const std::vector<std::string> params = cut == std::string::npos ? std::vector<std::string>{} : split(rest.substr(cut + 1));

    flatbuffers::FlatBufferBuilder b;
    // FlatBuffers does not allow a string or vector to be built while a table is open. Both
    // vectors are arguments here, so they are finished before the clip table begins, and the
    // enclosing tables follow from the inside out.
    auto c = LevelDataViewConfig::CreateActionClipTable(b, kind, start, last, b.CreateVectorOfStrings(nodes),
                                                        b.CreateVectorOfStrings(params), 0.1f, -0.1f, 0.05f);
    auto track = LevelDataViewConfig::CreateActionTrackTable(b, b.CreateVector(std::vector{c}));
    b.Finish(LevelDataViewConfig::CreateViewConfigTable(
        b, 0,
        b.CreateVector(std::vector{LevelDataViewConfig::CreateActionGroupTable(b, b.CreateVector(std::vector{track}))})));
    // Gets its own copy of the finished bytes. Exactly one group, track and clip were written, so
    // index 0 is valid at each level below.
    ViewConfigTableCache table(std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));

    ViewDatabases userData;
    userData.row = data[1] % 9;
    userData.col = (data[1] / 9) % 9;
    userData.itemHashCode = 5;
    userData.isTopItem = top;
    userData.itemType = (data[1] & 1) != 0 ? ItemType::Line : ItemType::Bomb;
    userData.AddValue(ViewDatabasesKey::Color, static_cast<int32_t>(data[1] % 7));
    userData.AddValue(ViewDatabasesKey::Level, 2);
    userData.AddValue(ViewDatabasesKey::SelectItemRow, 3);
    userData.AddValue(ViewDatabasesKey::SelectItemCol, 4);
    userData.AddValue(ViewDatabasesKey::SwapWithItemRow, userData.row);
    // Column 8 gives 9 here, one more than maxCol, so a swap partner beyond that bound occurs too.
    userData.AddValue(ViewDatabasesKey::SwapWithItemCol, userData.col + 1);
    userData.AddValue(ViewDatabasesKey::HasSwapWithItem, true);
    userData.AddValue(ViewDatabasesKey::SwapWithItemLineIsRow, true);
    userData.AddValue(ViewDatabasesKey::SwapWithItemType, static_cast<int32_t>(ItemType::Four));

    std::shared_ptr<View> view = NewViewManager::objectPool().getItem();
    view->setSceneObject(board->factory.getView(EngineViewId::Color, 0), EngineViewId::Color);
    ViewExecClipSystem::Instance().Exec(view.get(), table.Groups(0).Tracks(0).Clips(0), userData);
    ViewExecClipSystem::Instance().Exec(nullptr, table.Groups(0).Tracks(0).Clips(0), userData);
    // Asked before any frame runs, so it counts what the Exec calls left pending.
    if (ViewClipActionManager::Instance().HasAction()) ClipScheduledWork(ViewClipActionManager::Instance().ActionCount());
    // Three frames of 0.02 make 0.06 s, past the largest start plus the largest last, 0.03 + 0.02
    // = 0.05.
    for (int i = 0; i < 3; ++i) {
        engine::FrameDriver::RunFrame(0.02f);
        board->side->updateView();
    }
    // Removing the view, releasing the local reference and destroying all views must come before
    // the final check, which expects no action to remain.
    view->remove();
    view.reset();
    NewViewManager::DestroyAllView();
    // Every action went back to its pool with the level's views.
    if (ViewClipActionManager::Instance().HasAction()) std::abort();
    return 0;
}
