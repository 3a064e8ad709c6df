#pragma once
// What the interface kit adds to the game's boot (`GameBootLayers`): the
// screens' Lua surface, their component kinds and content loaders, the
// languages' hooks and the texts the boot asks of them; before the first scene the update screen's text refresher, the
// widgets' sound player, and the built-in mail templates and inline-sprite
// dictionary, which stay loaded as long as this object lives.

#include <memory>

struct BootContentHooks;
struct GameBootLayers;
class MailTemplateController;
class SerializationSpriteDict;

namespace ui {

class UIBootLayer {
public:
    UIBootLayer();
    ~UIBootLayer();
    UIBootLayer(const UIBootLayer&) = delete;
    UIBootLayer& operator=(const UIBootLayer&) = delete;

    // Points the boot's `installWorlds` and `beforeFirstScene` at the two
    // steps below; this object must outlive the boot's start.
    void Fill(GameBootLayers& layers);
    // The screens' Lua classes for every machine made from now on, the kinds
    // of the kit and its effects, the kit's content loaders, the languages' hooks, and the boot's text questions answered by the
    // language manager.
    void InstallWorlds(BootContentHooks& hooks);
    // The screens' services, the text assets they read (a refused record is
    // logged with its asset's name) and the start of the particle atlases' load.
    void BeforeFirstScene();

    const MailTemplateController& mailTemplates() const;
    const SerializationSpriteDict& inlineSprites() const;

private:
    struct TextAssets;
    std::unique_ptr<TextAssets> texts_;
};

}  // namespace ui
