#pragma once
// The resource bundles of the developer tools under the streaming assets
// ("gm", "qa", "reporter"): opened at most once, never closed, each checked
// once against the application version. A bundle B holds the text asset
// "<B>hashkey", the upper-case MD5 of B followed by the application
// version's middle part (1.23.4 gives 23); a missing or stale mark only warns.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/task.h"

namespace engine {
class GameObject;
}

// An opened resource bundle (an engine asset bundle).
class IResBundle {
public:
    virtual ~IResBundle() = default;
    virtual std::optional<std::vector<uint8_t>> LoadTextAsset(const std::string& name) = 0;
    // The object template of that name, owned by the bundle; null when missing.
    virtual engine::GameObject* LoadObjectTemplate(const std::string& name) = 0;
};

// Opens resource bundles; the asset subsystem installs the engine's. Without
// one no bundle opens.
class IResBundleOpener {
public:
    virtual ~IResBundleOpener() = default;
    virtual std::shared_ptr<IResBundle> LoadFromMemory(const std::vector<uint8_t>& bytes) = 0;
    virtual std::shared_ptr<IResBundle> LoadFromFile(const std::string& path) = 0;
};

// The engine's asset bundles as resource bundles: text assets and object
// templates by their names in the bundle's list.
class EngineResBundleOpener final : public IResBundleOpener {
public:
    std::shared_ptr<IResBundle> LoadFromMemory(const std::vector<uint8_t>& bytes) override;
    std::shared_ptr<IResBundle> LoadFromFile(const std::string& path) override;
};

class BundleResManager {
public:
    using Bytes = std::vector<uint8_t>;
    static BundleResManager* Instance();
    // The engine's streaming-assets folder + "/res_bundle".
    static std::string resBundleFolderPath();

    std::map<std::string, std::shared_ptr<IResBundle>> resBundles;
    std::vector<std::string> passBundle;

    // Opens "gm" and then "reporter" from the streaming bytes, when not open yet.
    Framework::Tasks::Task<void> PreloadResBundle();
    std::optional<Bytes> LoadBytesFromResBundle(const std::string& name, const std::string& bundleName);
    engine::GameObject* LoadFromResBundle(const std::string& name, const std::string& bundleName);
    // Always true; checks the bundle's mark once.
    bool CheckBundlePass(const std::string& bundleName, const std::string& name);
    bool CheckBundleMark(const std::string& bundleName);
    // The mark a bundle should hold for an application version; nothing when
    // the version has no middle part.
    static std::optional<std::string> ExpectedMark(const std::string& bundleName, const std::string& version);

    static void SetOpener(std::shared_ptr<IResBundleOpener> opener);
    // The application version of the downloaded configuration (the engine's
    // version until the start-up code installs it).
    static void SetAppVersionProvider(std::function<std::string()> provider);
    static void ResetForTests();

private:
    std::shared_ptr<IResBundle> Open(const std::string& bundleName, bool testExists);
};
