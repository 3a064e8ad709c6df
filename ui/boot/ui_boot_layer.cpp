#include "ui/boot/ui_boot_layer.h"

#include <memory>
#include <string>
#include <vector>

#include "data/storage/archive.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/audio/audio_manager.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/game_boot.h"
#include "startup/legacy/update_controller.h"
#include "startup/video/cg_players.h"
#include "storyworld/scene/scene_manager.h"
#include "ui/boot/ui_asset_loader.h"
#include "ui/effects/effect_kinds.h"
#include "ui/effects/mail_template_controller.h"
#include "ui/effects/particle_loader.h"
#include "ui/effects/text_pro.h"
#include "ui/framework/ui_hooks.h"
#include "ui/framework/ui_kinds.h"
#include "ui/framework/ui_lua_bindings.h"
#include "ui/framework/ui_manager.h"
#include "ui/framework/zb_text.h"
#include "ui/localisation/language_manager.h"

namespace ui {

namespace {

std::shared_ptr<Localisation::LanguageManager> Languages() {
    return Global::Singleton::GetInstance<Localisation::LanguageManager>();
}

}  // namespace

struct UIBootLayer::TextAssets {
    MailTemplateController mail;
    SerializationSpriteDict sprites;
};

UIBootLayer::UIBootLayer() : texts_(std::make_unique<TextAssets>()) {}

UIBootLayer::~UIBootLayer() {
    if (TextProQuad::SharedSprites == &texts_->sprites) TextProQuad::SharedSprites = nullptr;
}

void UIBootLayer::Fill(GameBootLayers& layers) {
    layers.installWorlds = [this](BootContentHooks& hooks) { InstallWorlds(hooks); };
    layers.beforeFirstScene = [this] { BeforeFirstScene(); };
}

void UIBootLayer::InstallWorlds(BootContentHooks& hooks) {
    RegisterUIBindingInstaller();
    // What screens, composites and effects are built of, and where their templates, sprites and atlases come from.
    RegisterUIKinds();
    RegisterEffectKinds();
    UIHooks::SetAssetLoader(std::make_shared<PackageUIAssets>());
    UIManager::InstallGuideWindowCheck();
    UIManager::InstallGuideSprites();
    UIManager::InstallSceneUiLayers();
    // Languages: the built-in start-up texts of the stored or device language,
    // and the word filter started by the channel configuration step.
    Localisation::InstallLocalisationHooks();
    hooks.getUpdateText = [](int id) {
        auto languages = Languages();
        if (!languages->updateLanguage()) languages->CreateUpdateLangConfig();
        return languages->getUpdateText(id).value_or("");
    };
    hooks.getUIText = [](int id) { return Languages()->getUIText(id); };
    hooks.getChannelStoreName = [] { return Languages()->GetChannelStoreName(); };
    hooks.getLanguage = [] { return static_cast<int>(Languages()->LanguageID()); };
    // The opening video's subtitles are start-up texts; its sound follows the player's music switch.
    VideoHooks video;
    video.isBgmClosed = [] { return storage::UserInfoArchive::isBGMClose.load(); };
    video.getPreloadText = [](int id, bool rightToLeft) {
        auto languages = Languages();
        if (!languages->updateLanguage()) languages->CreateUpdateLangConfig();
        return languages->GetPreloadText(id, rightToLeft);
    };
    // The splash's next scene and the opening video's scene go through the
    // game's scene manager, so its load listeners and trackers see them.
    video.loadSceneAsync = [](const std::string& scene, bool release) {
        Global::Singleton::GetInstance<storyworld::SceneManager>()->LoadSceneAsync(scene, release);
    };
    video.unloadSceneAsync = [](const std::string& scene) {
        Global::Singleton::GetInstance<storyworld::SceneManager>()->UnloadSceneAsync(scene);
    };
    VideoHooks::Install(std::move(video));
}

void UIBootLayer::BeforeFirstScene() {
    // The update screen's texts take the language's font and size again without a new text.
    UpdateController::SetTextRefresher([](engine::Text* text) {
        if (auto* widget = text->GetComponent<ZBText>()) {
            widget->textID = 0;
            widget->SetText();
        }
    });
    UIHooks::SetSoundPlayer([](int32_t id) { AudioManager::Instance().playSoundEffect(id); });
    // The shared particle atlases, read before any scene enables a system with a loader.
    ParticleLoader::Initialize();

    std::vector<std::string> refused;
    const bool mailLoaded = texts_->mail.EnsureLoaded(&refused);
    const bool spritesLoaded = texts_->sprites.LoadResource("TextProSprites", &refused);
    TextProQuad::SharedSprites = spritesLoaded ? &texts_->sprites : nullptr;
    for (const std::string& e : refused) ZBDebug::LogError(e);
    const auto& t = texts_->mail.data();
    ZBDebug::Log("host", "mail templates: {0} titles, {1} contents, signature {2}",
                 {mailLoaded ? std::to_string(t.TitleList.size()) : std::string("none"),
                  std::to_string(t.ContentList.size()), texts_->mail.GetSign(3).value_or("none")});
    ZBDebug::Log("host", "sprite dictionary: {0} sprites",
                 {spritesLoaded ? std::to_string(texts_->sprites.serializationKeys.size()) : std::string("none")});
}

const MailTemplateController& UIBootLayer::mailTemplates() const { return texts_->mail; }

const SerializationSpriteDict& UIBootLayer::inlineSprites() const { return texts_->sprites; }

}  // namespace ui
