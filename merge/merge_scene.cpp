#include "merge/merge_scene.h"

#include "engine/object.h"
#include "merge/merge_lua_bindings.h"
#include "services/audio/audio_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace merge {

std::unique_ptr<MergeScene> MergeScene::Open(MergeManager& manager, Lua::Env& env,
                                             std::unique_ptr<IMergeBridge> bridge,
                                             const MergeSceneContent& content) {
    std::unique_ptr<MergeScene> scene(new MergeScene());
    scene->manager_ = &manager;
    InstallMergeBindings(env);
    if (!bridge) bridge = LuaMergeBridge(env.Global().Get<Lua::LuaTable>("MergeBridge"));

    engine::GameObject* root = engine::GameObject::Create("MergeMain");
    auto child = [root](const char* name) {
        engine::GameObject* o = engine::GameObject::Create(name);
        o->transform()->SetParent(root->transform(), false);
        return o;
    };
    scene->root_ = root;
    engine::GameObject* chessBoard = child("chessBoard");
    engine::GameObject* pieceLayer = child("pieceLayer");
    engine::GameObject* overLayer = child("overLayer");
    engine::GameObject* selectImg = child("selectImg");
    selectImg->AddComponent<engine::Image>()->sprite = std::make_shared<engine::Sprite>("Merge_SelectFrame");
    selectImg->SetActive(false);

    auto sprite = [](const std::string& name) { return std::make_shared<const engine::Sprite>(name); };
    manager.services.scene = {chessBoard, sprite(content.gridSprite1), sprite(content.gridSprite2),
                              sprite(content.gridSprite3)};
    scene->views_ = std::make_unique<EngineMergeViews>(pieceLayer, overLayer);
    manager.services.views = scene->views_.get();
    manager.services.playSound = [](int32_t id) { AudioManager::Instance().playSoundEffect(id); };

    scene->main_ = std::make_unique<MergeMain>(std::move(bridge), manager);
    MergeMain& main = *scene->main_;
    main.chessBoard = chessBoard;
    main.selectImg = selectImg;
    main.pieceLayer = pieceLayer;
    main.overLayer = overLayer;
    for (const std::string& name : content.coverSprites)
        main.CoverSprites.push_back(name.empty() ? nullptr : sprite(name));
    return scene;
}

MergeScene::~MergeScene() {
    if (main_) main_->Destroy();
    main_.reset();
    // The board's services must not outlive the scene they point into.
    if (manager_) {
        manager_->services.scene = {};
        manager_->services.views = nullptr;
        manager_->services.playSound = nullptr;
    }
    if (root_) engine::Object::Destroy(root_);
}

}  // namespace merge
