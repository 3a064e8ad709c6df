/*
 * Callers get the shared ICDNFilter from CDNFilter, give it the addresses through Init, read the
 * current one and run Filter to move on to the next.
 */
#pragma once
// A replaceable chooser of the current content-delivery address.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/core/enumerator.h"

class ICDNFilter {
public:
    virtual ~ICDNFilter() = default;
    virtual void Init(const std::vector<std::string>& cdns) = 0;
    virtual std::string GetCurrentCDN() = 0;
    virtual Framework::Tasks::Routine Filter() = 0;
    virtual void ResetFilter() = 0;
};

class DefaultCDNFilter : public ICDNFilter {
public:
    void Init(const std::vector<std::string>& cdns) override;
    std::string GetCurrentCDN() override;
    // One step: the next address, back to the first after the last.
    Framework::Tasks::Routine Filter() override;
    void ResetFilter() override { _currCDNIdx = 0; }
    // Leaves the index as it is: GetCurrentCDN checks for an empty list first, and the next Init
    // brings the index back into range.
    virtual void Dispose() { _cdns.clear(); }

    int currCDNIdx() const { return _currCDNIdx; }
    void Advance();

private:
    std::vector<std::string> _cdns;
    int _currCDNIdx = 0;
};

class CDNFilter {
public:
    static CDNFilter& Instance();
    std::shared_ptr<ICDNFilter> GetFilter();

private:
    CDNFilter() = default;
    std::mutex _lock;
    std::shared_ptr<ICDNFilter> _filter;
};
