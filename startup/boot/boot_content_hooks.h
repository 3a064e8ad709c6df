#pragma once
// What start-up needs of the content side (the bundle loader, the script and
// descriptor containers, the module manager, the asset package). The content
// layer installs these; until it does, the loads report false and the rest
// does nothing, so start-up still runs to the Lua host.

#include <functional>
#include <string>

#include "runtime/core/task.h"

struct BootContentHooks {
    // LoadAssetMgr.Instance with CheckABMode.
    std::function<void()> startAssetLoader;
    // LuaResManager.LoadBootingUpLua / LoadLua, ProtoResManager.LoadBinaryProtoMergeFile.
    std::function<Framework::Tasks::Task<bool>()> loadBootingUpLua;
    std::function<Framework::Tasks::Task<bool>()> loadLua;
    std::function<Framework::Tasks::Task<bool>()> loadBinaryProtoMergeFile;
    // The asset package's simulation mode and whether it reports content as updatable.
    std::function<bool()> isSimulationMode;
    std::function<bool()> isContentUpdatable;
    // The content-module manager (AbDlcManager), requested by the version-update controller.
    std::function<void()> requestDlcManager;
    // The content-module manager's flags (AbDlcManager Pause, Resume,
    // Initialize, IsInitialized) and its table load (an error text, empty on success).
    std::function<void()> pauseDlc;
    std::function<void()> resumeDlc;
    std::function<void()> initializeDlc;
    std::function<bool()> isDlcInitialized;
    std::function<Framework::Tasks::Task<std::string>()> loadDlcInfo;
    // The folder of the code hot-patch files (AssetBundleUtility.HotPatchFilePath).
    std::function<std::string()> hotPatchFilePath;
    // The localised start-up text of an id (LanguageManager.getUpdateText).
    std::function<std::string(int)> getUpdateText;
    // The interface text of an id (LanguageManager.getUIText, its "{0}" left
    // to the caller), the store's name (GetChannelStoreName) and the player's
    // language number (the Language list's).
    std::function<std::string(int)> getUIText;
    std::function<std::string()> getChannelStoreName;
    std::function<int()> getLanguage;

    static void Install(BootContentHooks hooks);
    static BootContentHooks Current();
    static Framework::Tasks::Task<bool> Run(const std::function<Framework::Tasks::Task<bool>()>& load);
};
