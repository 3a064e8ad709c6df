#pragma once
// The page module of cut-scenes: opens a completion or share page with a
// picture (a pre-loaded one, or a capture of the main camera's view) or one
// of the other pages, through events the scripts' pages observe. The page
// clears the record's isPlaying when it closes. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "story/timeline/timeline_manager.h"

namespace engine {
class Sprite;
}

namespace story {

struct OpenUIInfo {
    enum class OpenUI : uint32_t { AreaCompleted = 0, BranchRoomCompleted = 1, ShareView = 2 };
    enum class OtherUI : uint32_t { BranchRoomPreviewUI = 0, LoadingViewUI = 1, ShareView = 2, DialogMemoryView = 3 };
    enum class SystemType : uint32_t { Area = 0, BranchRoom = 1, BP = 2, DecorActivity = 3 };

    uint32_t type = 0;
    bool isPlaying = false;
    std::shared_ptr<engine::Sprite> sprite;
    uint32_t systemType = 0;
    std::string ToJson() const;
};

class OpenUIModule : public TrackModuleBase {
public:
    // The share A/B value has a word that starts with "b": pages show a capture.
    static bool ShareWantsCapture();

    // Raises ShowOtherUI (info), or ShowOpenUI (info, captured); a capture
    // raises it when the camera has rendered, unless the cut-scene stopped meanwhile.
    void OnEnterClip(int32_t timeLineInstanceId, bool isOtherUI, uint32_t otherUiType, uint32_t uiType,
                     const std::string& spriteName, uint32_t systemType);

    std::shared_ptr<OpenUIInfo> info = std::make_shared<OpenUIInfo>();

private:
    void Capture(uint32_t uiType, uint32_t systemType, bool shareCapture);
};

}  // namespace story
