#include "tools/tessily_story/story_languages.h"

#include <exception>

#include "engine/font.h"
#include "runtime/core/singleton.h"
#include "services/files/qm_aes.h"
#include "story/entry/story_frame.h"
#include "ui/localisation/language_manager.h"

namespace {
// The area tables come a frame after they are asked for; the fonts may take longer.
constexpr int kFrames = 600;
constexpr float kFrame = 1.0f / 30;
}  // namespace

bool BuildStoryLanguages(std::string& error) {
    story::StoryFrame::EnsureServices();
    // The stored language choice is written encrypted, as the boot writes it.
    FileCipherKey::UseRunKeyUnlessSet();
    // The runs put no text on a screen: every text takes the built-in face,
    // so the story content ships no font tables.
    Localisation::LanguageManager::GlobalFont = engine::Font::BuiltinFallback();
    Localisation::LanguageManager::gotGlobalFont = true;
    auto languages = Global::Singleton::GetInstance<Localisation::LanguageManager>();
    auto init = languages->InitAsync();
    for (int i = 0; i < kFrames && !init.IsCompleted(); ++i) story::StoryFrame::Step(kFrame);
    if (!init.IsCompleted()) {
        error = "the language tables were not built within " + std::to_string(kFrames) + " frames";
        return false;
    }
    if (init.IsFaulted()) {
        try {
            init.Result();
            error = "the language tables could not be built";
        } catch (const std::exception& e) {
            error = std::string("the language tables could not be built: ") + e.what();
        }
        return false;
    }
    return true;
}
