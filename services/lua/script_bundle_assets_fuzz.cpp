// A script lookup over a merged script bundle as the boot stage makes it: a
// module name (the text up to the first NUL) and the entry's stored bytes
// (the rest). The first byte is a mode: bit 0 lists the entry's digest, bit
// 1 lists a wrong one. A name is refused, missing or found; a found entry
// with a wrong digest is refused before deciphering, and one with its own
// digest or none deciphers or fails as not whole blocks.
// Seeds reach: ScriptEntryAccepted

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "engine/log_console.h"
#include "runtime/platform/md5.h"
#include "services/files/qm_aes.h"
#include "services/lua/lua_manager.h"
#include "services/lua/lua_script_assets.h"

namespace {
volatile size_t g_accepted;

// Reached only by a safe module name whose entry verified and deciphered to a script.
[[gnu::noinline]] void ScriptEntryAccepted(const LuaBytes& script) { g_accepted = script.size(); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    FileCipherKey::Set("fuzzKey-16-bytes");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t cut = rest.find('\0');
    const std::string name = rest.substr(0, cut);
    const LuaBytes stored = cut == std::string::npos ? LuaBytes{} : LuaBytes(rest.begin() + cut + 1, rest.end());
    if (!LuaManager::IsSafeModuleName(name)) return 0;

    auto bundle = std::make_shared<MemoryScriptBundle>();
    std::optional<std::string> digest;
    if (mode & 1) digest = Core::MD5::FromBytes(std::as_bytes(std::span<const uint8_t>(stored)));
    if (mode & 2) digest = std::string(32, '0');
    bundle->Put(ScriptBundleAssets::LuaPath(name), stored, digest);
    ScriptBundleAssets assets;
    assets.AddBundle(bundle);
    const bool wrongDigest = (mode & 2) != 0 && *digest != Core::MD5::FromBytes(std::as_bytes(std::span<const uint8_t>(stored)));
    try {
        std::optional<LuaBytes> script = assets.LoadLuaScriptFile(name);
        if (!script || wrongDigest) std::abort();  // the entry is there under the name's key
        if (!script->empty()) ScriptEntryAccepted(*script);
    } catch (const CipherError&) {
        if (!wrongDigest && stored.size() % QMAes::BlockSize == 0) std::abort();
    }
    return 0;
}
