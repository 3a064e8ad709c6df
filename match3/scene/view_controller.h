#pragma once
// What the logic-to-view consumers do with views beyond filing them: item
// views made, destroyed and removed, effect views made on a cell and their
// configured clips run, an item's data-change clips run, and the board
// camera capture released. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match3/core/hit_property.h"
#include "match3/core/item_type.h"

namespace Core {

class ActionClipTableCache;
class ActionGroupTableCache;
class View;
class ViewDatabases;

class ViewController {
public:
    // A board item view under the hash, centred on the cell block from (row,
    // col) over height x width cells; null (logged) when none could be made.
    static View* GetItemView(int32_t hashCode, ItemType itemType, int32_t row, int32_t col, int32_t height,
                             int32_t width);
    // GetItemView only when the hash has no item view yet.
    static void CreateItemView(int32_t hashCode, ItemType itemType, int32_t row, int32_t col, int32_t height,
                               int32_t width);
    static void DestroyItemView(int32_t hashCode, ItemType itemType, HitSource source);
    static void RemoveItemView(int32_t hashCode);
    static void RemoveEffectItemViewByHashCode(int32_t hashCode);
    static void RemoveEffectItemView(View* view);
    static int32_t GetEffectNewHashCode();

    // The effect view of an effect type on the cell under the hash code (or the
    // text key), placed at the cell; null when none could be made.
    static std::shared_ptr<View> GetEffectView(int32_t effectType, int32_t hashCode, int32_t row, int32_t col,
                                               int32_t& lod);
    static std::shared_ptr<View> GetEffectViewByHashKey(int32_t effectType, const std::string& hashKey, int32_t row,
                                                        int32_t col, int32_t& lod);
    // Runs the effect's clips on its view; the playing time (0 without clips
    // or view, negative when a clip has no end).
    static float OnTriggerEffect(int32_t effectId, int32_t lod, int32_t hashCode, const std::vector<int32_t>& dataArray,
                                 const ViewDatabases& userData);
    static float OnTriggerEffectByHashKey(int32_t effectId, int32_t lod, const std::string& hashKey,
                                          const std::vector<int32_t>& dataArray, const ViewDatabases& userData);
    // The item type's group (level of detail 0) for the data keys on the item view.
    static void OnItemBaseDataChange(ItemType itemType, int32_t hashCode, const std::vector<int32_t>& dataArray,
                                     const ViewDatabases& userData);
    // Every clip of every track of the group on the item view, handed over
    // even when the view is missing; the item's waiting jumps stop first.
    static void ExecClip(int32_t hashCode, const ActionGroupTableCache* group, const ViewDatabases& userData);
    static void ExecClip(View* view, const ActionClipTableCache& clip, const ViewDatabases& userData);
    static void CaptureGameCamera();
    // True lets every view cell re-sort its layers first.
    static void SetCanCapture(bool can);

    // The playing time of a clip group: the largest start plus length; once a
    // clip's sum is negative the result stays negative.
    static float PlayTime(const ActionGroupTableCache& group);
};

}  // namespace Core
