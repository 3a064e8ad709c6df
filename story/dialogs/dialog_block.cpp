/*
 * Turns the rows of one dialog into lines that hold their loaded assets, and makes the picture
 * objects those lines show. Building a block builds one entry per row, and each entry takes its
 * portraits and pictures from the asset pack of its timeline instance at that moment, so the pack
 * has to be loaded first. GetAnimatorEntry later instantiates a picture on first request and hands
 * the same instance to later lines. The block owns these instances until Dispose, which the
 * destructor also runs.
 */
#include "story/dialogs/dialog_block.h"

#include "content/requests/asset_request_pack.h"
#include "engine/animator.h"
#include "engine/asset_bundle.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/png.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/ui_graphics.h"
#include "story/dialogs/dialog_module.h"
#include "story/timeline/timeline_analyzer.h"
#include "ui/effects/pad_check.h"

namespace story {

std::shared_ptr<engine::Sprite> DialogEntry::SpriteOf(engine::Object* asset) {
    // The cast gives null for a null asset as well as for an asset of another type, so one test
    // covers both.
    auto* file = dynamic_cast<engine::Asset*>(asset);
    if (file == nullptr) return nullptr;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!engine::DecodePng(file->bytes(), width, height, rgba)) return nullptr;
    auto texture = std::make_shared<engine::Texture>(file->name(), width, height);
    return engine::Sprite::Create(texture, {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f});
}

DialogEntry::DialogEntry(int32_t timelineInstanceId, int32_t dialogId, int32_t index, std::shared_ptr<DialogEntryData> data)
    : timeLineInstanceId(timelineInstanceId), dialogId(dialogId), index(index), data(std::move(data)) {
    AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(timelineInstanceId);
    // The parameter of the same name has been moved from, so the row must be read through
    // this->data. Without a pack or a row the maps stay empty and both lookups answer with
    // nothing.
    if (pack == nullptr || this->data == nullptr) return;
    auto loaded = [pack](const std::string& key) -> engine::Object* {
        if (key.empty()) return nullptr;
        engine::AssetRequestPtr request = pack->Get(key, false);
        return request ? request->asset() : nullptr;
    };
    DialogEntryData& d = *this->data;
    // Resizing first keeps icons in step with their paths. If the second of three paths does not
    // load, slot 1 stays as it was and slot 2 still gets the third portrait.
    auto icons = [&](const DialogList<DialogText>& paths, DialogList<std::shared_ptr<engine::Sprite>>& out) {
        out.resize(paths.size());
        for (size_t i = 0; i < paths.size(); ++i)
            if (engine::Object* asset = loaded(std::string(paths[i]))) out[i] = SpriteOf(asset);
    };
    // The icons go into the shared row, not into this entry, so every holder of the row sees them.
    icons(d.speakerPathList, d.speakerIconList);
    icons(d.listenerPathList, d.listenerIconList);
    for (const DialogPicObjData& pic : d.picObjData) {
        // The first loaded object of a name wins, together with its background flag. A picture
        // whose object is missing also skips its sprite, though a later item of the same name may
        // still supply both.
        if (obj.count(pic.name) == 0) {
            auto* go = dynamic_cast<engine::GameObject*>(loaded(DialogModule::GetDialogNamePath(pic)));
            if (go == nullptr) continue;
            obj[pic.name] = ObjData{go, pic.hasBackGround};
        }
        if (!pic.pic.empty() && sprite.count(pic.name) == 0)
            if (engine::Object* asset = loaded(DialogModule::GetDialogImagePath(pic)))
                if (auto s = SpriteOf(asset)) sprite[pic.name] = std::move(s);
    }
}

DialogEntry::ObjData DialogEntry::GetObjAsset(const std::string& name) const {
    auto it = obj.find(name);
    return it == obj.end() ? ObjData{} : it->second;
}

std::shared_ptr<engine::Sprite> DialogEntry::GetObjSprite(const std::string& name) const {
    auto it = sprite.find(name);
    return it == sprite.end() ? nullptr : it->second;
}

