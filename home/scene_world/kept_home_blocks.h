#pragma once
// The sub-blocks a server-backed world saved that no server took (there is
// no login offline, or the scripts' data manager stands in for the server):
// kept in the player's data folder so that the next start reads the edited
// home, not the guide's. One JSON object in "home_saved_blocks.json",
// {"blocks": [{"tp", "id", "version", "data" (Base64)}]}, replaced whole
// through engine::AtomicFileWriter, so a kill at any moment leaves the old
// or the new file. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "services/lua/binding/lua_env.h"

namespace home {

class SceneWorld;

struct KeptHomeBlock {
    int32_t tp = 0;
    uint64_t id = 0;  // the persistent block id
    uint32_t version = 0;
    std::string bytes;
};

class KeptHomeBlocks {
public:
    static constexpr const char* kFileName = "home_saved_blocks.json";

    // The kept blocks of a data folder; a missing file gives none. A file
    // that is no saved-blocks file, or holds an entry that is no block filed
    // under its id, is moved aside to "<file>.damaged" with one warning
    // (engine::DamagedFile): the first gives none, the second its whole
    // entries, written whole again at the path.
    static std::vector<KeptHomeBlock> Read(const std::string& folder);
    // What the world holds for the server and has not sent: every loaded
    // sub-block waiting for its upload.
    static std::vector<KeptHomeBlock> Unsent(SceneWorld& world);
    // Whether a loaded sub-block is still being encoded for its upload (on the
    // block parser's worker): until its bytes are back, Unsent leaves it out
    // or gives its older copy, so a keeper frames until this is false.
    static bool Converting(SceneWorld& world);
    // Adds blocks to the folder's kept ones, a block's newer copy replacing
    // the older, and writes them whole; false, with the reason, when the
    // file cannot be written (the old one then stands).
    static bool Keep(const std::string& folder, const std::vector<KeptHomeBlock>& blocks, std::string& error);
    // Hands blocks to the scripts' data manager (the "NewHomeSystemDataManager"
    // table) as the server's copy: their versions and bytes. Throws what the
    // scripts throw.
    static void Restore(const std::vector<KeptHomeBlock>& blocks, const Lua::LuaTable& dataManager);
};

}  // namespace home
