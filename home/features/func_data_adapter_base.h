#pragma once
// The feature adapters of the four function types: each routes its streamed
// objects, taps and frames to one building manager per kind.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "home/features/base_func_build_manager.h"
#include "home/world_data/func_data_adapter_manager.h"

namespace home {

class FieldManager;

class FuncDataAdapterBase : public IFuncDataAdapter {
public:
    FuncDataAdapterBase() { managers.reserve(4); }
    FuncFilterType FuncFilterMask() const override { return FuncFilterType::None; }
    void OnActivated(InstanceObject& object) override;
    void OnUnactivated(InstanceObject& object) override;
    void Update() override;
    void Destroy() override;
    void OnClick(InstanceObject& object) override;
    bool OnCustomClick(float3) override { return false; }
    void OnEnterRoom(int32_t) override {}
    void OnExitRoom(int32_t) override {}
    IBaseFuncBuildManager* GetManager(int32_t kind) const;
    bool Destroyed() const { return _destroyed; }

protected:
    // Called once by each adapter's constructor.
    virtual void InitManagers() = 0;
    void Add(int32_t kind, std::unique_ptr<IBaseFuncBuildManager> manager) {
        managers.emplace_back(kind, std::move(manager));
    }
    IBaseFuncBuildManager* ManagerOf(const InstanceObject& object) const;

    // In the order InitManagers adds them.
    std::vector<std::pair<int32_t, std::unique_ptr<IBaseFuncBuildManager>>> managers;
    bool _destroyed = false;
};

class HousesManagerFuncDataAdapter final : public FuncDataAdapterBase {
public:
    HousesManagerFuncDataAdapter() { InitManagers(); }
    int32_t FuncType() const override { return FuncBuildType::Houses; }

protected:
    void InitManagers() override;
};

class SpecialManagerFuncDataAdapter final : public FuncDataAdapterBase {
public:
    SpecialManagerFuncDataAdapter() { InitManagers(); }
    int32_t FuncType() const override { return FuncBuildType::Special; }

protected:
    void InitManagers() override;
};

class ProductionManagerFuncDataAdapter final : public FuncDataAdapterBase {
public:
    ProductionManagerFuncDataAdapter() { InitManagers(); }
    int32_t FuncType() const override { return FuncBuildType::Production; }
    home::FieldManager* FieldManager() const;

protected:
    void InitManagers() override;
};

class ExtendManagerFuncDataAdapter final : public FuncDataAdapterBase {
public:
    ExtendManagerFuncDataAdapter() { InitManagers(); }
    int32_t FuncType() const override { return FuncBuildType::Extend; }
    FuncFilterType FuncFilterMask() const override {
        return static_cast<FuncFilterType>(static_cast<uint32_t>(FuncFilterType::SupportCustomClick) |
                                           static_cast<uint32_t>(FuncFilterType::SupportEnterRoom) |
                                           static_cast<uint32_t>(FuncFilterType::SupportExitRoom));
    }
    // Board-game items on the "SubWorld" layer: a 3D hit wins over a 2D one;
    // a hit raises MPCustomClick and takes the tap.
    bool OnCustomClick(float3 screenPosition) override;
    static constexpr uint32_t kMPCustomClick = 30002;

protected:
    void InitManagers() override;
};

// The four adapters, for FuncDataAdapterManager::SetAdapterMaker.
std::vector<FuncDataAdapterPtr> MakeHomeFeatureAdapters();
// Installs that maker, so every server-backed world starts with the features.
void InstallHomeFeatureAdapters();
// True while that maker is the one installed.
bool HomeFeatureAdaptersInstalled();

}  // namespace home
