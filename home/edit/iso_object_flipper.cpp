/*
 * Shows an object in one of four directions by choosing a mesh, a mirror sign and a set of click
 * areas. LoadContentAssets fills in what is named but not yet set, Start gathers the object and
 * the ignored names, and from then on a change of direction or of the current item goes through
 * __FlipToCurrentDirection. That method applies one sign to the flipper node, the object's click
 * polygons and the other children, so that picture and picking stay mirrored together.
 */
#include "home/edit/iso_object_flipper.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/click/click_asset_file.h"
#include "home/edit/iso_object.h"

namespace home {

int32_t IsoObjectFlipper::MirrorSign(bool downBack, bool rightFront, bool isDownBack, ObjectFlipDirection d) {
    // Rows: Right, Down, Left, Up.
    static constexpr int32_t kPlain[2][4] = {{-1, -1, +1, +1}, {+1, +1, -1, -1}};  // by isRightFront
    // Example: with rightFront true and isDownBack false, Down reads the second entry of {+1, -1,
    // +1, -1} and is mirrored, while the plain table gives +1 for it.
    static constexpr int32_t kDownBack[2][2][4] = {
        {{-1, -1, +1, +1}, {-1, +1, -1, +1}},  // isRightFront false: isDownBack false, true
        {{+1, -1, +1, -1}, {+1, +1, -1, -1}},  // isRightFront true: isDownBack false, true
    };
    const auto i = static_cast<size_t>(d);
    // After the unsigned cast a negative value is huge, so this one test covers both ends; such a
    // direction is left unmirrored.
    if (i > 3) return 1;
    return downBack ? kDownBack[rightFront][isDownBack][i] : kPlain[rightFront][i];
}

void IsoObjectFlipper::LoadContentAssets(HomeContentReader& reader) {
    for (IsoObjectFlipperItem& item : _items) {
        if (item.mesh == nullptr && !item.meshName.empty()) item.mesh = reader.Mesh(item.meshName);
        if (item.material == nullptr && !item.materialName.empty()) item.material = reader.Material(item.materialName);
    }
    auto areas = [&](const std::vector<std::string>& files, std::vector<std::shared_ptr<CollisionClickAsset>>& out) {
        // A list that already has areas is kept. Start may fill the front list from the object, so
        // front files have to be read before it.
        if (files.empty() || !out.empty()) return;
        ClickAssetFile::ReadFiles(reader, files, transform(), out);
    };
    areas(_frontClickAreaFiles, _frontClickAreas);
    areas(_backClickAreaFiles, _backClickAreas);
}

void IsoObjectFlipper::Start() {
    _isoObject = gameObject()->GetComponent<IsoObject>();
    _ignoreNames = {_ignoreFlipperNamesArray.begin(), _ignoreFlipperNamesArray.end()};
    // Keeps the object's own assets as the front set, since showing the back replaces them on the
    // object and they are needed when it turns again.
    if (_frontClickAreas.empty() && _isoObject != nullptr) _frontClickAreas = _isoObject->clickAssets;
    __FlipToCurrentDirection();
}

void IsoObjectFlipper::currentDirection(ObjectFlipDirection d) {
    if (d == _currDir) return;
    _currDir = d;
    __FlipToCurrentDirection();
}

void IsoObjectFlipper::AddItem(ObjectFlipDirection direction, std::shared_ptr<engine::Mesh> mesh) {
    bool found = false;
    for (auto& item : _items)
        if (item.direction == direction) {
            // Only the mesh is replaced; the item's material stays.
            item.mesh = mesh;
            found = true;
            break;
        }
    if (!found) _items.push_back({direction, std::move(mesh), nullptr, {}, {}});
    if (direction == _currDir) __FlipToCurrentDirection();
}

void IsoObjectFlipper::RemoveItem(ObjectFlipDirection direction) {
    for (auto it = _items.begin(); it != _items.end(); ++it)
        if (it->direction == direction) {
            const auto at = static_cast<int32_t>(it - _items.begin());
            _items.erase(it);
            if (_shown == at) _shown = -1;
            // _shown is an index, so it moves down when an earlier item goes: removing item 1
            // while 3 is shown leaves 2.
            if (_shown > at) --_shown;
            return;
        }
}

void IsoObjectFlipper::__FlipToCurrentDirection() {
    // The search is repeated on later calls until both the node and its mesh filter are found.
    if (_flipper == nullptr || _meshFilter == nullptr) {
        _flipper = transform()->Find("flipper");
        if (_flipper != nullptr) {
            _meshFilter = _flipper->gameObject()->GetComponent<engine::MeshFilter>();
            _meshRenderer = _flipper->gameObject()->GetComponent<engine::MeshRenderer>();
        }
    }
    if (_flipper != nullptr) {
        const IsoObjectFlipperItem* item = nullptr;
        for (const auto& i : _items)
            if (i.direction == _currDir) {
                item = &i;
                break;
            }
        if (item == nullptr) {
            // With no item for the direction, the first item is shown and the direction becomes
            // Right, so the sign and click areas below are those of Right, whatever direction that
            // item has.
            _currDir = ObjectFlipDirection::Right;
            if (_items.empty()) return;
            item = &_items.front();
        }
        _shown = static_cast<int32_t>(item - _items.data());
        if (_meshFilter != nullptr) _meshFilter->mesh = item->mesh;
        if (item->material != nullptr && _meshRenderer != nullptr) _meshRenderer->SetSharedMaterial(item->material);
    }
    const int32_t sign = MirrorSign(useDownBackControl, isRightFront, isDownBack, _currDir);
    const auto fsign = static_cast<float>(sign);
    if (_flipper != nullptr) _flipper->SetLocalScale({fsign, 1, 1});
    const bool front = _currDir == ObjectFlipDirection::Right || _currDir == ObjectFlipDirection::Up;
    const auto& areas = front ? _frontClickAreas : _backClickAreas;
    // Assets and flip sign change together; an empty set leaves both as they were.
    if (!areas.empty() && _isoObject != nullptr) {
        _isoObject->clickAssets = areas;
        _isoObject->SetFlipX(sign);
        _areasInUse = front ? "front" : "back";
    }
    // Collected once, before the first mirroring, so the stored x is the authored one.
    if (!_childrenFound) {
        _childrenFound = true;
        for (int i = 0; i < transform()->childCount(); ++i) {
            engine::Transform* c = transform()->GetChild(i);
            const std::string& name = c->gameObject()->name();
            if (name == "flipper" || _ignoreNames.count(name) != 0) continue;
            _children.push_back({c, c->localPosition().x});
        }
    }
    for (const Child& c : _children) {
        engine::Vector3 p = c.node->localPosition();
        // Computed from the stored x, so repeated flips do not add up: 3 becomes -3 and then 3
        // again. The absolute value does the same for the scale.
        p.x = c.x * fsign;
        c.node->SetLocalPosition(p);
        engine::Vector3 s = c.node->localScale();
        s.x = std::fabs(s.x) * fsign;
        c.node->SetLocalScale(s);
    }
}

}  // namespace home
