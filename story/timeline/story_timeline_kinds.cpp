#include "story/timeline/timeline_reader_fields.h"

namespace story {

// One line per clip family; each family reads its own fields in its own file.
void RegisterStoryTimelineKinds(TimelineReaderKinds& kinds) {
    (void)kinds;
}

}  // namespace story
