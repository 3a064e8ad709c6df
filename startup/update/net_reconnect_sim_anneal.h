#pragma once
// The growing wait before a failed download is tried again: 6, 12, 12, ...
// seconds after a reset; data flowing again resets it.

#include <array>

#include "runtime/core/enumerator.h"

class NetReconnectSimAnneal {
public:
    virtual ~NetReconnectSimAnneal() = default;
    // Advances the step (up to the last) and returns its seconds.
    float CoolDown();
    // Waits CoolDown() seconds of real time once, then ends.
    Framework::Tasks::Routine WaitReconnect();
    void Reset() { _currTempIdx = 0; }
    virtual void Dispose() {}

    int currTempIdx() const { return _currTempIdx; }

private:
    std::array<float, 3> _cCoolDownDuration{3.f, 6.f, 12.f};
    int _currTempIdx = 0;
};
