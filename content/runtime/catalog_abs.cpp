/*
 * Flattens a catalog's entries into one bundle list or into text, both through the same filter on
 * first bundles.
 */
#include "content/runtime/catalog_abs.h"

#include <unordered_set>

namespace AssetBundleMgr {
namespace {

// Only the first name decides: after {b1, b2}, an entry {b1, b9} is skipped whole, b9 included.
// Entries without bundles are skipped too.
template <class Visit>
void ForEachDistinct(const std::vector<DLCAbData>& datas, Visit visit) {
    std::unordered_set<std::string> seen;
    for (const auto& d : datas)
        if (!d.abs.empty() && seen.insert(d.ab()).second) visit(d);
}

}  // namespace

DLCDependencies CatalogAbs::ToDependencies() const {
    DLCDependencies out;
    ForEachDistinct(datas, [&](const DLCAbData& d) { out.datas.insert(out.datas.end(), d.abs.begin(), d.abs.end()); });
    return out;
}

std::string CatalogAbs::ToDependencieString() const {
    std::string out;
    ForEachDistinct(datas, [&](const DLCAbData& d) {
        for (size_t i = 0; i < d.abs.size(); ++i) {
            if (i > 0) out += '\t';
            out += d.abs[i];
        }
        out += '\n';
    });
    return out;
}

}  // namespace AssetBundleMgr
