/*
 * Declares the types that fill placeholder nodes with template instances, in two separate flows.
 * In the first, ZBUICustomComponent::Combine returns records of what is still to load, the caller
 * starts each record's resLoader, the finished instance lands in the root's cache, and a further
 * Combine puts it under its placeholder. In the second, ZBUIDisplayPlaceholder owns its loaders
 * and tracks their progress in LoadState. Engine objects are held through ObjectRef and records
 * through shared_ptr, so a record can outlive the objects it refers to.
 */
#pragma once
// Composite components: templates whose layout holds placeholders where
// instances of other components' templates go. The native side keeps the
// bookkeeping Lua drives: which sub-component templates are needed and how
// many, loaders that park instances in the root component's cache, a combine
// pass that places cached instances (recursively) and reports what is still
// to load, and recovery lists. A display placeholder is the self-driving
// variant: it loads a fixed list of templates when first shown.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/vector.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/framework/ui_hooks.h"

namespace engine {
class GameObject;
}
class ZBUIViewBase;
class ZBUICustomComponent;

// comResPath keys the instance caches and the records; comGUID is the id that placeholder counts
// are asked for.
struct ZBUIComponentPath {
    std::string comGUID;
    std::string comVarGUID;
    std::string comResPath;
};

class ZBUIComponentPlaceholder : public engine::Component {
public:
    std::string nodeName;
    ZBUIComponentPath comPath;
    std::unique_ptr<engine::Component> CloneComponent() const override;
};

// The authoring record of a placeholder.
struct ZBUIComponentPlaceholderInfo {
    std::string nodeName;
    ZBUIComponentPath comPath;
};

struct SubComponentInfo {
    ZBUIComponentPath comPath;
    int32_t count = 0;
};

// Create it with make_shared: shared_from_this throws on an object that no shared_ptr owns.
class ZBUIComponentPathLoader : public std::enable_shared_from_this<ZBUIComponentPathLoader> {
public:
    ZBUIComponentPathLoader(ZBUICustomComponent* root, ZBUIComponentPath path);
    using Done = std::function<void(engine::GameObject*)>;
    ui::LoadRequestPtr LoadAsync(Done callback);
    ui::LoadRequestPtr LoadSync(Done callback);
    // A load started after Dispose still hands its instance to the callback.
    void Dispose();
    const ZBUIComponentPath& comPath() const { return _comPath; }

private:
    ui::PrefabDone Completion(Done callback);
    bool _isDestroyed = false;
    // A reference rather than a raw pointer, because the root may be destroyed while an
    // asynchronous load is pending.
    engine::ObjectRef<ZBUICustomComponent> _rootCom;
    ZBUIComponentPath _comPath;
};

struct ZBUIComponentPathLoaderInfo {
    Lua::LuaTable comLuaClass;
    std::shared_ptr<ZBUIComponentPathLoader> resLoader;
    // Empty in a record that asks for a load; in an instance recovery list it names the objects
    // that can be reused.
    std::vector<engine::ObjectRef<engine::GameObject>> comGO;
    int32_t count = 0;
};
using LoaderInfoList = std::vector<std::shared_ptr<ZBUIComponentPathLoaderInfo>>;

class ZBUICustomComponent : public engine::Component {
public:
    std::string comGUID, comModuleName, comName;
    Lua::LuaTable bindedLuaCom;
    std::vector<engine::ObjectRef<ZBUIComponentPlaceholder>> comPlaceholderList;
    std::vector<std::shared_ptr<SubComponentInfo>> allSubComInfoList;

