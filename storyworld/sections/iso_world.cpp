/*
 * Projects points between the flat world and a turned, squashed isometric plane, and turns places
 * on that plane into sorting depths. An area converts its world corners once; an object then
 * converts its own position, makes it relative to the area's minimum and asks the area for each
 * node's depth, so the area's bounds must be set before objects update. The two matrices are
 * shared by all callers and built without a lock on the first conversion.
 */
#include "storyworld/sections/iso_world.h"

#include <cmath>

namespace storyworld::sections {

void IsoWorld::SetupIsoMatrix() {
    const engine::Matrix4x4 scale = engine::Matrix4x4::TRS(engine::Vector3(), engine::Quaternion::identity(),
                                                           engine::Vector3(1.0f, Ratio, 1.0f));
    const engine::Matrix4x4 rotate = engine::Matrix4x4::TRS(
        engine::Vector3(), engine::Quaternion::Euler(0.0f, 0.0f, Angle), engine::Vector3(1.0f, 1.0f, 1.0f));
    // The product applies the rotation first and squashes y afterwards: (1, 0, 0) turns to (0.707,
    // 0.707) and ends at about (0.707, 0.354). Swapping the factors would give another projection.
    _isoMatrix = scale * rotate;
    _isoRMatrix = _isoMatrix.inverse();
    _inited = true;
}

engine::Vector3 IsoWorld::WorldToIso(engine::Vector3 position) {
    if (!_inited) SetupIsoMatrix();
    engine::Vector3 iso = _isoRMatrix.MultiplyPoint3x4(engine::Vector3(position.x, position.y, 0.0f));
    // Height is dropped here; a layer or an area's height supplies z later.
    iso.z = 0.0f;
    return iso;
}

engine::Vector3 IsoWorld::IsoToWorld(engine::Vector3 isoPos) {
    if (!_inited) SetupIsoMatrix();
    return _isoMatrix.MultiplyPoint3x4(isoPos);
}

void IsoArea::SetAreaMinMaxPoint(engine::Vector3 minPos, engine::Vector3 maxPos, int32_t areaHeight) {
    const auto h = static_cast<float>(areaHeight);
    _isoMinPos = IsoWorld::WorldToIso(minPos);
    // Replaces the zero z from the conversion.
    _isoMinPos.z = -h;
    _isoMaxPos = IsoWorld::WorldToIso(maxPos);
    _isoMaxPos.z = h;
    _isoSize = engine::Vector3(std::fabs(_isoMaxPos.x - _isoMinPos.x), std::fabs(_isoMaxPos.y - _isoMinPos.y),
                               std::fabs(2.0f * h));
}

bool IsoArea::CheckInIsoAreaRange(engine::Vector3 p) const {
    return p.x >= 0.0f && p.x <= _isoMaxPos.x - _isoMinPos.x && p.y >= 0.0f && p.y <= _isoMaxPos.y - _isoMinPos.y &&
           p.z >= _isoMinPos.z && p.z <= _isoMaxPos.z - _isoMinPos.z;
}

float IsoArea::GetIsoIndexInArea(engine::Vector3 p) const {
    if (!CheckInIsoAreaRange(p)) return -1.0f;
    // With a y size of 14.14 and a z size of 200, the point (5, 5, 100) gives 5 + 70.7 + 20000,
    // about 20076, so the layer dominates.
    return p.x + p.y * _isoSize.y + p.z * _isoSize.z;
}

// Must run before the first update: an object at the origin with default settings would otherwise
// look unchanged and never get nodes.
void IsoObject::Init(const IsoArea& /*isoArea*/) {
    _nodeCount = NodeCount;
    _isoSpacingDis = IsoSpacingDis;
    _isoExtendX = IsoExtendX;
    _isoLayerZ = IsoLayerZ;
    _forceUpdate = true;
}

bool IsoObject::UpdateIsoPos(const IsoArea& isoArea) {
    const engine::Vector3 pos = transform()->position() + SortPosOffset;
    if (!_forceUpdate) {
        const engine::Vector3 d = pos - _sortWorldPos;
        const float dist2 = d.x * d.x + d.y * d.y + d.z * d.z;
        // The limit is on the squared distance, so it means 0.01 units. Smaller moves add up,
        // because the stored position changes only on a recompute.
        if (dist2 <= 1e-4f && std::fabs(IsoLayerZ - _isoLayerZ) <= 1e-4f &&
            std::fabs(IsoSpacingDis - _isoSpacingDis) <= 1e-4f && NodeCount == _nodeCount && IsoExtendX == _isoExtendX)
            return false;
    }
    // Written back to the public field; clamping just the private copy would make 0 differ from 1
    // on each call and recompute every time.
    if (NodeCount < 2) NodeCount = 1;
    _nodeCount = NodeCount;
    _isoSpacingDis = IsoSpacingDis;
    _isoExtendX = IsoExtendX;
    _isoLayerZ = IsoLayerZ;
    _forceUpdate = false;
    _sortWorldPos = pos;
    const engine::Vector3 iso = IsoWorld::WorldToIso(pos);
    const engine::Vector3 min = isoArea.IsoMinPos();
    _isoPos = engine::Vector3(iso.x - min.x, iso.y - min.y, IsoLayerZ - min.z);

    const int32_t n = _nodeCount;
    const engine::Vector3 dir = IsoExtendX ? engine::Vector3(1.0f, 0.0f, 0.0f) : engine::Vector3(0.0f, 1.0f, 0.0f);
    if (static_cast<int32_t>(_nodes.size()) != n) _nodes.assign(static_cast<size_t>(n), IsoSortNode{});
    for (int32_t i = 0; i < n; ++i) {
        IsoSortNode& node = _nodes[static_cast<size_t>(i)];
        // Integer division centres odd counts: three nodes use -1, 0 and 1, a single node sits on
        // the object.
        node.IsoPos = _isoPos + dir * (IsoSpacingDis * static_cast<float>(i - n / 2));
        node.SortingDepth = isoArea.GetIsoIndexInArea(node.IsoPos);
    }
    return true;
}

void IsoObject::UpdateSort(const std::string& sortingLayer, int32_t sortingOrder, float sortingDepth) {
    _sortingDepth = sortingDepth;
    // Looked up once, so a group added later is not noticed. Its present order is taken over, and
    // an equal order then writes nothing.
    if (!_sortingGroupFetched) {
        _sortingGroupFetched = true;
        _sortingGroup = gameObject()->GetComponent<engine::SortingGroup>();
        if (_sortingGroup != nullptr) _sortingOrder = _sortingGroup->sortingOrder;
    }
    if (_sortingGroup == nullptr || sortingOrder == _sortingOrder) return;
    _sortingOrder = sortingOrder;
    _sortingGroup->SetSortingLayerName(sortingLayer);
    _sortingGroup->sortingOrder = sortingOrder;
}

}  // namespace storyworld::sections
