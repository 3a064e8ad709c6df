#include "runtime/platform/ab_test_logic.h"

#include <mutex>

#include "runtime/core/singleton.h"

namespace Core {

namespace {
std::mutex g_abTestLogicMutex;
std::function<std::shared_ptr<IAbTestLogic>()> g_resolver;
std::weak_ptr<AbTestLogic> g_instance;
// Counts the resolvers installed: an object found through an earlier one is stale.
uint64_t g_resolverGeneration = 0;
}  // namespace

AbTestLogic* AbTestLogic::GetInstance() {
    std::shared_ptr<AbTestLogic> s = g_instance.lock();
    if (!s) {
        s = Global::Singleton::GetInstance<AbTestLogic>();
        g_instance = s;
    }
    return s.get();
}

void AbTestLogic::SetLuaResolver(std::function<std::shared_ptr<IAbTestLogic>()> resolver) {
    std::lock_guard lock(g_abTestLogicMutex);
    g_resolver = std::move(resolver);
    ++g_resolverGeneration;
}

bool AbTestLogic::HasLuaResolver() {
    std::lock_guard lock(g_abTestLogicMutex);
    return static_cast<bool>(g_resolver);
}

void AbTestLogic::OnDestroy() {
    if (g_instance.lock().get() == this) g_instance.reset();
    _abTestLogic.reset();
}

IAbTestLogic* AbTestLogic::Lua() {
    std::function<std::shared_ptr<IAbTestLogic>()> resolver;
    uint64_t generation = 0;
    {
        std::lock_guard lock(g_abTestLogicMutex);
        generation = g_resolverGeneration;
        if (!_abTestLogic || generation != _resolverGeneration) resolver = g_resolver;
    }
    // Kept once found, until another resolver is installed.
    if (generation != _resolverGeneration) {
        _abTestLogic.reset();
        _resolverGeneration = generation;
    }
    if (!_abTestLogic && resolver) _abTestLogic = resolver();
    return _abTestLogic.get();
}

#define FORWARD0(Name)                          \
    OptText AbTestLogic::Name() {               \
        IAbTestLogic* l = Lua();                \
        return l ? l->Name() : std::nullopt;    \
    }
FORWARD0(GetLevelDataType)
FORWARD0(GetLevelDataGroupPrefix)
FORWARD0(GetGuideConfigName)
FORWARD0(GetElementDataType)
FORWARD0(GetBranchRoomUnlockDataType)
FORWARD0(GetBranchRoomDataType)
FORWARD0(GetBranchRoomDataV31Type)
FORWARD0(GetHiddenBoardFunctionDataType)
FORWARD0(GetShopDataType)
FORWARD0(GetShareDataType)
#undef FORWARD0

OptText AbTestLogic::GetTestDataTypeByTestName(const std::string& testName) {
    IAbTestLogic* l = Lua();
    return l ? l->GetTestDataTypeByTestName(testName) : std::nullopt;
}

OptText AbTestLogic::GetTestContentGroupPrefix(int content) {
    IAbTestLogic* l = Lua();
    return l ? l->GetTestContentGroupPrefix(content) : std::nullopt;
}

OptText AbTestLogic::GetTestContentDataType(int content) {
    IAbTestLogic* l = Lua();
    return l ? l->GetTestContentDataType(content) : std::nullopt;
}

OptText AbTestLogic::GetGuideDataType(bool& useLevelGuide) {
    useLevelGuide = false;
    IAbTestLogic* l = Lua();
    return l ? l->GetGuideDataType(useLevelGuide) : std::nullopt;
}

}  // namespace Core
