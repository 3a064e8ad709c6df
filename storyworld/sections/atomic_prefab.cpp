/*
 * Reads section parts from JSON, sorts their renderers, hangs extra parts below them and fades
 * them through a shader property. Templates are filled through the codecs and the field
 * registrations at the end, which must run before such templates are read. Extend parts are either
 * created from an asset getter's templates or, when the object already holds them, just sorted
 * again; both paths use the same filter and keep part i in line with record i. The fade works on
 * the renderer list of the part it is bound to.
 */
#include "storyworld/sections/atomic_prefab.h"
#include "storyworld/sections/iso_world.h"

#include <cmath>

#include "engine/canvas.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/instantiate.h"
#include "runtime/logging/debug.h"
#include "storyworld/scene/isometric_scene_utility.h"

namespace engine::field_detail {

// Stores the type as its integer. read casts with no test of its own, so the range rests on check:
// 4 passes, while 5 and -1 fail.
template <>
struct Codec<storyworld::sections::AtomicType> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& n, const S& s) {
        // Has to come first, because get<int64_t> throws on a value that is not a number.
        Codec<int32_t>::check(v, n, s);
        if (v.get<int64_t>() < 0 || v.get<int64_t>() > 4) Fail("not an atomic type (0 to 4)");
    }
    static storyworld::sections::AtomicType read(const nlohmann::json& v, const FieldContext&) {
        return static_cast<storyworld::sections::AtomicType>(v.get<int32_t>());
    }
    static storyworld::sections::AtomicType copy(storyworld::sections::AtomicType v, const FieldContext&) { return v; }
};

// {"pathIndex", "parentNode" (node path), "position", "rotate", "scale", "sortingOrder", "forcedRetention"}.
template <>
struct Codec<storyworld::sections::ExtendPrefab> {
    using E = storyworld::sections::ExtendPrefab;
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& nodes, const S& sprites) {
        // The key lookups below need an object, so this is tested first. Each key is optional, but
        // one that is present must have the right type.
        if (!v.is_object()) Fail("not an extend part");
        if (v.contains("pathIndex")) Codec<int32_t>::check(v["pathIndex"], nodes, sprites);
        if (v.contains("parentNode")) Codec<Transform*>::check(v["parentNode"], nodes, sprites);
        if (v.contains("position")) Codec<Vector3>::check(v["position"], nodes, sprites);
        if (v.contains("rotate")) Codec<Vector3>::check(v["rotate"], nodes, sprites);
        if (v.contains("scale")) Codec<float>::check(v["scale"], nodes, sprites);
        if (v.contains("sortingOrder")) Codec<int32_t>::check(v["sortingOrder"], nodes, sprites);
        if (v.contains("forcedRetention")) Codec<bool>::check(v["forcedRetention"], nodes, sprites);
    }
    // An absent key leaves the struct's default: {} gives scale 1 and pathIndex -1, a record that
    // KeepsExtend then drops.
    static E read(const nlohmann::json& v, const FieldContext& ctx) {
        E e;
        if (v.contains("pathIndex")) e.pathIndex = v["pathIndex"].get<int32_t>();
        if (v.contains("parentNode")) e.parentNode = Codec<Transform*>::read(v["parentNode"], ctx);
        if (v.contains("position")) e.position = Codec<Vector3>::read(v["position"], ctx);
        if (v.contains("rotate")) e.rotate = Codec<Vector3>::read(v["rotate"], ctx);
        if (v.contains("scale")) e.scale = v["scale"].get<float>();
        if (v.contains("sortingOrder")) e.sortingOrder = v["sortingOrder"].get<int32_t>();
        if (v.contains("forcedRetention")) e.forcedRetention = v["forcedRetention"].get<bool>();
        return e;
    }
    static E copy(const E& v, const FieldContext& ctx) {
        E e = v;
        // The plain copy still points at the source's node, so the reference is mapped through ctx
        // to follow the copy.
        e.parentNode = Codec<Transform*>::copy(v.parentNode, ctx);
        return e;
    }
};

}  // namespace engine::field_detail

