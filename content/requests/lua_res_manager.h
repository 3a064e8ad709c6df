#pragma once
// The merged script files: the boot script container, opened before the Lua
// host starts, and in debug runs the main script container; entries are
// looked up by their module key and deciphered by the file cipher.
//
// Scripts are code: the application folder's copies count only in debug
// runs, and a downloaded container opens only when its bytes match the MD5
// the package lists for it. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/formats/binary_bundle.h"
#include "runtime/core/singleton_class.h"
#include "runtime/core/task.h"
#include "services/lua/lua_script_assets.h"

namespace AssetBundleMgr {

// One binary bundle container as a script bundle of the Lua host.
class BinaryScriptBundle final : public IScriptBundle {
public:
    explicit BinaryScriptBundle(std::shared_ptr<BinaryBundle> bundle) : bundle_(std::move(bundle)) {}
    std::optional<LuaBytes> Entry(const std::string& name) override;
    const std::shared_ptr<BinaryBundle>& bundle() const { return bundle_; }

private:
    std::shared_ptr<BinaryBundle> bundle_;
};

class LuaResManager final : public Global::SingletonClass<LuaResManager> {
public:
    static constexpr const char* MergeFileName = "LuaBundle_BundleText_Merge.bytes";
    static constexpr const char* BootingUpMergeFileName = "LuaBootingUpBundle_BundleText_Merge.bytes";
    using Callback = std::function<void()>;

    std::vector<std::string> mergeFileList{"LuaBundle_Activity_BundleText_Merge.bytes",
                                           "LuaBundle_System_BundleText_Merge.bytes",
                                           "LuaBundle_Config_BundleText_Merge.bytes"};

    Framework::Tasks::Task<bool> LoadBootingUpLua(Callback callback = nullptr);
    Framework::Tasks::Task<bool> LoadLua(Callback callback = nullptr);
    Framework::Tasks::Task<bool> LoadNativeBinaryMergeFileList(const std::vector<std::string>& names, Callback callback);
    // The deciphered script of an entry key, or nothing.
    std::optional<LuaBytes> GetLuaFileData(const std::string& name);
    bool LuaBootingUpMode() const { return _bootingUpBinaryBundle != nullptr; }
    bool HasMainBundles() const { return _binaryBundleList.has_value() && !_binaryBundleList->empty(); }
    void ReleaseUnusedBinaryBundle();
    void ReleaseBinaryBundle();
    void ClearLuaData() { _luaData.clear(); }

    // The Lua host's script loader over this manager and the asset package.
    static std::shared_ptr<ILuaScriptAssets> ScriptAssets();
    // The asset package's editor simulation mode (never on in the game).
    static inline bool SimulationMode = false;

private:
    std::shared_ptr<BinaryBundle> LoadMergeFile(const std::vector<uint8_t>& bytes);
    std::shared_ptr<BinaryBundle> OpenStreaming(const std::string& fileName);
    void Rebuild();

    std::vector<std::pair<std::string, LuaBytes>> _luaData;
    bool _loadState = false;
    std::optional<std::vector<std::shared_ptr<BinaryBundle>>> _binaryBundleList;
    std::shared_ptr<BinaryBundle> _bootingUpBinaryBundle;
    ScriptBundleAssets _scripts;
};

class ProtoResManager final : public Global::SingletonClass<ProtoResManager> {
public:
    static constexpr const char* MergeFileName = "LuaBundle_ProtoBytes_BundleText_Merge.bytes";
    using Callback = std::function<void()>;

    Framework::Tasks::Task<bool> LoadBinaryProtoMergeFile(Callback callback = nullptr);
    std::optional<std::vector<uint8_t>> GetProtoFileData(const std::string& name);
    void ReleaseUnusedBinaryBundle() { _binaryBundle.reset(); }
    void ReleaseUnusedMainBinaryBundle() { _binaryBundle.reset(); }
    // Closes the container and forgets that it was read, so the next boot in
    // this process reads its own package's descriptors.
    void ReleaseBinaryBundle() {
        _binaryBundle.reset();
        _loadState = false;
    }
    bool HasBundle() const { return _binaryBundle != nullptr; }

private:
    bool _loadState = false;
    std::shared_ptr<BinaryBundle> _binaryBundle;
};

}  // namespace AssetBundleMgr