// The screen size is read once, here, so a later change of resolution does not reach this block.
// The index starts at -1, so next() has to run before current().
DialogBlock::DialogBlock(int32_t timelineInstanceId, int32_t dialogId, const DialogEntryList& rows)
    : _widthScale(static_cast<float>(engine::Screen::width()) / TabletReferenceWidth),
      _heightScale(static_cast<float>(engine::Screen::height()) / TabletReferenceHeight) {
    _dialogEntities.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        _dialogEntities.emplace_back(timelineInstanceId, dialogId, static_cast<int32_t>(i), rows[i]);
}

DialogBlock::~DialogBlock() { Dispose(); }

DialogPicAnimatorEntry DialogBlock::GetAnimatorEntry(int32_t index, const std::string& name, engine::Transform* parent) {
    if (auto it = animators.find(name); it != animators.end()) {
        // The cached entry holds raw pointers, so the weak reference decides whether they can
        // still be used.
        if (made_[name]) return it->second;
        animators.erase(it);  // its picture went with the screen it stood under: made again
    }
    DialogPicAnimatorEntry result;
    result.name = name;
    // From here on a failed lookup returns an entry with only its name set and stores nothing, so
    // a later call can try again.
    if (index < 0 || index >= count()) return result;
    const DialogEntry& line = _dialogEntities[static_cast<size_t>(index)];
    const DialogEntry::ObjData asset = line.GetObjAsset(name);
    if (asset.gameObject == nullptr) return result;
    engine::GameObject* go = engine::Instantiate(asset.gameObject, parent);
    result.hasBackGround = asset.hasBackGround;
    result.gameObject = go;
    result.animator = go->GetComponentInChildren<engine::Animator>(true);
    result.spineGraphic = go->GetComponentInChildren<engine::SkeletonGraphic>(true);
    animators[name] = result;
    made_[name] = go;
    if (line.data != nullptr)
        for (const DialogPicObjData& pic : line.data->picObjData) {
            if (pic.name != name) continue;
            engine::Transform* t = go->transform();
            t->SetLocalEulerAngles(pic.rotation);
            // The offset is added to the template's own position: (10, 10, 5) with offset (3, 2,
            // 0) gives (13, 12, 5).
            const engine::Vector3 p = t->localPosition();
            t->SetLocalPosition({p.x + pic.offset.x, p.y + pic.offset.y, p.z + pic.offset.z});
            // This is the height ratio divided by the width ratio. At 2048 by 1536 the width ratio
            // is about 1.535, and 1536 / 1.535 / 750 gives 1.334. On other devices realScale keeps
            // its value, 1 unless set from outside.
            if (PadCheck::CheckTheCurrentDevice())
                realScale = static_cast<float>(engine::Screen::height()) / _widthScale / TabletReferenceHeight;
            t->SetLocalScale({pic.size * realScale, pic.size * realScale, 0});
            if (!pic.pic.empty())
                if (auto s = line.GetObjSprite(name); s != nullptr && s->texture != nullptr)
                    if (auto* image = go->GetComponentInChildren<engine::Image>(true)) {
                        // The rectangle takes the texture's size, so the picture keeps its own
                        // proportions whatever size the template had.
                        if (auto* rt = image->gameObject()->GetComponent<engine::RectTransform>())
                            rt->sizeDelta = {static_cast<float>(s->texture->width()),
                                             static_cast<float>(s->texture->height())};
                        image->sprite = s;
                    }
            break;
        }
    return result;
}

// Instances that went with their screen give null here and are skipped. Afterwards count() is 0,
// references from entry() or current() are dead, and a second call does nothing.
void DialogBlock::Dispose() {
    _dialogEntities.clear();
    for (auto& [name, ref] : made_)
        if (engine::GameObject* g = ref.get()) engine::Object::Destroy(g);
    made_.clear();
    animators.clear();
}

}  // namespace story
