/*
 * Turns an asset key into an asset path through a table read from a raw package file. Setup
 * fetches the file and hands its bytes to SetupFromBytes, which records the row number of each
 * key; GetPath finds the row by key and reads the path at that same row of the table. Lookups
 * answer only after the last row has been accepted, because _initialized is cleared at the start
 * of each set-up and set as its final step.
 */
#include "content/requests/asset_key_manager.h"

#include "engine/asset_package.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

std::shared_ptr<AssetKeyManager> AssetKeyManager::Instance() {
    return Global::Singleton::GetInstance<AssetKeyManager>();
}

void AssetKeyManager::OnDestroy() {
    if (_table) _table->Dispose();
    _table.reset();
    _initialized = false;
}

void AssetKeyManager::Setup() {
    // Cleared first, so a failed load leaves lookups empty even while an earlier table is still
    // held.
    _initialized = false;
    auto request = engine::AssetPackage::LoadRawFile(AssetKeyPath);
    if (!request) {
        Debug::LogError(std::string("Init AssetKeyManager ") + AssetKeyPath + " Failed:rawAssetRequest == null");
        return;
    }
    if (!request->succeeded()) {
        Debug::LogError(std::string("Init AssetKeyManager ") + AssetKeyPath + " Failed:" + engine::AssetRequest::ResultName(request->result()) +
                        "," + request->error());
        request->Release();
        return;
    }
    // The bytes come from the request, so its reference is given back only after the set-up has
    // read them.
    SetupFromBytes(request->bytes());
    request->Release();
}

void AssetKeyManager::SetupFromBytes(const std::vector<uint8_t>& bytes) {
    _initialized = false;
    _keyMapping.clear();
    if (_table) _table->Dispose();
    _table = std::make_unique<config::BlobTable<AssetKeyMapping>>();
    try {
        _table->Init(bytes, "AssetKeyMapping", nullptr, engine::Allocator::Persistent);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Init AssetKeyManager ") + AssetKeyPath + " Failed:" + e.what());
        _table.reset();
        return;
    }
    const auto* keys = _table->table->AssetKeys();
    const auto* paths = _table->table->AssetPaths();
    const uint32_t n = keys ? keys->size() : 0;
    // Key i belongs to path i, so unequal lengths would break the pairing. A missing vector counts
    // as length 0; if both are missing, the result is a valid empty table.
    if ((paths ? paths->size() : 0) != n) {
        Debug::LogError(std::string("Init AssetKeyManager ") + AssetKeyPath + " Failed:" + std::to_string(n) +
                        " keys but " + std::to_string(paths ? paths->size() : 0) + " paths");
        _table->Dispose();
        _table.reset();
        return;
    }
    _keyMapping.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const auto* key = keys->Get(i);
        const auto* path = paths->Get(i);
        // emplace refuses a key that is already present: for the rows a, b, a the third fails at i
        // = 2, and the whole table is dropped, not just that row.
        if (key == nullptr || path == nullptr ||
            !_keyMapping.emplace(key->str(), static_cast<int32_t>(i)).second) {
            Debug::LogError(std::string("Init AssetKeyManager ") + AssetKeyPath + " Failed:key " +
                            (key ? "\"" + key->str() + "\" occurs twice" : "missing") + " at " + std::to_string(i));
            _keyMapping.clear();
            _table->Dispose();
            _table.reset();
            return;
        }
    }
    _initialized = true;
}

std::string AssetKeyManager::GetPath(const std::string& key) const {
    if (!_initialized || !_table) return {};
    auto it = _keyMapping.find(key);
    if (it == _keyMapping.end()) return {};
    // Set-up rejected null paths, so the row found here can be read without a further test.
    return _table->table->AssetPaths()->Get(static_cast<uint32_t>(it->second))->str();
}

}  // namespace AssetBundleMgr
