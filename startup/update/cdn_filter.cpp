/*
 * Steps through a list of addresses with a wrapping index, behind one shared filter object that is
 * made on first request.
 */
#include "startup/update/cdn_filter.h"

void DefaultCDNFilter::Init(const std::vector<std::string>& cdns) {
    _cdns = cdns;
    // The position survives a new list where it still fits; an index left from a longer list would
    // read past the end.
    if (_currCDNIdx >= static_cast<int>(_cdns.size())) _currCDNIdx = 0;
}

std::string DefaultCDNFilter::GetCurrentCDN() {
    if (_cdns.empty()) return {};
    return _cdns[static_cast<size_t>(_currCDNIdx)];
}

void DefaultCDNFilter::Advance() {
    ++_currCDNIdx;
    if (_currCDNIdx >= static_cast<int>(_cdns.size())) _currCDNIdx = 0;
}

Framework::Tasks::Routine DefaultCDNFilter::Filter() {
    Advance();
    co_return;
}

CDNFilter& CDNFilter::Instance() {
    // A function-local static is created once under the runtime's own lock.
    static CDNFilter instance;
    return instance;
}

std::shared_ptr<ICDNFilter> CDNFilter::GetFilter() {
    std::lock_guard lock(_lock);
    if (!_filter) _filter = std::make_shared<DefaultCDNFilter>();
    return _filter;
}
