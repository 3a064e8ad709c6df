/*
 * Registers cut-scene component kinds by name, along with the TimelineAssetInfo fields that object
 * templates can set.
 */
#include "story/timeline/timeline_component_kinds.h"

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/timeline.h"
#include "story/timeline/director_task_timeline_sync.h"
#include "story/timeline/timeline_asset_info.h"

namespace story {

void RegisterTimelineComponentKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    // This one name stands for the whole set: once it is registered, nothing below runs again.
    if (ComponentRegistry::Has("DirectorTaskTimelineSync")) return;
    // Has its own check, as the director may already be registered elsewhere.
    if (!ComponentRegistry::Has("PlayableDirector")) ComponentRegistry::Register<engine::PlayableDirector>("PlayableDirector");
    ComponentRegistry::Register<DirectorTaskTimelineSync>("DirectorTaskTimelineSync");
    ComponentRegistry::Register<TimelineAssetInfo>("TimelineAssetInfo");
    ComponentFields::Add<TimelineAssetInfo>("TimelineAssetInfo", "HomeCameraController",
                                            &TimelineAssetInfo::HomeCameraController);
    // Templates name the field by this exact string, so its spelling must stay.
    ComponentFields::Add<TimelineAssetInfo>("TimelineAssetInfo", "editorTimeLimePause",
                                            &TimelineAssetInfo::editorTimeLimePause);
    ComponentFields::Add<TimelineAssetInfo>("TimelineAssetInfo", "director", &TimelineAssetInfo::director);
}

}  // namespace story
