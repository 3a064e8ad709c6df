/*
 * Runs a Lua driver script against the task manager and turns the outcome into an exit code. The
 * function first points the content, data and table lookups at their folders, then binds the
 * cut-scenes, the characters, the furniture and a small StoryTasks class into one Lua environment.
 * The script then has control and calls back to print steps, store the archive or wait for posted
 * work. A frame that starts in the cut-scenes passes to the characters, whose after-frame hook
 * steps the furniture. The callbacks share locals by reference, so they are valid just while the
 * function runs.
 */
#include "tools/tessily_story/story_tasks_run.h"
#include "tools/shared/line_writer.h"
#include "tools/tessily_story/story_languages.h"
#include "tools/shared/story_task_cutscenes.h"
#include "tools/tessily_story/story_task_furniture.h"
#include "tools/tessily_story/story_task_npcs.h"

#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "data/storage/archive_file_access.h"
#include "data/storage/player_archive.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/resources.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "services/files/account_manager.h"
#include "services/files/file_manager.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/archive_bindings.h"
#include "services/lua/table_manager_bindings.h"
#include "story/tasks/task_manager.h"
#include "story/entry/story_world_entry.h"

namespace fs = std::filesystem;

namespace {

// Empty tag that gives Lua::Class a type to bind; the functions under it are static and need no
// instance.
struct StoryTasks {};

// What saves killed before their rename left beside the archive; the data
// folder is locked, so no other writer owns them.
void RemoveKilledSaves(const fs::path& archive) {
    // With the error code passed in, a parent folder that does not exist yields an empty loop
    // instead of an exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(archive.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        // The last marker splits the name, so "a.tmp-b.tmp-7" is tested against the base
        // "a.tmp-b".
        const size_t mark = name.rfind(".tmp-");
        if (mark == std::string::npos || !engine::AtomicFileWriter::IsOwnTemporaryName(name, name.substr(0, mark))) continue;
        if (fs::remove(e.path(), ec)) std::cerr << "tessily_story: removed the unfinished save " << e.path().string() << "\n";
    }
}

// ordered_json keeps insertion order, so the printed keys stay step, task, new.
void Step(const std::string& step, int32_t task, const std::vector<int32_t>& fresh) {
    nlohmann::ordered_json j;
    j["step"] = step;
    j["task"] = task;
    j["new"] = fresh;
    tools::LineWriter::Write(j.dump());
}

}  // namespace

int RunStoryTasks(const std::string& assets, const std::string& data, int budget) {
    const fs::path driver = fs::path(assets) / "Lua" / "StoryDriver.lua";
    std::string script;
    if (!engine::FileReader::ReadAll(driver.string(), script)) {
        std::cerr << "tessily_story: cannot read " << driver.string() << "\n";
        return 1;
    }
    // The world's audio manager reads its mixer from the content's resources.
    engine::Resources::SetRoot((fs::path(assets) / "Resources").string());
    // The player's files (the task archive, the stored language) live in the
    // run's data folder, which the file roots then hold.
    engine::Application::SetPersistentDataPath(data);
    FileManager::dataDir(data);
    AccountManager::InitAccount("player");
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    config::FlatbufferObjManager& tables = config::FlatbufferObjManager::Instance();
    tables.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    if (std::string error; !BuildStoryLanguages(error)) {
        std::cerr << "tessily_story: " << error << "\n";
        return 1;
    }

    auto manager = Global::Singleton::GetInstance<story::TaskManager>();
    manager->RefreshMainTaskPath();
    std::cerr << "tessily_story: task archive " << manager->MainTaskPath() << "\n";
    // Needs the path refreshed above, and runs before the script can store an archive of its own.
    RemoveKilledSaves(manager->MainTaskPath());

    Lua::Env lua;
    story::StoryWorldEntry::InstallBindings(lua);
    InstallTableManagerBindings(lua);
    // The player's character data the avatar side of the scripts writes.
    InstallArchiveBindings(lua);
    StoryTaskCutscenes cutscenes(assets);
    cutscenes.Install(lua);
    StoryTaskNpcs npcs(tables, assets, data);
    // Checked before anything uses the world: WorldHost() is dereferenced below and is null when
    // the world did not load.
    if (!npcs.error().empty()) {
        std::cerr << "tessily_story: " << npcs.error() << "\n";
        return 1;
    }
    npcs.Install(lua);
    cutscenes.OnFrame([&npcs](float dt) { npcs.Step(dt); });
    // The world's furniture as the player sees it: the camera brought to a
    // task's furniture, the blink, the choice and what the cut-scenes built.
    StoryTaskFurniture furniture(*npcs.WorldHost(), [&npcs](float dt) { npcs.Step(dt); });
    furniture.Install(lua);
    npcs.OnFrame([&furniture] { furniture.Step(); });
    // Sticky result: one refused or failed store makes the run return 1, even if later stores
    // succeed.
    bool stored = true;
    Lua::Class<StoryTasks>(lua, "StoryTasks")
        .Static("Step", [](std::string step, int32_t task, std::vector<int32_t> fresh) { Step(step, task, fresh); })
        // Only the open archive's own path is written, and only with bytes the archive layer reads back.
        .Static("Store",
                [manager, &stored](std::string path, std::vector<uint8_t> bytes) {
                    // The bytes are tried on a throwaway table first, so a bad archive leaves the
                    // file on disk as it was. The test for an empty path keeps it from matching a
                    // manager that has no path either.
                    storage::PlayerArchiveTable check(true);
                    if (path.empty() || path != manager->GetPath() || !check.TryUpdateArchive(bytes)) {
                        std::cerr << "tessily_story: refused to store an archive at \"" << path << "\"\n";
                        stored = false;
                        return false;
                    }
                    fs::create_directories(fs::path(path).parent_path());
                    std::string error;
                    bool ok = engine::AtomicFileWriter::WriteFile(
                        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error);
                    if (!ok) std::cerr << "tessily_story: " << error << "\n";
                    stored = stored && ok;
                    return ok;
                })
        .Static("WaitUntil", [](std::function<bool()> ready) {
            // Gives up after 10000 rounds of posted work; ready() is asked once more below, so the
            // script learns whether the wait succeeded.
            for (int frame = 0; frame < 10000 && !ready(); ++frame) Framework::Tasks::MainThreadContext::Instance().RunPosted();
            return ready();
        });
    // A budget of 0 or less leaves the global unset, which the script sees as nil.
    if (budget > 0) lua.Global().Set("StoryTaskBudget", budget);
    try {
        lua.DoString(script, "StoryDriver.lua");
    } catch (const std::exception& e) {
        std::cerr << "tessily_story: StoryDriver.lua: " << e.what() << "\n";
        return 1;
    }
    // Read before the teardown below removes the manager instance.
    bool ok = manager->IsInitialized() && stored;
    storage::PlayerArchive::Dispose();
    Global::Singleton::RemoveInstance<story::TaskManager>();
    return ok ? 0 : 1;
}
