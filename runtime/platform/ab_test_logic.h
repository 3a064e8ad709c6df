#pragma once
// Answers the native code's A/B-test questions by asking the object the Lua
// scripts provide as the global "AbTestLogic". Every answer is null while the
// scripts have not provided it; the lookup is repeated until they have.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/core/singleton_instance_base.h"

namespace Core {

using OptText = std::optional<std::string>;

class IAbTestLogic {
public:
    virtual ~IAbTestLogic() = default;
    virtual OptText GetTestDataTypeByTestName(const std::string& testName) = 0;
    virtual OptText GetTestContentGroupPrefix(int content) = 0;
    virtual OptText GetTestContentDataType(int content) = 0;
    virtual OptText GetLevelDataType() = 0;
    virtual OptText GetLevelDataGroupPrefix() = 0;
    virtual OptText GetGuideDataType(bool& useLevelGuide) = 0;
    virtual OptText GetGuideConfigName() = 0;
    virtual OptText GetElementDataType() = 0;
    virtual OptText GetBranchRoomUnlockDataType() = 0;
    virtual OptText GetBranchRoomDataType() = 0;
    virtual OptText GetBranchRoomDataV31Type() = 0;
    virtual OptText GetHiddenBoardFunctionDataType() = 0;
    virtual OptText GetShopDataType() = 0;
    virtual OptText GetShareDataType() = 0;
};

class AbTestLogic : public Global::SingletonInstanceBase, public IAbTestLogic {
public:
    // The registry's instance, looked up once and kept.
    static AbTestLogic* GetInstance();
    // How the Lua host's global "AbTestLogic" is fetched as an IAbTestLogic
    // (null while there is no Lua environment or no such global). Installed
    // by the Lua host.
    static void SetLuaResolver(std::function<std::shared_ptr<IAbTestLogic>()> resolver);
    // Whether a resolver is installed.
    static bool HasLuaResolver();

    void Init() override {}
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized; }

    OptText GetTestDataTypeByTestName(const std::string& testName) override;
    OptText GetTestContentGroupPrefix(int content) override;
    OptText GetTestContentDataType(int content) override;
    OptText GetLevelDataType() override;
    OptText GetLevelDataGroupPrefix() override;
    // The flag is false before the question, so it stays false without Lua.
    OptText GetGuideDataType(bool& useLevelGuide) override;
    OptText GetGuideConfigName() override;
    OptText GetElementDataType() override;
    OptText GetBranchRoomUnlockDataType() override;
    OptText GetBranchRoomDataType() override;
    OptText GetBranchRoomDataV31Type() override;
    OptText GetHiddenBoardFunctionDataType() override;
    OptText GetShopDataType() override;
    OptText GetShareDataType() override;

private:
    IAbTestLogic* Lua();
    std::shared_ptr<IAbTestLogic> _abTestLogic;
    // The resolver _abTestLogic was found through.
    uint64_t _resolverGeneration = 0;
    bool _isInitialized = false;
};

}  // namespace Core