namespace storyworld::sections {

namespace {

void AtomicLogError(const std::string& text) { Debug::LogError(text); }

void AtomicApplyRendererSorting(engine::Renderer* r, int32_t sortingLayer, int32_t order) {
    r->sortingLayerName = engine::SortingLayer::IDToName(sortingLayer);
    r->sortingOrder = order;
}

}  // namespace

void AtomicPrefab::LogMissingRenderer() const {
    AtomicLogError("存在AtomicPrefab中有空的Render:  name:" + gameObject()->name());
}

// Empty lists pass. Null slots in extendAtomicPrefabs count as well: if SetupExtendPrefabs skipped
// record 1, that slot is null and the part fails.
bool AtomicPrefab::CheckAtomicPrefab() const {
    for (const engine::Renderer* r : renderers)
        if (r == nullptr) return false;
    for (const std::string& p : extendPrefabPaths)
        if (p.empty()) return false;
    for (const AtomicPrefab* p : extendAtomicPrefabs)
        if (p == nullptr) return false;
    return true;
}

bool AtomicPrefab::SetupSorting(int32_t sortingLayer, const SectionCfg::AtomicPrefabInfo* info) {
    if (info == nullptr) return false;
    const auto* orders = info->SortingOrders();
    // A canvas part takes just the first order, or 0 when there is none, and reports true even if
    // no canvas is found. Its renderers are not touched here.
    if (atomicType == AtomicType::Canvas) {
        if (auto* canvas = gameObject()->GetComponentInChildren<engine::Canvas>(true)) {
            canvas->sortingOrder = orders != nullptr && orders->size() > 0 ? orders->Get(0) : 0;
            canvas->sortingLayerName = engine::SortingLayer::IDToName(sortingLayer);
        }
        return true;
    }
    const size_t count = orders == nullptr ? 0 : orders->size();
    // Tested before the loop so that a mismatch leaves the renderers as they were. Missing orders
    // count as 0, which matches a part without renderers.
    if (count != renderers.size()) return false;
    for (size_t i = 0; i < count; ++i) {
        // A null renderer still uses up its order: with orders 5, 7, 9 and the second renderer
        // null, the first gets 5 and the third gets 9.
        if (renderers[i] == nullptr) {
            LogMissingRenderer();
            continue;
        }
        AtomicApplyRendererSorting(renderers[i], sortingLayer, orders->Get(static_cast<flatbuffers::uoffset_t>(i)));
    }
    return true;
}

// Gives the whole part one order, as an extend record holds a single value. Unlike the overload
// above, it sorts a canvas part's renderers as well as its canvas.
void AtomicPrefab::SetupSorting(int32_t sortingLayer, int32_t sortingOrder) {
    for (engine::Renderer* r : renderers) {
        if (r == nullptr) {
            LogMissingRenderer();
            continue;
        }
        AtomicApplyRendererSorting(r, sortingLayer, sortingOrder);
    }
    if (atomicType == AtomicType::Canvas)
        if (auto* canvas = gameObject()->GetComponentInChildren<engine::Canvas>(true)) {
            canvas->sortingLayerName = engine::SortingLayer::IDToName(sortingLayer);
            canvas->sortingOrder = sortingOrder;
        }
}

// The filter both extend paths share. It also proves pathIndex in range, so callers index
// extendPrefabPaths without a test: with two paths, 0 and 1 pass, 2 and -1 don't. When
// needRemoveChildGos is set, a record must also have forcedRetention.
bool AtomicPrefab::KeepsExtend(size_t i, bool needRemoveChildGos) const {
    const ExtendPrefab& e = extendPrefabs[i];
    if (e.pathIndex < 0 || static_cast<size_t>(e.pathIndex) >= extendPrefabPaths.size()) return false;
    return !needRemoveChildGos || e.forcedRetention;
}

void AtomicPrefab::SetupExtendAtomicPrefabs(int32_t sortingLayerId, bool needRemoveChildGos) {
    for (size_t i = 0; i < extendPrefabs.size(); ++i) {
        if (!KeepsExtend(i, needRemoveChildGos)) continue;
        // The stored list can be shorter than extendPrefabs; a slot past its end is treated like a
        // null one.
        AtomicPrefab* part = i < extendAtomicPrefabs.size() ? extendAtomicPrefabs[i] : nullptr;
        if (part == nullptr) {
            AtomicLogError("[SectionInfo]  Asset isn't AtomicPrefab Path:" +
                           extendPrefabPaths[static_cast<size_t>(extendPrefabs[i].pathIndex)]);
            continue;
        }
        // A part whose record has no parent node keeps the sorting it already has.
        if (extendPrefabs[i].parentNode != nullptr) part->SetupSorting(sortingLayerId, extendPrefabs[i].sortingOrder);
    }
}

void AtomicPrefab::SetupExtendPrefabs(int32_t sortingLayerId, int32_t /*attachmentType*/, ISectionAssetGetter* assetGetter,
                                      bool needRemoveChildGos) {
    if (assetGetter == nullptr) return;
    // One null slot per record, so a skipped record leaves a gap and later parts don't shift.
    // Pointers from an earlier call are dropped, but their objects are not destroyed.
    extendAtomicPrefabs.assign(extendPrefabs.size(), nullptr);
    for (size_t i = 0; i < extendPrefabs.size(); ++i) {
        if (!KeepsExtend(i, needRemoveChildGos)) continue;
        const ExtendPrefab& e = extendPrefabs[i];
        const std::string path =
            IsometricSceneUtility::GetAtomicPrefabPath(extendPrefabPaths[static_cast<size_t>(e.pathIndex)]);
        engine::Object* asset = assetGetter->GetAsset(path);
        // A failed part is logged and passed over while the rest are still made. The caller gets
        // no result; a null slot is the only trace.
        if (asset == nullptr) {
            AtomicLogError("[SectionInfo] GetAssetFailed:" + path);
            continue;
        }
        // SectionAssetGetter can also return a material, which cannot be instantiated as a part.
        auto* tmpl = dynamic_cast<engine::GameObject*>(asset);
        if (tmpl == nullptr) {
            AtomicLogError("[SectionInfo] Asset isn't an object template:" + path);
            continue;
        }
        // Tested on the template, before Instantiate, so a wrong asset leaves no stray object
        // behind.
        if (tmpl->GetComponent<AtomicPrefab>() == nullptr) {
            AtomicLogError("[SectionInfo]  Asset isn't AtomicPrefab Type:" + path);
            continue;
        }
        engine::GameObject* go = engine::Instantiate(tmpl, e.parentNode);
        AtomicPrefab* part = go->GetComponent<AtomicPrefab>();
        extendAtomicPrefabs[i] = part;
        // The values are local, so they count from parentNode. The one scale serves three axes:
        // 1.5 gives (1.5, 1.5, 1.5).
        go->transform()->SetLocalPosition(e.position);
        go->transform()->SetLocalEulerAngles(e.rotate);
        go->transform()->SetLocalScale(engine::Vector3(e.scale, e.scale, e.scale));
        if (e.parentNode != nullptr) part->SetupSorting(sortingLayerId, e.sortingOrder);
    }
}

// Overwrites placement and order in the records alone; pathIndex, parentNode and forcedRetention
// stay, and parts already created don't move. Call it before SetupExtendPrefabs for new parts to
// use the values. Records match by index, so unequal counts change nothing.
void AtomicPrefab::SetExtendPrefabValue(const std::vector<ExtendPrefab>& values) {
    if (values.size() != extendPrefabs.size()) {
        AtomicLogError("存在场上资源与原子预制不一致 资源名：" + gameObject()->name());
        return;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        extendPrefabs[i].position = values[i].position;
        extendPrefabs[i].rotate = values[i].rotate;
        extendPrefabs[i].scale = values[i].scale;
        extendPrefabs[i].sortingOrder = values[i].sortingOrder;
    }
}

// Copies go through the registered fields so references follow the copy.
std::unique_ptr<engine::Component> AtomicPrefab::CloneComponent() const { return nullptr; }

int AlphaUpdater::AlphaId() {
    // Looked up on first use, then reused.
    static const int id = engine::Shader::PropertyToID(AlphaPropertyName);
    return id;
}

// Looks at the direct parent and no higher. Without a part there, the updater stays idle until
// Setup gives it a target.
void AlphaUpdater::Awake() {
    engine::Transform* parent = transform()->parent();
    if (parent == nullptr) return;
    if (auto* part = parent->gameObject()->GetComponent<AtomicPrefab>()) {
        _atomicPrefab = part;
        SetAlpha(Alpha);
    }
}

void AlphaUpdater::Setup(AtomicPrefab* atomicPrefab) {
    // A null part or one without renderers is ignored, and an earlier target stays bound.
    if (atomicPrefab == nullptr || atomicPrefab->renderers.empty()) return;
    _atomicPrefab = atomicPrefab;
    SetAlpha(Alpha);
}

// Writes value but leaves Alpha alone, so Update undoes it when the two differ: with Alpha 1,
// SetAlpha(0.5) leaves a gap of 0.5 and the next Update writes 1 again. Change Alpha for a fade
// that lasts.
void AlphaUpdater::SetAlpha(float value) {
    _curAlpha = value;
    if (_atomicPrefab == nullptr) return;
    for (engine::Renderer* r : _atomicPrefab->renderers) {
        if (r == nullptr) continue;
        // One block member serves all the renderers, so it is loaded from each first; otherwise
        // one renderer's other properties would be written to the next.
        r->GetPropertyBlock(_alphaMaterialPropertyBlock);
        _alphaMaterialPropertyBlock.SetFloat(AlphaId(), value);
        r->SetPropertyBlock(_alphaMaterialPropertyBlock);
    }
}

void AlphaUpdater::Update() {
    // Skips writes for tiny changes: from 0.5 to 0.500001 is under the 1e-5 limit. Slow drift
    // still gets through, because _curAlpha moves only when a write happens.
    if (_atomicPrefab != nullptr && std::fabs(Alpha - _curAlpha) > 1e-5f) SetAlpha(Alpha);
}

std::unique_ptr<engine::Component> AlphaUpdater::CloneComponent() const { return nullptr; }

// Kind and field names are given as text, so renaming one here breaks templates that use it.
// CloneComponent of the part and the fader returns null and copying goes through these fields, so
// a new member must be added here to follow a copy.
void RegisterSectionComponentKinds() {
    engine::ComponentRegistry::Register<AtomicPrefab>("AtomicPrefab");
    engine::ComponentFields::Add("AtomicPrefab", "atomicType", &AtomicPrefab::atomicType);
    engine::ComponentFields::Add("AtomicPrefab", "renderers", &AtomicPrefab::renderers);
    engine::ComponentFields::Add("AtomicPrefab", "extendPrefabPaths", &AtomicPrefab::extendPrefabPaths);
    engine::ComponentFields::Add("AtomicPrefab", "extendPrefabs", &AtomicPrefab::extendPrefabs);
    // Registered so that a ready-made template can carry the parts SetupExtendAtomicPrefabs sorts
    // again.
    engine::ComponentFields::Add("AtomicPrefab", "extendAtomicPrefabs", &AtomicPrefab::extendAtomicPrefabs);
    engine::ComponentRegistry::Register<AlphaUpdater>("AlphaUpdater");
    engine::ComponentFields::Add("AlphaUpdater", "Alpha", &AlphaUpdater::Alpha);
    engine::ComponentRegistry::Register<FurnitureSpriteSpliter>("FurnitureSpriteSpliter");
    // "IsoObject" is the home editor's object in the one registry, which its
    // stored scenes name; the story world's sort part is a different type
    // with other fields, so its templates name it by the world's own kind.
    engine::ComponentRegistry::Register<IsoObject>(std::string(IsoObject::KindName));
    // Fields attach by kind name, so this must be the same KindName the type was registered under.
    engine::ComponentFields::Add(IsoObject::KindName, "SortPosOffset", &IsoObject::SortPosOffset);
    engine::ComponentFields::Add(IsoObject::KindName, "IsoLayerZ", &IsoObject::IsoLayerZ);
    engine::ComponentFields::Add(IsoObject::KindName, "NodeCount", &IsoObject::NodeCount);
    engine::ComponentFields::Add(IsoObject::KindName, "IsoSpacingDis", &IsoObject::IsoSpacingDis);
    engine::ComponentFields::Add(IsoObject::KindName, "IsoExtendX", &IsoObject::IsoExtendX);
    engine::ComponentRegistry::Register<IsoAreaRecorder>("IsoAreaRecorder");
    engine::ComponentFields::Add("IsoAreaRecorder", "WorldMinPos", &IsoAreaRecorder::WorldMinPos);
    engine::ComponentFields::Add("IsoAreaRecorder", "WorldMaxPos", &IsoAreaRecorder::WorldMaxPos);
    engine::ComponentFields::Add("IsoAreaRecorder", "AreaHeight", &IsoAreaRecorder::AreaHeight);
    engine::ComponentFields::Add("IsoAreaRecorder", "WorldId", &IsoAreaRecorder::WorldId);
}

}  // namespace storyworld::sections