    void Init(const Lua::LuaTable& luaObject);
    void BindSubComs(const Lua::LuaTable& luaObject);
    // An empty nodeName matches any node, so the result is then the count for comID alone.
    int32_t GetPlaceholderCountByName(const std::string& comID, const std::string& nodeName) const;
    // Adding a path that is already known updates its entry in allSubComInfoList instead of
    // appending a second one.
    void AddComponentPath(const ZBUIComponentPath& path, int32_t count);
    std::shared_ptr<SubComponentInfo> GetSubComponentInfo(const std::string& comID, const std::string& resPath) const;
    void AddLoaderCache(const std::string& resPath, engine::GameObject* instance);
    Lua::LuaTable GetLuaClass() const;
    LoaderInfoList RequestRecovery();
    LoaderInfoList RequestInstanceRecovery(engine::GameObject* instance);
    // A path is reported once, so a second call can return an empty list while loads are still
    // outstanding. Keep the returned loaders; asking again does not bring them back.
    LoaderInfoList Combine();

    size_t cachedCount(const std::string& resPath) const;
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The map finds a record by path, the list is the form handed to callers. Both hold the same
    // shared records and have to change together.
    struct Records {
        std::map<std::string, std::shared_ptr<ZBUIComponentPathLoaderInfo>> byPath;
        LoaderInfoList list;
    };
    std::shared_ptr<ZBUIComponentPathLoaderInfo> AddRecord(Records& r, const ZBUIComponentPath& path, int32_t count);
    void RemoveRecord(Records& r, const std::string& path, int32_t count);
    void CombineInto(ZBUICustomComponent* current, Records& result);
    Records FullRecovery();
    void ClearCache();

    engine::ObjectRef<ZBUIViewBase> _baseUIComs;
    // Instances waiting for a placeholder, several per path if need be. Iterators of
    // tsl::ordered_map give const access to the mapped value; changing the vector through one
    // takes value().
    tsl::ordered_map<std::string, std::vector<engine::ObjectRef<engine::GameObject>>> _loadCachePool;
    std::map<std::string, bool> _toLoadInfoMap;
};

// --- display placeholders ---

struct ZBUIDisplayInfo {
    std::string nodeName;
    std::string resGUID;
    std::string resPath;
    bool isActive = false;
    engine::Vector3 position{};
    engine::Quaternion rotation{};
    engine::Vector3 scale{1, 1, 1};
    static void SetDisplayInfo(engine::GameObject* go, const ZBUIDisplayInfo& info);
};

class ZBUIDisplayPlaceholder;

class ZBUIDisplayInfoLoader {
public:
    // Stores its arguments and nothing more; the request is made by Start.
    ZBUIDisplayInfoLoader(ZBUIDisplayPlaceholder* root, ZBUIDisplayInfo info) : _root(root), _displayInfo(std::move(info)) {}
    void Start();
    void Dispose();

private:
    engine::ObjectRef<ZBUIDisplayPlaceholder> _root;
    ZBUIDisplayInfo _displayInfo;
    ui::LoadRequestPtr _loadRequest;
    bool _disposed = false;
};

class ZBUIDisplayPlaceholder : public engine::Component {
public:
    // Runs from None through Loading to Loaded. After Hide and Unload a later Show does not load
    // again.
    enum class LoadState : int32_t { None = 0, Loading = 1, Loaded = 2 };

    std::vector<ZBUIDisplayInfo> displayInfoList;
    // When true, the first frame after creation shows the placeholder and starts its loads without
    // a call to Show.
    bool autoLoad = true;

    void Show();
    void Hide();
    bool IsVisible() const { return _isVisible; }
    void Load();
    void Combine();
    void Unload();
    void AddLoaderCache(const std::string& resGUID, engine::GameObject* instance);
    LoadState loadState() const { return _loadState; }
    // A loader's report of its instance.
    void OnLoaded(engine::GameObject* instance);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    tsl::ordered_map<std::string, std::vector<engine::ObjectRef<engine::GameObject>>> _loadCachePool;
    std::vector<engine::ObjectRef<engine::GameObject>> _loadedGOList;
    std::vector<std::shared_ptr<ZBUIDisplayInfoLoader>> _loadRequestList;
    bool _isVisible = false;
    LoadState _loadState = LoadState::None;
};
