#include "story/timeline/audio_controller_clip.h"
#include "story/timeline/black_screen_clip.h"
#include "story/timeline/dialog_clip.h"
#include "story/timeline/dialog_select_clip.h"
#include "story/timeline/illustration_clip.h"
#include "story/timeline/open_ui_view_clip.h"
#include "story/timeline/timeline_reader_fields.h"
#include "story/timeline/video_timeline_clip.h"

namespace story {

// One line per clip family; each family reads its own fields in its own file.
void RegisterStoryTimelineKinds(TimelineReaderKinds& kinds) {
    RegisterDialogClipKinds(kinds);
    RegisterBlackScreenClipKinds(kinds);
    RegisterVideoTimelineClipKinds(kinds);
    RegisterAudioControllerClipKinds(kinds);
    RegisterDialogSelectClipKinds(kinds);
    RegisterOpenUiViewClipKinds(kinds);
    RegisterIllustrationClipKinds(kinds);
}

}  // namespace story
