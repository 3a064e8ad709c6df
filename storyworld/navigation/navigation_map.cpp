/*
 * Adds two things to the base navigation: an even-odd walkability test for a single main map, and
 * a graph of link points for travel between main maps. InitLinkPointMap builds the permanent nodes
 * and their links; FindRegionPath then queues a request, and TryNextFindRegionPath adds start and
 * end nodes and runs A*.
 */
#include "storyworld/navigation/navigation_map.h"

namespace storyworld {

using Core::home::HomeLinkPointData;
using Core::home::HomeMainMapData;
using engine::Vector2;

bool NavigationMap::PointIsValid(Vector2 point) const {
    bool inside = false;
    for (const Poly& poly : Map())
        if (PointInsidePolygon(poly.polyUV, point)) inside = !inside;
    return inside;
}

// Bypasses the even-odd override above. Region polygons are outlines of separate main maps, and
// under even-odd a point lying in two overlapping outlines would count as outside.
bool NavigationMap::RegionPointIsValid(Vector2 point) const { return Navigation::PointIsValid(point); }

// Both points must lie in the same polygon, not merely in the same record. The first match in
// _regionData order wins, and regionId is 0 when there is none.
bool NavigationMap::TowPointInOneRegion(Vector2 start, Vector2 end, int32_t& regionId) const {
    regionId = 0;
    for (const HomeMainMapData& m : _regionData) {
        for (const Poly& poly : m.map) {
            if (PointInsidePolygon(poly.polyUV, start) && PointInsidePolygon(poly.polyUV, end)) {
                regionId = m.regionMapID;
                return true;
            }
        }
    }
    return false;
}

void NavigationMap::InitLinkPointMap(const std::vector<HomeLinkPointData>& linkPoints,
                                     const std::vector<HomeMainMapData>& activeRegionData) {
    _regionData = activeRegionData;
    std::vector<Poly> outlines;
    outlines.reserve(activeRegionData.size());
    // The outline list takes just the first polygon of each main map, while _regionData keeps them
    // all for TowPointInOneRegion.
    for (const HomeMainMapData& m : activeRegionData) outlines.push_back(m.map.empty() ? Poly() : m.map[0]);
    map_ = std::move(outlines);
    ClearNodes();
    if (!CheckNodeLimit(linkPoints.size())) return;
    for (const HomeLinkPointData& lp : linkPoints) AddPermanentNode(lp.linkPoint, false);
    const size_t n = linkPoints.size();
    // Links are counted first so that each node's list is sized once before filling. Each pair is
    // visited once and linked both ways: three points sharing one region count 2 each. Node i must
    // stand for linkPoints[i].
    std::vector<int32_t> counts(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < i; ++j)
            if (linkPoints[i].TowPointInOneRegion(linkPoints[j])) {
                ++counts[i];
                ++counts[j];
            }
    for (size_t i = 0; i < n; ++i)
        if (counts[i] > 0) nodes[i]->SizeLinks(counts[i]);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < i; ++j)
            if (linkPoints[i].TowPointInOneRegion(linkPoints[j])) {
                nodes[i]->AddLinkItem(static_cast<uint16_t>(j));
                nodes[j]->AddLinkItem(static_cast<uint16_t>(i));
            }
}

void NavigationMap::FindRegionPath(Vector2 start, Vector2 end, const NavPathCallback& callback) {
    if (Refused()) {
        callback(std::nullopt);
        return;
    }
    pathRequests.push_back(PathRequest{start, end, callback, true});
    TryNextFindRegionPath();
}

void NavigationMap::TryNextFindRegionPath() {
    if (isProcessingPath_ || pathRequests.empty()) return;
    // Plain and region requests share one queue, so a plain one at the front is handed to the base
    // search.
    if (!pathRequests.front().region) {
        TryNextFindPath();
        return;
    }
    isProcessingPath_ = true;
    currentRequest = std::move(pathRequests.front());
    pathRequests.pop_front();
    const Vector2 d = currentRequest.start - currentRequest.end;
    // Points closer than 0.05 yield no path, not a path of zero length.
    if (magnitude(d.x, d.y) < 0.05f) {
        RequestDone(std::nullopt);
        return;
    }
    PrepareRequestNodes(currentRequest.start, currentRequest.end);
    nodes.push_back(startNode);
    // The start is linked before the end is in the list; LinkRegionEnd then joins the end to the
    // start and the link points in both directions.
    LinkRegionStart(startNode, nodes);
    nodes.push_back(endNode);
    LinkRegionEnd(endNode, nodes);
    AStar::CalculatePath(startNode, endNode, nodes, [this](const NavPath& p) { RequestDone(p); });
}

void NavigationMap::LinkRegionStart(PathNode* node, std::vector<PathNode*>& list) {
    int32_t id = 0;
    for (size_t k = 0; k < list.size(); ++k)
        if (TowPointInOneRegion(node->pos, list[k]->pos, id)) node->AddLinkItem(static_cast<uint16_t>(k));
}

void NavigationMap::LinkRegionEnd(PathNode* node, std::vector<PathNode*>& list) {
    // The node must already be the last entry of the list, since its index is taken from the list
    // size.
    const uint16_t self = static_cast<uint16_t>(list.size() - 1);
    int32_t id = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        if (TowPointInOneRegion(node->pos, list[k]->pos, id)) {
            node->AddLinkItem(static_cast<uint16_t>(k));
            list[k]->AddLinkItem(self);
        }
    }
}

}  // namespace storyworld
