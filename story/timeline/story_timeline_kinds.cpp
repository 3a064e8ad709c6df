#include "story/timeline/timeline_reader_fields.h"

#include "story/timeline/hand_object_clip.h"
#include "story/timeline/npc_timeline_clip.h"

namespace story {

// One line per clip family; each family reads its own fields in its own file.
void RegisterStoryTimelineKinds(TimelineReaderKinds& kinds) {
    RegisterNpcTimelineClipKinds(kinds);
    RegisterHandObjectClipKinds(kinds);
}

}  // namespace story
