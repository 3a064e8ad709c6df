#include "story/timeline/dialog_select_clip.h"
#include "story/timeline/illustration_clip.h"
#include "story/timeline/open_ui_view_clip.h"
#include "story/timeline/timeline_reader_fields.h"

namespace story {

// One line per clip family; each family reads its own fields in its own file.
void RegisterStoryTimelineKinds(TimelineReaderKinds& kinds) {
    RegisterDialogSelectClipKinds(kinds);
    RegisterOpenUiViewClipKinds(kinds);
    RegisterIllustrationClipKinds(kinds);
}

}  // namespace story
