/*
 * Turns section records from table packs into game objects and keeps the decoded records while
 * their pack is loaded. The manager maps a key to its pack, and the pack decodes each record once
 * into a pooled SectionInfoData that later calls share. That record names the assets to load, then
 * either copies a ready-made section template or builds the section part by part from an asset
 * getter and binds an attachment of its type. Records reached through a pack belong to the
 * manager, and their pointers hold only until the pack is removed or the manager is disposed.
 */
#include "storyworld/sections/section_info_manager.h"

#include "storyworld/attachments/playable_render_attachment.h"

#include <exception>
#include <utility>

#include "content/bundles/asset_operator_reference.h"
#include "content/loading/atomic_asset_reference.h"
#include "engine/asset_bundle.h"
#include "engine/asset_package.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/instantiate.h"
#include "engine/material_asset.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "runtime/logging/debug.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/transitions/sprite_renderer_remove_mark.h"
#include "storyworld/transitions/sprite_shake_range_editor.h"
#include "tables/table_registry.h"

namespace storyworld {

namespace {

// The shared root is held as an object reference, and readers go through its get(), treating null
// as no root set.
engine::ObjectRef<engine::GameObject>& SectionRootRef() {
    static engine::ObjectRef<engine::GameObject> root;
    return root;
}

// Compares the enum's numeric values, both ends included, so inserting or reordering
// AttachmentType entries would change which types are given a param.
bool SectionTypeTakesParam(AttachmentType t) {
    const auto v = static_cast<int32_t>(t);
    return v >= 4 && v <= 12;
}

}  // namespace

void SetSectionWorldRoot(engine::Transform* root) {
    SectionRootRef() = engine::ObjectRef<engine::GameObject>(root == nullptr ? nullptr : root->gameObject());
}

engine::Transform* SectionWorldRoot() {
    engine::GameObject* go = SectionRootRef().get();
    return go == nullptr ? nullptr : go->transform();
}

// ---- SectionInfoData ----

void SectionInfoData::Init(const std::string& key, SectionInfoManager* sectionInfoManager,
                           const tables::SectionData& record) {
    _sectionInfoKey = key;
    _sectionInfoManager = sectionInfoManager;
    // The record's bytes are copied because _info and _param point into the buffer and have to
    // outlive the caller's record. The shared pointer lets a running build hold on to the buffer
    // as well.
    auto bytes = std::make_shared<std::vector<uint8_t>>(record.bytes);
    _info = flatbuffers::GetRoot<SectionCfg::SectionInfo>(bytes->data());
    _attachmentType = static_cast<AttachmentType>(_info->AttachmentType());
    _param = nullptr;
    // The attachment pointer refers to the caller's buffer, so it is moved over by its offset: one
    // that lies 40 bytes into the record's bytes becomes the copy's start plus 40. The attachment
    // must therefore lie inside record.bytes.
    if (SectionTypeTakesParam(_attachmentType) && record.attachment != nullptr)
        _param = bytes->data() + (static_cast<const uint8_t*>(record.attachment) - record.bytes.data());
    _bytes = std::move(bytes);
    _sectionPrefabPath.clear();
    // The list and the template path are taken from the verified record now,
    // so that nothing later reads the buffer for them.
    _atomicPrefabPaths.clear();
    _assetTypes.clear();
    const std::vector<std::string> checked = record.AssetList();
    const auto* names = _info->AtomicPrefabs();
    const size_t prefabCount = names == nullptr ? 0 : names->size();
    // The list holds the part names first and the material or clip entries after them. With two
    // parts and three entries on a SequenceAnimation record, the kinds come out as GameObject,
    // GameObject, AnimationClip.
    for (size_t i = 0; i < checked.size(); ++i) {
        const bool prefab = i < prefabCount;
        // An empty entry keeps its place, since PathIndex values in the record count positions in
        // this list. Its kind is pushed too, so both vectors stay the same length.
        if (checked[i].empty())
            _atomicPrefabPaths.emplace_back();
        else
            _atomicPrefabPaths.push_back(prefab ? names->Get(static_cast<flatbuffers::uoffset_t>(i))->str() : checked[i]);
        _assetTypes.push_back(prefab ? SectionAssetKind::GameObject
                                     : (_attachmentType == AttachmentType::SequenceAnimation ? SectionAssetKind::AnimationClip
                                                                                             : SectionAssetKind::Material));
    }
    // The suffix is added only to a path that exists, so an empty string keeps meaning that the
    // section has no ready-made template.
    if (std::optional<std::string> path = record.SectionPrefabPath())
        _sectionPrefabPath = *path + IsometricSceneUtility::SectionPrefabSuffix;
    _duration = record.ReportedDuration();
}

const std::vector<std::string>& SectionInfoData::AtomicPrefabPaths() { return _atomicPrefabPaths; }
const std::vector<SectionAssetKind>& SectionInfoData::AssetTypes() { return _assetTypes; }
const std::string& SectionInfoData::SectionPrefabPath() { return _sectionPrefabPath; }

// Part entries are short names that need turning into a template path, while material and clip
// entries are used as they stand. An empty result covers both an index out of range and an empty
// entry.
std::string SectionInfoData::ResolvedAssetPath(size_t i) {
    if (i >= _atomicPrefabPaths.size() || _atomicPrefabPaths[i].empty()) return {};
    return _assetTypes[i] == SectionAssetKind::GameObject ? IsometricSceneUtility::GetAtomicPrefabPath(_atomicPrefabPaths[i])
                                                          : _atomicPrefabPaths[i];
}

// A record without a param reports no value here, even when a duration was stored for it.
std::optional<float> SectionInfoData::GetParamDurationValue() const { return _param == nullptr ? std::nullopt : _duration; }

// Applies the record's layer and order to direct children of the section, picked by child index.
// An entry with a bad index, or whose child has no MeshRenderer, is skipped without stopping the
// others.
void SectionInfoData::SetSectionRenderer(engine::GameObject* go) const {
    const auto* orders = _info->SectionRendererOrders();
    if (orders == nullptr) return;
    engine::Transform* t = go->transform();
    for (const SectionCfg::SectionRendererOrder* o : *orders) {
        if (o == nullptr || o->RendererIndex() < 0 || o->RendererIndex() >= t->childCount()) continue;
        engine::Transform* child = t->GetChild(o->RendererIndex());
        auto* r = child->gameObject()->GetComponent<engine::MeshRenderer>();
        if (r == nullptr) continue;
        r->sortingLayerName = engine::SortingLayer::IDToName(o->RendererLayerID());
        r->sortingOrder = o->RendererOrder();
    }
}

// Copies a ready-made section under the world root and then applies the record's sorting and param
// to it. Null means that the template was not found, which is logged, or that no root is set,
// which is not.
engine::GameObject* SectionInfoData::InstantiateSectionPrefab(const std::string& key,
                                                              sections::ISectionAssetGetter* getAssetGetter) {
    engine::Object* asset = getAssetGetter == nullptr ? nullptr : getAssetGetter->GetAsset(key);
    auto* tmpl = dynamic_cast<engine::GameObject*>(asset);
    if (tmpl == nullptr) {
        Debug::LogError("[SectionInfo] GetAssetFailed:" + key);
        return nullptr;
    }
    engine::Transform* root = SectionWorldRoot();
    if (root == nullptr) return nullptr;
    engine::GameObject* go = engine::Instantiate(tmpl, root);
    Attachment* attachment = go->GetComponent<Attachment>();
    // A template without an attachment has no part list to sort, so the plain copy is returned.
    if (attachment == nullptr) return go;
    const auto* infos = _info->PrefabInfos();
    const size_t infoCount = infos == nullptr ? 0 : infos->size();
    const int32_t layer = _info->SortingLayer();
    // Part i of the attachment is paired with entry i of the record, up to the end of the shorter
    // list.
    for (size_t i = 0; i < attachment->atomicPrefabs.size() && i < infoCount; ++i) {
        // The guard sits inside the loop, so one part that throws is logged and the remaining
        // parts are still set up.
        try {
            if (sections::AtomicPrefab* part = attachment->atomicPrefabs[i]) {
                part->SetupSorting(layer, infos->Get(static_cast<flatbuffers::uoffset_t>(i)));
                part->SetupExtendAtomicPrefabs(layer, _info->NeedRemoveChildGos() == 1);
            }
            SetSectionRenderer(go);
        } catch (const std::exception& e) {
            Debug::LogError("SectionInfoData.InstantiateSectionPrefab  key: " + key +
                            " attachment.Fid: " + std::to_string(attachment->Fid) + " exception: " + e.what());
        }
    }
    // The param's layout follows the record's type, so it is handed over only when the template's
    // attachment reports that same type.
    if (attachment->Type() == _attachmentType && SectionTypeTakesParam(_attachmentType))
        attachment->SetupParam(_bytes, _param);
    // A ready-made template holds no material of its own: a mask takes the
    // one its record names when the package holds it (the template's load
    // brought it beside the template); otherwise it completes at once.
    const bool mask = _attachmentType == AttachmentType::SliceCircleMaskAnimation ||
                      _attachmentType == AttachmentType::SliceCircleMaskNoiseAnimation ||
                      _attachmentType == AttachmentType::SliceSquareMaskNoiseAnimation;
    if (mask && attachment->Type() == _attachmentType) {
        const std::string material = MaskMaterialPath();
        if (!material.empty() && engine::AssetPackage::ContainsAsset(material)) BindMaskMaterial(attachment, getAssetGetter);
    }
    return go;
}

// A mask's material is the last entry of the asset list. The result is empty when the list is
// empty or ends in another kind.
std::string SectionInfoData::MaskMaterialPath() {
    const size_t last = _atomicPrefabPaths.size();
    return last > 0 && _assetTypes[last - 1] == SectionAssetKind::Material ? ResolvedAssetPath(last - 1) : std::string();
}

// The static casts below depend on the attachment really being of the record's type.
// InstantiateSectionPrefab compares the types before calling, and BindAttachment has just created
// the attachment from that type.
void SectionInfoData::BindMaskMaterial(Attachment* a, sections::ISectionAssetGetter* getter) {
    const std::string path = MaskMaterialPath();
    a->asset = !path.empty() && getter != nullptr ? getter->GetAsset(path) : nullptr;
    // The mask material comes from the asset (null when it is none); Init may apply it.
    std::shared_ptr<engine::Material> material = engine::LoadMaterialAsset(a->asset);
    if (_attachmentType == AttachmentType::SliceCircleMaskAnimation) {
        auto* mask = static_cast<SliceCircleMaskAnimationAttachment*>(a);
        mask->SetupMaterial(std::move(material));
        mask->Init();
    } else if (_attachmentType == AttachmentType::SliceCircleMaskNoiseAnimation) {
        auto* mask = static_cast<SliceCircleMaskNoiseAnimationAttachment*>(a);
        mask->SetupMaterial(std::move(material));
        mask->Init();
    } else {
        static_cast<SliceSquareMaskNoiseAnimationAttachment*>(a)->SetupMaterial(std::move(material));
    }
}

// Adds the attachment for the record's type and feeds it in a fixed order: the param, then the
// parts, then a material where one is needed. Types that fall to the default case receive only the
// parts list. Null comes back when no attachment could be added.
Attachment* SectionInfoData::BindAttachment(engine::GameObject* go, const std::vector<sections::AtomicPrefab*>& parts,
                                            sections::ISectionAssetGetter* getter) {
    Attachment* a = AddAttachment(go, _attachmentType);
    if (a == nullptr) return nullptr;
    switch (_attachmentType) {
        case AttachmentType::EffectRender:
        case AttachmentType::SequenceSpineAnimation:
        case AttachmentType::SingleSpineAnimation:
        case AttachmentType::SingleSpineAnimator:
            a->SetupParam(_bytes, _param);
            a->SetupAtomicObject(parts);
            break;
        case AttachmentType::SliceCircleMaskAnimation:
        case AttachmentType::SliceCircleMaskNoiseAnimation:
        case AttachmentType::SliceSquareMaskNoiseAnimation: {
            a->SetupParam(_bytes, _param);
            a->SetupAtomicObject(parts);
            BindMaskMaterial(a, getter);
            break;
        }
        case AttachmentType::BlackMaskAnimation: a->SetupParam(_bytes, _param); break;
        case AttachmentType::SequenceAnimation: {
            a->SetupParam(_bytes, _param);
            const size_t last = _atomicPrefabPaths.size();
            // The clip, like a mask's material, is the last entry. Without it SetupAtomicObject is
            // not called either, though the param and the parts list are still set.
            const bool hasClip = last > 0 && _assetTypes[last - 1] == SectionAssetKind::AnimationClip;
            engine::Object* clip = hasClip && getter != nullptr ? getter->GetAsset(ResolvedAssetPath(last - 1)) : nullptr;
            if (clip != nullptr) {
                // A clip asset carries no length of its own here: one second.
                static_cast<SequenceAnimationAttachment*>(a)->SetupAnimationClip(clip, 1.0f);
                a->SetupAtomicObject(parts);
            }
            break;
        }
        default: break;
    }
    // Stored for each type and with its null gaps, so position i still answers to entry i of the
    // record's PrefabInfos.
    a->atomicPrefabs = parts;
    return a;
}

// Builds a section from separate part templates, giving way to other work between parts. The key
// is taken by value because the coroutine can outlast the caller's string; the getter, slicer and
// cancellation are plain pointers and must stay alive until the task ends.
Framework::Tasks::Task<engine::GameObject*> SectionInfoData::InstantiateSectionObjectAsync(
    std::string key, sections::ISectionAssetGetter* getAssetGetter, TaskAutoSlicing* taskAutoSlicing,
    Cancellation* cancellation) {
    // A null cancellation counts as never cancelled.
    auto cancelled = [cancellation] { return cancellation != nullptr && cancellation->IsCancellationRequested(); };
    if (getAssetGetter == nullptr) {
        Debug::LogError("[SectionInfoManager] InstantiateSectionObject " + key + " getAssetGetter == null");
        co_return nullptr;
    }
    // An EmptyType section may have no assets and still yields an object with its attachment; for
    // other types an empty list is an error.
    if (_atomicPrefabPaths.empty() && _attachmentType != AttachmentType::EmptyType) {
        Debug::LogError("[SectionInfoManager] InstantiateSectionObject " + key + " paths.Count == 0");
        co_return nullptr;
    }
    // The record may go back to its pool while this waits: keep the buffer.
    const std::shared_ptr<const std::vector<uint8_t>> keep = _bytes;
    const SectionCfg::SectionInfo* info = _info;
    {
        auto wait = TaskAutoSlicing::AutoSlicing(taskAutoSlicing);
        co_await wait;
    }
    // Cancellation is tested after each wait. Here nothing has been made yet, so returning is
    // enough; the later exits have to destroy the half-built object first.
    if (cancelled()) co_return nullptr;
    engine::GameObject* go = engine::GameObject::Create(key);
    // The section stays inactive while parts are added and is switched on only after its
    // attachment is bound, so it is not active half finished.
    go->SetActive(false);
    engine::Transform* root = go->transform();
    const auto* infos = info->PrefabInfos();
    const size_t count = infos == nullptr ? 0 : infos->size();
    // Sized with nulls beforehand, so a part that is skipped or refused leaves a gap instead of
    // shifting those after it.
    std::vector<sections::AtomicPrefab*> parts(count, nullptr);
    const int32_t layer = info->SortingLayer();
    for (size_t i = 0; i < count; ++i) {
        if (cancelled()) {
            engine::Object::DestroyImmediate(go);
            co_return nullptr;
        }
        const SectionCfg::AtomicPrefabInfo* pi = infos->Get(static_cast<flatbuffers::uoffset_t>(i));
        // An entry without a usable path index is passed over silently, whereas a template that
        // cannot be found is logged and then skipped.
        if (pi == nullptr || pi->PathIndex() < 0 || static_cast<size_t>(pi->PathIndex()) >= _atomicPrefabPaths.size())
            continue;
        const std::string path = ResolvedAssetPath(static_cast<size_t>(pi->PathIndex()));
        auto* tmpl = dynamic_cast<engine::GameObject*>(path.empty() ? nullptr : getAssetGetter->GetAsset(path));
        if (tmpl == nullptr) {
            Debug::LogError("[SectionInfo] GetAssetFailed:" + path);
            continue;
        }
        // The copy starts without a parent and joins the section only once its sorting is
        // accepted. A refused copy, or one with no AtomicPrefab on it, is therefore destroyed on
        // its own.
        engine::GameObject* partGo = engine::Instantiate(tmpl, nullptr);
        sections::AtomicPrefab* part = partGo->GetComponent<sections::AtomicPrefab>();
        if (part != nullptr && part->SetupSorting(layer, pi)) {
            parts[i] = part;
            partGo->transform()->SetParent(root, true);
            // Placement is written after parenting, so the record's values replace whatever
            // transform the copy kept when it was attached.
            partGo->transform()->SetPosition(tables::Float3Tool::ToVector3(pi->Position()));
            partGo->transform()->SetEulerAngles(tables::Float3Tool::ToRotate(pi->Rotation()));
            partGo->transform()->SetLocalScale(tables::Float3Tool::ToVector3(pi->Scale()));
            // Extend parts come last, once their host has been accepted, attached and placed.
            part->SetupExtendPrefabs(layer, static_cast<int32_t>(_attachmentType), getAssetGetter,
                                     info->NeedRemoveChildGos() == 1);
        } else {
            engine::Object::DestroyImmediate(partGo);
            Debug::LogError("[SectionInfo] AtomicPrefab Sorting Failed :" + path);
        }
        // Waits a frame only when the slicer asks for it. A cancel during that wait is caught at
        // the top of the next round, or by the check after the loop when this was the last part.
        if (taskAutoSlicing != nullptr && taskAutoSlicing->Checkpoint()) {
            auto wait = taskAutoSlicing->YieldFrame();
            co_await wait;
        }
    }
    if (cancelled()) {
        engine::Object::DestroyImmediate(go);
        co_return nullptr;
    }
    BindAttachment(go, parts, getAssetGetter);
    {
        auto wait = TaskAutoSlicing::AutoSlicing(taskAutoSlicing);
        co_await wait;
    }
    go->SetActive(true);
    // Catches a cancel that came during the last wait or while the object was being activated, so
    // that the caller is not handed a section it gave up.
    if (cancelled()) {
        engine::Object::DestroyImmediate(go);
        co_return nullptr;
    }
    co_return go;
}

// Runs the same build without slicer or cancellation and expects it to finish within the call. A
// task still waiting gives null instead of blocking.
engine::GameObject* SectionInfoData::InstantiateSectionObject(const std::string& key,
                                                              sections::ISectionAssetGetter* getAssetGetter) {
    auto task = InstantiateSectionObjectAsync(key, getAssetGetter, nullptr, nullptr);
    return task.IsCompleted() ? task.Result() : nullptr;
}

engine::GameObject* SectionInfoData::InstantiateSectionObject(
    const std::string& key, std::function<engine::Object*(const std::string&)> assetCallback) {
    // The getter lives on this stack frame, which suffices because the call below does not hand
    // its task on to anyone.
    DelegateSectionAssetGetter getter;
    getter.Init(std::move(assetCallback));
    return InstantiateSectionObject(key, &getter);
}

// Collects what the getter returns for each listed entry, so that sections can be made later from
// the set alone. An entry without a path is added with a null asset. The set keeps a plain pointer
// to this record and must not be used after the record returns to the pool.
std::unique_ptr<SectionInfoAssetSet> SectionInfoData::CreateAssetSet(const std::string& key,
                                                                     sections::ISectionAssetGetter* getAssetGetter) {
    if (getAssetGetter == nullptr || _atomicPrefabPaths.empty()) return nullptr;
    auto set = std::make_unique<SectionInfoAssetSet>();
    set->Init(key, this, _atomicPrefabPaths.size());
    for (size_t i = 0; i < _atomicPrefabPaths.size(); ++i) {
        const std::string path = ResolvedAssetPath(i);
        set->AddRequestAsset(path, path.empty() ? nullptr : getAssetGetter->GetAsset(path));
    }
    return set;
}

// _info and _param point into _bytes, so they are cleared together with it. A build still running
// holds its own share of the buffer. The key stays as it was until the next Init overwrites it.
void SectionInfoData::OnReset4EnterObjectPool() {
    _bytes.reset();
    _info = nullptr;
    _param = nullptr;
    _attachmentType = AttachmentType::NormalRender;
    _atomicPrefabPaths.clear();
    _assetTypes.clear();
    _sectionPrefabPath.clear();
    _sectionInfoManager = nullptr;
    _duration.reset();
}

// ---- SectionInfoAssetSet ----

void SectionInfoAssetSet::Init(std::string key, SectionInfoData* data, size_t capacity) {
    _key = std::move(key);
    _sectionInfoData = data;
    _assetMapping.reserve(capacity);
}

// A path that was never requested and one whose asset failed to load both give null, so callers
// need only one check.
engine::Object* SectionInfoAssetSet::GetAsset(const std::string& path) {
    auto it = _assetMapping.find(path);
    return it == _assetMapping.end() ? nullptr : it->second;
}

engine::GameObject* SectionInfoAssetSet::Instantiate() {
    // The set passes itself as the getter, so the build sees only the assets gathered earlier and
    // loads nothing through the original getter.
    return _sectionInfoData == nullptr ? nullptr : _sectionInfoData->InstantiateSectionObject(_key, this);
}

// ---- SectionPack ----

void SectionPack::Init(SectionInfoManager* sectionInfoManager, std::string packName) {
    _sectionInfoManager = sectionInfoManager;
    _packName = std::move(packName);
}

// The first request for a key takes a pooled record and fills it; later requests return that same
// pointer. A failed lookup is not remembered, so the next call tries again.
SectionInfoData* SectionPack::GetSectionInfoData(const std::string& key) {
    if (auto it = _sectionInfoMapping.find(key); it != _sectionInfoMapping.end()) return it->second;
    const tables::SectionData* record = _sectionInfoManager->Packs().GetSection(key);
    if (record == nullptr) return nullptr;  // SectionPacks logged why, with the key
    SectionInfoData* data = _sectionInfoManager->GetSectionInfoDataFromPool();
    // Init copies the bytes out of the table record, so that record is needed only for the length
    // of this call.
    data->Init(key, _sectionInfoManager, *record);
    _sectionInfoMapping.emplace(key, data);
    return data;
}

// Hands all the pack's records back to the pool before releasing the table pack. Clearing the
// manager pointer at the end turns a second call into a no-op.
void SectionPack::Dispose() {
    if (_sectionInfoManager == nullptr) return;
    for (auto& [key, data] : _sectionInfoMapping) _sectionInfoManager->ReleaseSectionInfoData(data);
    _sectionInfoMapping.clear();
    _sectionInfoManager->Packs().ReleasePack(_packName);
    _sectionInfoManager = nullptr;
}

// ---- SectionInfoSource ----

const AssetBundleMgr::SectionInfoData* SectionInfoSource::GetSectionInfoData(const std::string& key) {
    if (auto it = _cache.find(key); it != _cache.end()) return &it->second;
    SectionInfoData* data = _manager == nullptr ? nullptr : _manager->GetAndLoadSectionInfo(key);
    if (data == nullptr) return nullptr;
    // The entry is created only after the lookup has succeeded, so failures are retried. It holds
    // copies of the paths, so it stays usable after the pooled record has been reset. Its kinds
    // are added in the same order as the paths, one for each.
    AssetBundleMgr::SectionInfoData& out = _cache[key];
    out.SectionPrefabPath = data->SectionPrefabPath();
    out.AtomicPrefabPaths = data->AtomicPrefabPaths();
    // The request loads each part by the kind its bundle stores it under: an
    // object template (found by its atomic part path), a material, a clip.
    for (SectionAssetKind k : data->AssetTypes())
        out.AssetTypes.push_back(k == SectionAssetKind::GameObject ? engine::AssetBundle::kTemplateKind
                                 : k == SectionAssetKind::Material ? std::string(engine::kMaterialAssetKind)
                                                                   : std::string(AssetBundleMgr::AssetKind::AnimationClip));
    return &out;
}

std::string SectionInfoSource::GetAtomicPrefabPath(const std::string& entry) {
    return IsometricSceneUtility::GetAtomicPrefabPath(entry);
}

// ---- SectionInfoManager ----

SectionInfoManager::SectionInfoManager(std::shared_ptr<config::ITableAssetLoader> loader) : _packs(std::move(loader)) {}

// Finds the key's pack, opening it on first use, and returns the record. Null means that the key
// names no pack, that the pack cannot be used, or that it has no such section.
SectionInfoData* SectionInfoManager::GetAndLoadSectionInfo(const std::string& key) {
    std::optional<std::string> name = tables::SectionPacks::PackName(key);
    if (!name) return nullptr;
    if (auto it = _sectionPacks.find(*name); it != _sectionPacks.end()) return it->second.GetSectionInfoData(key);
    _packs.GetSection(key);  // opens the pack
    if (!_packs.IsPackUsable(*name)) {
        _packs.ReleasePack(*name);  // a pack downloaded later is loaded then
        return nullptr;
    }
    // Only usable packs get this far, so being present in the map means that the pack was opened.
    // It stays there even if this key turns out to be missing from it.
    SectionPack& pack = _sectionPacks[*name];
    pack.Init(this, *name);
    return pack.GetSectionInfoData(key);
}

// Unlike GetAndLoadSectionInfo, this does not open a pack: a key from an unopened one gives null.
// Within an open pack it may still decode a record for the first time.
SectionInfoData* SectionInfoManager::GetSectionInfoData(const std::string& key) {
    std::optional<std::string> name = tables::SectionPacks::PackName(key);
    if (!name) return nullptr;
    auto it = _sectionPacks.find(*name);
    return it == _sectionPacks.end() ? nullptr : it->second.GetSectionInfoData(key);
}

// Makes a record from loose bytes, outside any pack or pool, so the caller owns the result.
// GetRoot does no checking of its own, so the bytes are verified before anything reads them.
std::unique_ptr<SectionInfoData> SectionInfoManager::CreateSectionInfoData(const std::vector<uint8_t>& bytes) {
    if (!tables::VerifyTableRoot<SectionCfg::SectionInfo>(bytes.data(), bytes.size())) {
        tables::LogSectionFault(SectionInfoData::DefaultKey, "section bytes are not a SectionInfo");
        return nullptr;
    }
    tables::SectionData record;
    record.key = SectionInfoData::DefaultKey;
    // The bytes are copied in before the root and attachment are taken from that copy. Init works
    // out the param's offset against record.bytes, so pointers into the caller's vector would give
    // a wrong one.
    record.bytes = bytes;
    record.info = flatbuffers::GetRoot<SectionCfg::SectionInfo>(record.bytes.data());
    record.attachment = tables::VerifiedSectionAttachment(record.info, record.key);
    auto data = std::make_unique<SectionInfoData>();
    data->Init(record.key, nullptr, record);
    return data;
}

// Notes the key's pack for later removal, passing over keys that contain "_section". Several keys
// of one pack leave a single name in the set.
void SectionInfoManager::AddTempSectionInfo(const std::string& key) {
    if (key.find("_section") != std::string::npos) return;
    if (std::optional<std::string> name = tables::SectionPacks::PackName(key)) _tempPacks.insert(*name);
}

// Removes whole packs, so each record pointer obtained from them becomes stale, including those
// for keys that were never marked as temporary.
void SectionInfoManager::ClearTempSectionInfo() {
    for (const std::string& name : _tempPacks) RemoveSectionPack(name);
    _tempPacks.clear();
}

void SectionInfoManager::RemoveSectionPack(const std::string& sectionPackName) {
    auto it = _sectionPacks.find(sectionPackName);
    if (it == _sectionPacks.end()) return;
    it->second.Dispose();
    _sectionPacks.erase(it);
}

// _records owns each object ever made, while _pool lists only the idle ones by plain pointer. The
// most recently released record is reused first, and a new one is allocated only when none is
// idle.
SectionInfoData* SectionInfoManager::GetSectionInfoDataFromPool() {
    if (!_pool.empty()) {
        SectionInfoData* d = _pool.back();
        _pool.pop_back();
        return d;
    }
    _records.push_back(std::make_unique<SectionInfoData>());
    return _records.back().get();
}

// The record is reset before it becomes available again. It must be released once per use, as a
// second release would list it twice and let two keys share one object.
void SectionInfoManager::ReleaseSectionInfoData(SectionInfoData* data) {
    if (data == nullptr) return;
    data->OnReset4EnterObjectPool();
    _pool.push_back(data);
}

// The packs go first because disposing them pushes records into _pool and releases entries in
// _packs. The pool is cleared before _records, so that no idle pointer outlasts its object.
void SectionInfoManager::Dispose() {
    _tempPacks.clear();
    for (auto& [name, pack] : _sectionPacks) pack.Dispose();
    _sectionPacks.clear();
    _packs.Clear();
    _pool.clear();
    _records.clear();
}

namespace {

// Registers the component under its kind and exposes its parts list as an authored field.
// InstantiateSectionPrefab relies on that list to match a template's parts with the record's
// entries.
template <class T>
void RegisterSectionAttachmentKind(const std::string& kind) {
    engine::ComponentRegistry::Register<T>(kind);
    engine::ComponentFields::Add(kind, "atomicPrefabs", &T::atomicPrefabs);
}

}  // namespace

void RegisterAttachmentKinds() {
    // The asset references an attachment collects when it wakes.
    AssetBundleMgr::RegisterAssetReferenceKinds();
    RegisterSectionAttachmentKind<NormalRenderAttachment>("NormalRenderAttachment");
    RegisterSectionAttachmentKind<StaticAreaRenderAttachment>("StaticAreaRenderAttachment");
    RegisterSectionAttachmentKind<SpineRenderAttachment>("SpineRenderAttachment");
    RegisterSectionAttachmentKind<SpineRenderAnimatorAttachment>("SpineRenderAnimatorAttachment");
    RegisterSectionAttachmentKind<ShaderAnimationRenderAttachment>("ShaderAnimationRenderAttachment");
    RegisterSectionAttachmentKind<EffectRenderAttachment>("EffectRenderAttachment");
    RegisterSectionAttachmentKind<SequenceSpineAnimationAttachment>("SequenceSpineAnimationAttachment");
    RegisterSectionAttachmentKind<SingleSpineAnimationAttachment>("SingleSpineAnimationAttachment");
    // The two spellings are separate classes with separate kinds, so templates stored under either
    // name resolve, and neither can stand in for the other.
    RegisterSectionAttachmentKind<SingleSpineAnimtorAttachment>("SingleSpineAnimtorAttachment");
    RegisterSectionAttachmentKind<SingleSpineAnimatorAttachment>("SingleSpineAnimatorAttachment");
    RegisterSectionAttachmentKind<SliceCircleMaskAnimationAttachment>("SliceCircleMaskAnimationAttachment");
    RegisterSectionAttachmentKind<SliceCircleMaskNoiseAnimationAttachment>("SliceCircleMaskNoiseAnimationAttachment");
    RegisterSectionAttachmentKind<SliceSquareMaskNoiseAnimationAttachment>("SliceSquareMaskNoiseAnimationAttachment");
    RegisterSectionAttachmentKind<BlackMaskAnimationAttachment>("BlackMaskAnimationAttachment");
    RegisterSectionAttachmentKind<SequenceAnimationAttachment>("SequenceAnimationAttachment");
    RegisterSectionAttachmentKind<EmptyTypeAttachment>("EmptyTypeAttachment");
    // Authored on a section's sprites.
    engine::ComponentRegistry::Register<SpriteRendererRemoveMark>("SpriteRendererRemoveMark");
    // The static initialiser adds these fields once for the whole process, however often the
    // function is called, while the registrations around it run on each call.
    static const bool shakeFields = [] {
        using E = SpriteShakeRangeEditor;
        for (auto [name, field] : {std::pair{"ShakeRangeMin", &E::ShakeRangeMin}, std::pair{"ShakeRangeMax", &E::ShakeRangeMax},
                                   std::pair{"ShakeRangePow", &E::ShakeRangePow}, std::pair{"ShakeAmpStrength", &E::ShakeAmpStrength},
                                   std::pair{"ShakeFrequencyStrength", &E::ShakeFrequencyStrength},
                                   std::pair{"ShakeCycleStrength", &E::ShakeCycleStrength}})
            engine::ComponentFields::Add("SpriteShakeRangeEditor", name, field);
        return true;
    }();
    (void)shakeFields;
    engine::ComponentRegistry::Register<SpriteShakeRangeEditor>("SpriteShakeRangeEditor");
}

}  // namespace storyworld
