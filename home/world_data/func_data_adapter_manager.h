#pragma once
// Routes the home world's functional objects to one feature adapter per
// function main type: stream in and out, clicks, free clicks, room switches
// and the per-frame update. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "home/world_data/math_types.h"
#include "home/world_data/utility.h"

namespace home {

class InstanceObject;

enum class FuncFilterType : uint32_t {
    None = 0,
    SupportCustomClick = 1,
    SupportEnterRoom = 16,
    SupportExitRoom = 256,
    All = 286331153,
};
constexpr bool HasFilter(FuncFilterType mask, FuncFilterType bit) {
    return (static_cast<uint32_t>(mask) & static_cast<uint32_t>(bit)) != 0;
}

class IFuncDataAdapter {
public:
    virtual ~IFuncDataAdapter() = default;
    virtual int32_t FuncType() const = 0;
    virtual FuncFilterType FuncFilterMask() const = 0;
    // The streamed object of a record whose function type is this adapter's.
    virtual void OnActivated(InstanceObject& object) = 0;
    virtual void OnUnactivated(InstanceObject& object) = 0;
    virtual void Update() = 0;
    virtual void Destroy() = 0;
    virtual void OnClick(InstanceObject& object) = 0;
    // True when the adapter took the click.
    virtual bool OnCustomClick(float3 position) = 0;
    virtual void OnEnterRoom(int32_t roomId) = 0;
    virtual void OnExitRoom(int32_t roomId) = 0;
};

using FuncDataAdapterPtr = std::shared_ptr<IFuncDataAdapter>;

class FuncDataAdapterManager {
public:
    // The adapters Init registers (the features install their makers).
    using AdapterMaker = std::function<std::vector<FuncDataAdapterPtr>()>;
    static void SetAdapterMaker(AdapterMaker maker);
    static const AdapterMaker& GetAdapterMaker();

    void Init();
    void RegisterFuncDataAdapter(FuncDataAdapterPtr adapter);
    void UnregisterFuncDataAdapter(const FuncDataAdapterPtr& adapter);
    IFuncDataAdapter* GetFuncDataAdapter(int32_t funcType) const;

    void OnActivated(InstanceObject& object);
    void OnUnactivated(InstanceObject& object);
    void OnClick(InstanceObject& object);
    bool OnCustomClick(float3 position);
    void OnEnterRoom(int32_t roomId);
    void OnExitRoom(int32_t roomId);
    void Update();
    void Dispose();

    // The function main type of an object's record.
    static int32_t FuncTypeOf(const InstanceObjData& object);

private:
    IFuncDataAdapter* AdapterOf(const InstanceObject& object) const;
    void Unlist(const FuncDataAdapterPtr& adapter);

    std::vector<std::pair<int32_t, FuncDataAdapterPtr>> _funcDataAdapters;  // in registration order
    std::vector<FuncDataAdapterPtr> _enterRoomAdapters;
    std::vector<FuncDataAdapterPtr> _exitRoomAdapters;
    std::vector<FuncDataAdapterPtr> _customClickAdapters;
};

}  // namespace home
