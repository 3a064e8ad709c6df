#include "tools/host_boot.h"

#include <string>
#include <utility>
#include <vector>

#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/audio/audio_manager.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/legacy/update_controller.h"
#include "story/entry/story_world_entry.h"
#include "story/npc/ui_visible_check.h"
#include "tools/sample_screen.h"
#include "ui/effects/mail_template_controller.h"
#include "ui/effects/text_pro.h"
#include "ui/framework/ui_hooks.h"
#include "ui/framework/ui_lua_bindings.h"
#include "ui/framework/zb_text.h"
#include "ui/localisation/language_manager.h"

namespace host {

namespace {

// The mail templates and the inline-sprite dictionary of the built-in
// resources: verified on load, a refused record logged with its asset's name.
void LoadTextAssets(MailTemplateController& mail, SerializationSpriteDict& sprites) {
    std::vector<std::string> refused;
    const bool mailLoaded = mail.EnsureLoaded(&refused);
    const bool spritesLoaded = sprites.LoadResource("TextProSprites", &refused);
    for (const std::string& e : refused) ZBDebug::LogError(e);
    const auto& t = mail.data();
    ZBDebug::Log("host", "mail templates: {0} titles, {1} contents, signature {2}",
                 {mailLoaded ? std::to_string(t.TitleList.size()) : std::string("none"),
                  std::to_string(t.ContentList.size()), mail.GetSign(3).value_or("none")});
    ZBDebug::Log("host", "sprite dictionary: {0} sprites",
                 {spritesLoaded ? std::to_string(sprites.serializationKeys.size()) : std::string("none")});
}

}  // namespace

struct HostBoot::Screens {
    MailTemplateController mailTemplates;
    SerializationSpriteDict inlineSprites;
};

HostBoot::HostBoot() = default;

HostBoot::~HostBoot() = default;

bool HostBoot::Start(const BootOptions& options, std::string& error) {
    screens_ = std::make_unique<Screens>();
    GameBootLayers layers;
    layers.registerKinds = [] { SampleScreen::RegisterKinds(); };
    layers.installWorlds = [](BootContentHooks& hooks) {
        // The story world as the game builds it: its hooks, kinds and Lua classes.
        story::StoryWorldEntry::Options storyOptions;
        storyOptions.startDownload = [] {
            ZBDebug::Log("host", "story task download: the host's content is already in place");
        };
        story::StoryWorldEntry::Install(std::move(storyOptions));
        ui::RegisterUIBindingInstaller();
        // Languages: the built-in start-up texts of the stored or device language,
        // and the word filter started by the channel configuration step.
        Localisation::InstallLocalisationHooks();
        hooks.getUpdateText = [](int id) {
            auto languages = Global::Singleton::GetInstance<Localisation::LanguageManager>();
            if (!languages->updateLanguage()) languages->CreateUpdateLangConfig();
            return languages->getUpdateText(id).value_or("");
        };
        hooks.getUIText = [](int id) {
            return Global::Singleton::GetInstance<Localisation::LanguageManager>()->getUIText(id);
        };
        hooks.getChannelStoreName = [] {
            return Global::Singleton::GetInstance<Localisation::LanguageManager>()->GetChannelStoreName();
        };
        hooks.getLanguage = [] {
            return static_cast<int>(Global::Singleton::GetInstance<Localisation::LanguageManager>()->LanguageID());
        };
    };
    layers.beforeFirstScene = [screens = screens_.get()] {
        // The update screen's texts take the language's font and size again without a new text.
        UpdateController::SetTextRefresher([](engine::Text* text) {
            if (auto* widget = text->GetComponent<ZBText>()) {
                widget->textID = 0;
                widget->SetText();
            }
        });
        ui::UIHooks::SetSoundPlayer([](int32_t id) { AudioManager::Instance().playSoundEffect(id); });
        // The off-screen animation dump asks the UI camera's view.
        UIVisibleCheck::InstallForSceneAnimationCheck();
        LoadTextAssets(screens->mailTemplates, screens->inlineSprites);
    };
    return boot_.Start(options, layers, error);
}

}  // namespace host
