/*
 * Reads the style of every node in a world, compares two such readings, and looks up the furniture
 * records of a task. A caller takes WorldNodeStyles before and after a change and gives both to
 * BuiltFurniture, which lists the differences as JSON. TaskFurniture works apart from these two,
 * on the world's task tables.
 */
#include "tools/shared/story_world_furniture.h"

#include "storyworld/scene/isometric_scene.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/scene/isometric_scene_table.h"
#include "storyworld/task_areas/area_task_record_manager.h"
#include "storyworld/task_areas/task_id_mapping_table.h"
#include "storyworld/task_areas/task_table_manager.h"
#include "storyworld/world/isometric_world.h"

NodeStyles WorldNodeStyles(const storyworld::IsometricWorld& w) {
    NodeStyles styles;
    // A world without data or scene table gives an empty list, in which BuiltFurniture finds no
    // change.
    if (!w.Data() || !w.SceneTable()) return styles;
    for (int32_t area = 0; area < w.SceneTable()->Length(); ++area) {
        styles.emplace_back();
        for (int32_t node = 0; node < w.Data()->Item(area).y; ++node)
            styles.back().push_back(w.Data()->GetFnProperty(area, node, storyworld::FnPropertyType::Style));
    }
    return styles;
}

nlohmann::ordered_json BuiltFurniture(const storyworld::IsometricWorld& w, const NodeStyles& before, const NodeStyles& after) {
    nlohmann::ordered_json built = nlohmann::ordered_json::array();
    // Only areas and nodes present in both readings are compared; one that exists in a single
    // reading is left out.
    for (size_t area = 0; area < before.size() && area < after.size(); ++area)
        for (size_t node = 0; node < before[area].size() && node < after[area].size(); ++node)
            if (before[area][node] != after[area][node])
                built.push_back({{"area", area}, {"node", node}, {"from", before[area][node]}, {"now", after[area][node]},
                                 {"shown", w.Scene() && w.Scene()->GetFssAttachmentById(after[area][node]) != nullptr}});
    return built;
}

std::optional<TaskFurnitureRecords> TaskFurniture(const storyworld::IsometricWorld& w, int32_t task) {
    const storyworld::TaskTableManager* tasks = w.TaskTable;
    const storyworld::AreaTaskRecordManager* records = tasks ? tasks->TaskRecordManager() : nullptr;
    TaskFurnitureRecords out;
    int32_t index = -1;
    if (records == nullptr || !records->TryGetRecordIndex(task, index) || !records->TryGetRecord(index, out.records))
        return std::nullopt;
    // Takes the thousands and hundreds digits of the id: 12345 / 100 = 123, and 123 % 100 = 23.
    // Without a mapping table the area stays -1.
    out.area = tasks->IdMappingTable() ? tasks->IdMappingTable()->GetSceneWorldAreaId(task) / 100 % 100 : -1;
    return out;
}
