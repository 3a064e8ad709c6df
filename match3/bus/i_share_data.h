#pragma once
// A payload too large or too variable for a message record: registered on a
// channel under an instance id that the record carries, looked up by the
// consuming side and released on the producing side once it asks. Held by
// shared reference: a consumer may keep the object after asking for release.

#include <cstdint>

namespace Core {

class IShareData {
public:
    virtual ~IShareData() = default;
    virtual void SetInstanceId(uint32_t instanceId) = 0;
    virtual uint32_t GetInstanceId() const = 0;
    // The channel lets go of the object.
    virtual void Release() = 0;
};

// The common base of the share-data classes: the id, and nothing to do on release.
class ShareDataBase : public IShareData {
public:
    void SetInstanceId(uint32_t instanceId) override { _instanceId = instanceId; }
    uint32_t GetInstanceId() const override { return _instanceId; }
    void Release() override {}

protected:
    uint32_t _instanceId = 0;
};

}  // namespace Core
