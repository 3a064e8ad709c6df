#pragma once
// The plane tests of the navigation maps and the region-less map: walkable
// polygons minus obstacles (integer polygon clipping at 1e6 per unit), nodes
// just inside the corners the boundary turns right at, links by line of
// sight, and requests answered within the call through their callbacks.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "engine/vector.h"
#include "storyworld/navigation/a_star.h"
#include "storyworld/navigation/path_node.h"
#include "storyworld/navigation/poly.h"

namespace storyworld {

struct PathRequest {
    engine::Vector2 start;
    engine::Vector2 end;
    NavPathCallback callback;
    bool region = false;
};

class Navigation {
public:
    static constexpr int32_t precisionMultiple = 1000000;
    // Links are 16-bit: the permanent nodes and the two of a request must fit.
    static constexpr size_t kMaxPermanentNodes = 65536 - 2;

    Navigation();
    virtual ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // ---- plane tests ----
    static float magnitude(float x, float y);
    static float sqrMagnitude(float x, float y);
    static bool PointInsidePolygon(const std::vector<engine::Vector2>& points, engine::Vector2 p);
    static bool IsPointInPolys(engine::Vector2 p, const std::vector<Poly>& polys);
    static bool IsRectCross(engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 q1, engine::Vector2 q2);
    static bool SegmentsCrossEx(engine::Vector2 p0, engine::Vector2 p1, engine::Vector2 p2, engine::Vector2 p3);
    static bool SegmentsCross(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Vector2 d);
    static bool PointIsConcave(const std::vector<engine::Vector2>& points, size_t i);
    static std::vector<engine::Vector2> InflatePolygon(const std::vector<engine::Vector2>& points, float dist);
    static ClipperLib::Paths rawHandle(const std::vector<Poly>& polys);
    static std::vector<Poly> mapHandle(const ClipperLib::Paths& paths);

    // ---- the map ----
    // The id named in errors about this map (its main map id).
    void SetMapId(int64_t id) { mapId_ = id; }
    int64_t MapId() const { return mapId_; }
    void Init(const std::vector<Poly>& map, const std::vector<Poly>* Obstacls);
    void MapDiffer(const std::vector<Poly>& map, const std::vector<Poly>& differMap);
    void CreateNodes();
    void LinkNodes(std::vector<PathNode*>& nodeList);

    const std::vector<Poly>& Map() const { return map_ ? *map_ : kNoPolys; }
    void Map(std::vector<Poly> polys) { map_ = std::move(polys); }
    const std::optional<std::vector<Poly>>& DifferMap() const { return differMap_; }
    const std::vector<PathNode*>& Nodes() const { return nodes; }
    // More nodes than 16-bit links can index: the map was refused and every
    // query answers no path.
    bool Refused() const { return refused_; }
    bool isProcessingPath() const { return isProcessingPath_; }

    void FindPath(engine::Vector2 start, engine::Vector2 end, const NavPathCallback& callback);
    bool CheckLOS(engine::Vector2 posA, engine::Vector2 posB) const;
    virtual bool PointIsValid(engine::Vector2 point) const;
    // The nearest walkable point near the edges; none when there is none
    // (a map without polygons has no walkable point to offer).
    std::optional<engine::Vector2> GetCloserEdgePoint(engine::Vector2 point) const;

protected:
    void TryNextFindPath();
    virtual void TryNextFindRegionPath() {}
    void RequestDone(const NavPath& path);
    void LinkStart(PathNode* node, std::vector<PathNode*>& list);
    void LinkEnd(PathNode* node, std::vector<PathNode*>& list);
    // Takes the two reusable request nodes to (start, end) with fresh costs.
    void PrepareRequestNodes(engine::Vector2 start, engine::Vector2 end);
    // False (and the map refused, with an error) past the node limit.
    bool CheckNodeLimit(size_t count);
    void ClearNodes();
    void AddPermanentNode(engine::Vector2 pos, bool allocate);

    static const std::vector<Poly> kNoPolys;

    std::deque<PathRequest> pathRequests;
    PathRequest currentRequest;
    bool isProcessingPath_ = false;
    PathNode* startNode = nullptr;
    PathNode* endNode = nullptr;
    ClipperLib::Clipper c;
    std::vector<PathNode*> nodes;
    std::optional<std::vector<Poly>> map_;
    std::optional<std::vector<Poly>> differMap_;

private:
    std::vector<std::unique_ptr<PathNode>> owned_;
    PathNode startStorage_{{0, 0}, true};
    PathNode endStorage_{{0, 0}, true};
    int64_t mapId_ = 0;
    bool refused_ = false;
};

}  // namespace storyworld
