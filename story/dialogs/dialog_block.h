#pragma once
// The lines of one dialog id as a cut-scene instance plays them, with the
// portraits and picture objects taken from that instance's asset pack, and
// the picture objects instantiated while the dialog plays. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "story/dialogs/dialog_entry_data.h"

namespace engine {
class Animator;
class GameObject;
class Object;
class SkeletonGraphic;
class Sprite;
class Transform;
}  // namespace engine

namespace story {

struct DialogEntry {
    struct ObjData {
        engine::GameObject* gameObject = nullptr;
        bool hasBackGround = false;
    };

    DialogEntry(int32_t timelineInstanceId, int32_t dialogId, int32_t index, std::shared_ptr<DialogEntryData> data);

    ObjData GetObjAsset(const std::string& name) const;
    std::shared_ptr<engine::Sprite> GetObjSprite(const std::string& name) const;

    int32_t timeLineInstanceId = 0;
    int32_t dialogId = 0;
    int32_t index = 0;
    std::shared_ptr<DialogEntryData> data;
    std::unordered_map<std::string, ObjData> obj;
    std::unordered_map<std::string, std::shared_ptr<engine::Sprite>> sprite;

    // A sprite over the whole texture of a loaded picture asset, or none.
    static std::shared_ptr<engine::Sprite> SpriteOf(engine::Object* asset);
};

struct DialogPicAnimatorEntry {
    std::string name;
    bool hasBackGround = false;
    engine::GameObject* gameObject = nullptr;
    engine::Animator* animator = nullptr;
    engine::SkeletonGraphic* spineGraphic = nullptr;
};

class DialogBlock {
public:
    static constexpr float TabletReferenceWidth = 1334;
    static constexpr float TabletReferenceHeight = 750;

    DialogBlock(int32_t timelineInstanceId, int32_t dialogId, const DialogEntryList& rows);
    ~DialogBlock();
    DialogBlock(const DialogBlock&) = delete;
    DialogBlock& operator=(const DialogBlock&) = delete;

    int32_t count() const { return static_cast<int32_t>(_dialogEntities.size()); }
    DialogEntry& current() { return _dialogEntities.at(static_cast<size_t>(_currentIndex)); }
    int32_t currentIndex() const { return _currentIndex; }
    bool hasCurrent() const { return _currentIndex >= 0 && _currentIndex < count(); }
    bool hasNext() const { return count() >= 1 && _currentIndex < count() - 1; }
    void next() { ++_currentIndex; }
    void SetIndexToLast() { _currentIndex = count() - 1; }
    DialogEntry& entry(int32_t index) { return _dialogEntities.at(static_cast<size_t>(index)); }

    // The picture object of a name, instantiated once per block from the
    // template of the given line and placed from that line's picture data.
    DialogPicAnimatorEntry GetAnimatorEntry(int32_t index, const std::string& name, engine::Transform* parent);
    void Dispose();

    float realScale = 1;

private:
    float _widthScale = 1;
    float _heightScale = 1;
    int32_t _currentIndex = -1;
    std::vector<DialogEntry> _dialogEntities;
    std::unordered_map<std::string, DialogPicAnimatorEntry> animators;
    // The pictures made, known weakly: the screen they stand under may go first.
    std::unordered_map<std::string, engine::ObjectRef<engine::GameObject>> made_;
};

}  // namespace story
