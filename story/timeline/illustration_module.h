#pragma once
// The illustration module of cut-scenes: takes a full-screen illustration
// (as a phone screen, a letter or a comic) from the cut-scene's pack, keeps
// it for the scripts' page and raises the show event; every stop hides it
// and drops the pictures. The page clears info.isPlaying when it closes.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "story/timeline/timeline_manager.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace story {

struct IllustrationInfo {
    bool isPlaying = false;
};

struct PhoneInfo {
    std::string phoneNpcName;
    std::string phoneImage;
};

// Text ids of the letter's parts.
struct LetterInfo {
    int32_t envelopeContent = 0;
    int32_t paperTitle = 0;
    int32_t paperContent = 0;
    int32_t paperSignature = 0;
};

class IllustrationModule : public TrackModuleBase {
public:
    static constexpr const char* LetterTemplateKey = "Letter_Template.prefab";

    // False, changing nothing, when the pack holds no loaded illustration of the name.
    bool OnEnterClip(int32_t timeLineInstanceId, const std::string& illustrationName, bool isDialog, bool isPhone,
                     const PhoneInfo& phoneInfo, bool isLetter, const LetterInfo& letterInfo, bool IsComics,
                     int32_t SkipNameId);
    // Raises HideIllustration and drops the pictures.
    void OnStop() override;

    bool isDialog = false;
    bool isPhone = false;
    bool isLetter = false;
    bool IsComics = false;
    PhoneInfo phoneInfo;
    LetterInfo letterInfo;
    std::shared_ptr<engine::Sprite> sprite;
    engine::GameObject* illustrationPrefab = nullptr;
    engine::GameObject* letterPrefab = nullptr;
    std::shared_ptr<IllustrationInfo> info = std::make_shared<IllustrationInfo>();
    int32_t SkipNameId = 0;
};

}  // namespace story
