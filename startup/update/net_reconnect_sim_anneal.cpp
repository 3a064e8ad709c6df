/*
 * Steps an index along a fixed table of durations and waits for the entry reached, staying on the
 * last.
 */
#include "startup/update/net_reconnect_sim_anneal.h"

float NetReconnectSimAnneal::CoolDown() {
    if (_currTempIdx + 1 != static_cast<int>(_cCoolDownDuration.size())) ++_currTempIdx;
    return _cCoolDownDuration[static_cast<size_t>(_currTempIdx)];
}

Framework::Tasks::Routine NetReconnectSimAnneal::WaitReconnect() {
    co_yield Framework::Tasks::WaitForSecondsRealtime{CoolDown()};
}
