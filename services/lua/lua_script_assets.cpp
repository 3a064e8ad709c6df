/*
 * Turns a Lua module name into a normalized entry key, searches the boot bundle and then the added
 * bundles for it, checks the stored bytes against a digest when the bundle has one, and deciphers
 * them. PutScript and LoadLuaScriptFile build keys with the same function, so spellings that
 * normalize alike reach the same entry. Text assets come from a separately installed loader, and
 * streaming files from the data folder or the application package.
 */
#include "services/lua/lua_script_assets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "engine/application.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/engine_main_activity.h"
#include "runtime/platform/md5.h"
#include "services/files/qm_aes.h"
#include "services/lua/lua_manager.h"

namespace {
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void MemoryScriptBundle::PutScript(const std::string& moduleName, const std::string& source) {
    Put(ScriptBundleAssets::LuaPath(moduleName), FileUtil::qmAes().encrypt(source));
}

std::optional<LuaBytes> MemoryScriptBundle::Entry(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

// Nothing here means that GetLuaFileData skips the comparison and goes straight to deciphering.
std::optional<std::string> MemoryScriptBundle::EntryDigest(const std::string& name) {
    auto it = digests_.find(name);
    if (it == digests_.end()) return std::nullopt;
    return it->second;
}

std::string ScriptBundleAssets::LuaPath(std::string fileName) {
    if (EndsWith(fileName, ".lua.txt"))
        fileName.resize(fileName.size() - 8);
    else if (EndsWith(fileName, ".lua"))
        fileName.resize(fileName.size() - 4);
    // The suffix has to be gone before this, or ".lua" would turn into "/lua".
    // "Game.UI.Main.lua.txt" loses 8 characters and ends up as "game/ui/main".
    std::replace(fileName.begin(), fileName.end(), '.', '/');
    std::transform(fileName.begin(), fileName.end(), fileName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return fileName;
}

std::optional<LuaBytes> ScriptBundleAssets::GetLuaFileData(const std::string& key) {
    std::optional<LuaBytes> stored;
    IScriptBundle* from = nullptr;
    // Remembers the bundle that supplied the bytes, because the digest must be asked of that same
    // bundle; another one may hold the key with different content. Null bundles are passed over.
    auto look = [&](const std::shared_ptr<IScriptBundle>& b) {
        if (b && (stored = b->Entry(key))) from = b.get();
    };
    look(boot_);
    for (size_t i = 0; !stored && i < bundles_.size(); ++i) look(bundles_[i]);
    if (!stored) return std::nullopt;
    // The cipher's format carries no check of its own: the list's digest is it.
    if (std::optional<std::string> digest = from->EntryDigest(key)) {
        std::string actual = Core::MD5::FromBytes(std::as_bytes(std::span<const uint8_t>(*stored)));
        // The four-iterator form also compares lengths, so a truncated digest fails instead of
        // matching as a prefix.
        if (!std::equal(actual.begin(), actual.end(), digest->begin(), digest->end(),
                        [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) ==
                                                    std::toupper(static_cast<unsigned char>(b)); }))
            throw CipherError("script entry " + key + " does not match its digest");
    }
    auto plain = FileUtil::DecryptToBytes(stored);
    if (plain && plain->empty()) ZBDebug::LogWarning("file: [" + key + "], 空文件");
    return plain;
}

std::optional<LuaBytes> ScriptBundleAssets::LoadLuaScriptFile(const std::string& fileName) {
    std::string key = LuaPath(fileName);
    LuaManager::LogFunc([&] { return "ResourceMgr.LoadLuaScriptFile fileName: " + fileName + ", luaSpaceName: " + key; });
    return GetLuaFileData(key);
}

bool ScriptBundleAssets::IsAssetAvailable(const std::string& assetPath) {
    return text_ && text_->IsDownloaded(assetPath);
}

std::optional<LuaBytes> ScriptBundleAssets::LoadTextAssetsSync(const std::string& assetPath) {
    if (!text_) return std::nullopt;
    return text_->LoadTextAssetsSync(assetPath);
}

Framework::Tasks::Task<std::optional<LuaBytes>> ScriptBundleAssets::LoadStreamingBytesSync(const std::string& assetName,
                                                                                          const std::string& subDir) {
    namespace fs = std::filesystem;
    std::optional<LuaBytes> out;
    fs::path local = fs::path(engine::Application::persistentDataPath()) / "Bundles" / assetName;
    std::error_code ec;
    // With the error code, a failed lookup counts as no file and leads to the packaged asset
    // instead of throwing. A file that exists but cannot be opened leaves the result empty.
    if (fs::is_regular_file(local, ec)) {
        std::ifstream in(local, std::ios::binary);
        if (in) out = LuaBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        out = Core::EngineMainActivity::Instance()->getAssetData(subDir + "/" + assetName);
    }
    // The reading is already done at this point, so the caller receives a completed task.
    return Framework::Tasks::Task<std::optional<LuaBytes>>::FromResult(std::move(out));
}
