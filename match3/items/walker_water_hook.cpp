/*
 * Keeps one program-wide maker and calls it afresh for every hook requested.
 */
#include "match3/items/walker_water_hook.h"

#include <utility>

namespace Core {

namespace {
WalkerWaterHook::Maker& Installed() {
    // Built on first use and never destroyed, so calls during start-up or exit still find it.
    static auto* maker = new WalkerWaterHook::Maker();
    return *maker;
}
}  // namespace

void WalkerWaterHook::SetMaker(Maker maker) { Installed() = std::move(maker); }

// The test comes first because calling an empty std::function throws.
std::unique_ptr<IWalkerWaterHook> WalkerWaterHook::Make() { return Installed() ? Installed()() : nullptr; }

}  // namespace Core
