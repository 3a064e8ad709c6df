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

class ActionGroupTableCache;
class View;
class ViewDatabases;

class ViewController {
public:
    static void CreateItemView(int32_t hashCode, ItemType itemType, int32_t row, int32_t col, int32_t height,
                               int32_t width);
    static void DestroyItemView(int32_t hashCode, ItemType itemType, HitSource source);
    static void RemoveItemView(int32_t hashCode);
    static void RemoveEffectItemViewByHashCode(int32_t hashCode);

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
    // Every clip of every track of the group on the item view.
    static void ExecClip(int32_t hashCode, const ActionGroupTableCache* group, const ViewDatabases& userData);
    static void CaptureGameCamera();

    // The playing time of a clip group: the largest start plus length; once a
    // clip's sum is negative the result stays negative.
    static float PlayTime(const ActionGroupTableCache& group);
};

}  // namespace Core
