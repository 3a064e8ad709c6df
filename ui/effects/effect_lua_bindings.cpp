/*
 * Binds the effect components to a Lua environment, so that a script's call or property access
 * lands on the live C++ object. Most entries are thin lambdas that turn Lua-friendly values into
 * engine ones: a point arrives as separate numbers or a table of floats, and an enum travels as an
 * integer. The component keeps the state, and what a script reads as a float table is a copy of
 * it. One install call first describes the classes to the given environment, then registers the
 * component types with ComponentClasses, which takes no environment. The level scene comes last,
 * as the way to reach the capture component on its camera.
 */
#include "ui/effects/effect_lua_bindings.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "match3/scene/game_scene.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/effects/background_blur_controller.h"
#include "ui/effects/drag_camera.h"
#include "ui/effects/furniture_twinkle_control.h"
#include "ui/effects/game_camera_capture.h"
#include "ui/effects/grap_screen_share.h"
#include "ui/effects/hyperlink_text.h"
#include "ui/effects/particle_loader.h"
#include "ui/effects/safe_area_rect.h"
#include "ui/effects/text_pro.h"
#include "ui/framework/component_classes.h"

namespace ui {

namespace {

using engine::Vector2;
using engine::Vector3;

Vector3 V3(float x, float y, float z) { return {x, y, z}; }
// Accepts a table of any length: a missing entry counts as 0 and entries past the second are
// ignored. So {40} gives (40, 0) and an empty table gives (0, 0), and a script may leave out the
// y.
Vector2 ToV2(const std::vector<float>& v) { return {v.size() > 0 ? v[0] : 0, v.size() > 1 ? v[1] : 0}; }
// The vector is a copy. A script that changes an entry of it does not move anything; it has to
// assign a whole table back through a property that has a setter.
std::vector<float> FromV2(Vector2 v) { return {v.x, v.y}; }

// Looked up again at each read of Instance, so no pointer to the control is kept here.
std::shared_ptr<FurnitureTwinkleControl> Twinkle() { return Global::Singleton::GetInstance<FurnitureTwinkleControl>(); }

// A picture for TextPro.AddImage: sprite, width, height, centred, and what a tap on it does.
SpriteInfo Info(std::shared_ptr<engine::Sprite> sprite, float width, float height, bool center, std::function<void()> click) {
    // The same width and height go into both the sprite's own size and the size of the picture in
    // the text, so a picture added from Lua has equal values in the two. A null click is allowed
    // and leaves OnClick empty.
    SpriteInfo info;
    info.sprite.sprite = std::move(sprite);
    info.sprite.size = {width, height};
    info.size = {width, height};
    info.isCenter = center;
    info.OnClick = std::move(click);
    return info;
}

// What Lua holds for one element of the top bar. It owns only itself: e points into the elements
// vector of a TopUIAniBehaviour, so it is good only while that behaviour lives and its vector
// keeps its storage. GetElement sets e before handing the object out, and the accessors rely on
// that by using it without a null check.
struct TopElement {
    TopUIElement* e = nullptr;
};

}  // namespace

// Describes all classes to env, then registers the component types. An effect component that
// scripts should both add by name and call needs an entry in each of the two parts.
void InstallEffectBindings(Lua::Env& env) {
    // These two get no members here. They are described so that scripts can hold such objects and
    // pass them on, as with the textures for SetExternalTexture or the target of a top bar
    // element.
    Lua::Class<engine::Texture>(env, "Texture");
    Lua::Class<engine::RectTransform>(env, "RectTransform");

    // Positions come in as three plain numbers, because scripts have no vector type in these
    // calls. moverect, isMoving and position have no setter: a script moves the camera through
    // SetDragPos or DOAnchorPos, and the allowed rectangle is set from C++. moverect reads as x,
    // y, width, height in that order.
    Lua::Class<DragCamera>(env, "DragCamera")
        .Method("SetDragPos", [](DragCamera* d, float x, float y, float z) { d->SetDragPos(V3(x, y, z)); })
        .Method("DOAnchorPos", [](DragCamera* d, float x, float y, float z, float duration) { d->DOAnchorPos(V3(x, y, z), duration); })
        .Property("uitrans", [](DragCamera* d) { return d->uitrans.get(); },
                  [](DragCamera* d, engine::GameObject* g) { d->uitrans = g; })
        .Property("moverect", [](DragCamera* d) { return std::vector<float>{d->moverect.x, d->moverect.y, d->moverect.width, d->moverect.height}; })
        .Property("isMoving", [](DragCamera* d) { return d->isMoving(); })
        .Property("position", [](DragCamera* d) {
            const Vector3 p = d->transform()->position();
            return std::vector<float>{p.x, p.y, p.z};
        });

    // Scripts reach the control through Instance. The lists of furniture ids are taken by value,
    // so the deferred variant can move its list on into the control while the direct one passes it
    // along for the call. _curFId can be read but not assigned.
    Lua::Class<FurnitureTwinkleControl>(env, "FurnitureTwinkleControl")
        .StaticProperty("Instance", [] { return Twinkle(); })
        .Method("OpenFurnitureTwinkle", [](FurnitureTwinkleControl* t, int64_t fid) { t->OpenFurnitureTwinkle(fid); })
        .Method("CloseFurnitureTwinkle", [](FurnitureTwinkleControl* t) { t->CloseFurnitureTwinkle(); })
        .Method("OpenFurnitureGroupTwinkle", [](FurnitureTwinkleControl* t, std::vector<int64_t> fids) { t->OpenFurnitureGroupTwinkle(fids); })
        .Method("OpenFurnitureGroupTwinkleAfterEndPatchLoadAsset",
                [](FurnitureTwinkleControl* t, std::vector<int64_t> fids) { t->OpenFurnitureGroupTwinkleAfterEndPatchLoadAsset(std::move(fids)); })
        .Method("CloseFurnitureGroupTwinkle", [](FurnitureTwinkleControl* t) { t->CloseFurnitureGroupTwinkle(); })
        .Field("curNeedTwinkleFIds", &FurnitureTwinkleControl::curNeedTwinkleFIds)
        .Property("_curFId", [](FurnitureTwinkleControl* t) { return t->_curFId; });

    // completeCallback is bound as a field, so a script assigns a plain function to it and a later
    // assignment replaces the earlier one. It should be set before Show, so that the report at the
    // end of the fade has somewhere to go.
    Lua::Class<BackgroundBlurController>(env, "BackgroundBlurController")
        .Method("Show", &BackgroundBlurController::Show)
        .Method("Hide", &BackgroundBlurController::Hide)
        .Method("SetFadeSpeed", &BackgroundBlurController::SetFadeSpeed)
        .Method("SetExternalTexture",
                [](BackgroundBlurController* b, std::vector<std::shared_ptr<engine::Texture>> sprites) { b->SetExternalTexture(sprites); })
        .Method("setSwitch", &BackgroundBlurController::setSwitch)
        .Method("getAlpha", &BackgroundBlurController::getAlpha)
        .Method("getPassedTime", &BackgroundBlurController::getPassedTime)
        .Field("completeCallback", &BackgroundBlurController::completeCallback);
    // Names are bound exactly as the class spells them, getLasTime included; scripts call them by
    // these strings, so changing one here breaks its callers. material and lastTime are fields and
    // can be assigned from a script as well as read.
    Lua::Class<shaderController>(env, "shaderController")
        .Method("SetTimeIn", &shaderController::SetTimeIn)
        .Method("SetTimeOut", &shaderController::SetTimeOut)
        .Method("setLastTime", &shaderController::setLastTime)
        .Method("getLasTime", &shaderController::getLasTime)
        .Method("getPassedTime", &shaderController::getPassedTime)
        .Method("setSwitch", &shaderController::setSwitch)
        .Method("getAlpha", &shaderController::getAlpha)
        .Field("material", &shaderController::material)
        .Field("lastTime", &shaderController::lastTime);
    Lua::Class<NoOverdrawImage>(env, "NoOverdrawImage").Method("Rebuild", [](NoOverdrawImage* i) { i->Rebuild(); });

    // Pictures can be added and cleared from Lua, but the text, the count and the clicked picture
    // are read only here. A script changes the text through TextProQuad.SetTextProText, which
    // fills in the pictures for the tags it finds.
    Lua::Class<TextPro>(env, "TextPro")
        .Method("AddImage",
                [](TextPro* t, std::shared_ptr<engine::Sprite> sprite, float width, float height, bool center, std::function<void()> click) {
                    t->AddImage(Info(std::move(sprite), width, height, center, std::move(click)));
                })
        .Method("AddImages",
                [](TextPro* t, std::vector<std::shared_ptr<engine::Sprite>> sprites, float width, float height) {
                    // The short form for a row of plain pictures: they share one width and height,
                    // are not centred and do nothing on a tap. A picture that needs its own size
                    // or a click goes through AddImage. An empty list still calls AddImages, with
                    // nothing in it.
                    std::vector<SpriteInfo> infos;
                    // sprites is this lambda's own copy, so its pointers can be moved out.
                    for (auto& s : sprites) infos.push_back(Info(std::move(s), width, height, false, nullptr));
                    t->AddImages(infos);
                })
        .Method("ClearImages", &TextPro::ClearImages)
        .Property("CurrentClickImage", [](TextPro* t) { return t->CurrentClickImage; })
        .Property("imageCount", [](TextPro* t) { return static_cast<int64_t>(t->spriteInfoList().size()); })
        .Property("text", [](TextPro* t) { return t->text; });
    Lua::Class<TextProQuad>(env, "TextProQuad")
        .Method("SetTextProText", &TextProQuad::SetTextProText)
        .Field("baseFontSize", &TextProQuad::baseFontSize)
        .Property("textPro", [](TextProQuad* q) { return q->textPro; });

    // The top bar: its elements by index (1-based) and the shift of all of them.
    Lua::Class<TopElement>(env, "TopUIElement")
        .Property("target", [](TopElement* e) { return e->e->target; },
                  [](TopElement* e, engine::RectTransform* t) { e->e->target = t; })
        .Property("anchor", [](TopElement* e) { return static_cast<int32_t>(e->e->anchor); },
                  [](TopElement* e, int32_t a) { e->e->anchor = static_cast<TopUIAnchor>(a); })
        .Property("pos1", [](TopElement* e) { return FromV2(e->e->pos1); })
        .Property("pos2", [](TopElement* e) { return FromV2(e->e->pos2); });
    // RefreshPos takes the shift as a table, and Count is a property, read as top.Count without a
    // call. The three offsets are read as copies and must be assigned whole: top.leftOffset = {10,
    // 0} takes effect on the field, while top.leftOffset[1] = 10 changes only the copy.
    Lua::Class<TopUIAniBehaviour>(env, "TopUIAniBehaviour")
        .Method("RefreshPos", [](TopUIAniBehaviour* b, std::vector<float> fix) { b->RefreshPos(ToV2(fix)); })
        .Property("Count", [](TopUIAniBehaviour* b) { return b->Count(); })
        .Method("GetElement",
                [](TopUIAniBehaviour* b, int index) -> std::shared_ptr<TopElement> {
                    // Lua counts from 1 and the vector from 0. With one element, index 1 gives
                    // elements[0], while 0, 2 or a negative index gives nil instead of an error.
                    // The size is cast to int so that the comparison stays signed.
                    if (index < 1 || index > static_cast<int>(b->elements.size())) return nullptr;
                    auto e = std::make_shared<TopElement>();
                    // The address of the element itself, not of a copy, so that assigning target
                    // or anchor in Lua changes the bar's own entry.
                    e->e = &b->elements[static_cast<size_t>(index - 1)];
                    return e;
                })
        .Property("leftOffset", [](TopUIAniBehaviour* b) { return FromV2(b->leftOffset); },
                  [](TopUIAniBehaviour* b, std::vector<float> v) { b->leftOffset = ToV2(v); })
        .Property("centerOffset", [](TopUIAniBehaviour* b) { return FromV2(b->centerOffset); },
                  [](TopUIAniBehaviour* b, std::vector<float> v) { b->centerOffset = ToV2(v); })
        .Property("rightOffset", [](TopUIAniBehaviour* b) { return FromV2(b->rightOffset); },
                  [](TopUIAniBehaviour* b, std::vector<float> v) { b->rightOffset = ToV2(v); });
    // IsLock is overloaded as getter and setter, and the two lambdas pick the right one. isOn is
    // written through SetIsOn, not straight into a field. Scripts get no handle to a single lock
    // listener: they can add one or remove them all.
    Lua::Class<ExpandToggle>(env, "ExpandToggle")
        .Property("IsLock", [](ExpandToggle* t) { return t->IsLock(); }, [](ExpandToggle* t, bool v) { t->IsLock(v); })
        .Property("isOn", [](ExpandToggle* t) { return t->isOn(); }, [](ExpandToggle* t, bool v) { t->SetIsOn(v); })
        .Method("OnSubmit", &ExpandToggle::OnSubmit)
        .Method("AddLockListener", [](ExpandToggle* t, std::function<void()> f) { t->lockCallback.AddListener(std::move(f)); })
        .Method("RemoveAllLockListeners", [](ExpandToggle* t) { t->lockCallback.RemoveAllListeners(); });
    // Static helpers, called on the class and not on an object. A preset is passed as the integer
    // value of PredefineUIPosition and cast as it is, so scripts must keep to the enum's values.
    Lua::Class<RectTransformExt>(env, "RectTransformExt")
        .Static("ConvertTypeToPosition",
                [](int32_t t) {
                    const PredefinePositionXY p = RectTransformExt::ConvertTypeToPosition(static_cast<PredefineUIPosition>(t));
                    // The pair becomes a two-entry list, x type first. Preset 6, for example,
                    // gives Center in [1] and Top in [2].
                    return std::vector<int32_t>{static_cast<int32_t>(p.xType), static_cast<int32_t>(p.yType)};
                })
        .Static("SetUIAnchor",
                [](engine::RectTransform* rt, int32_t t) { RectTransformExt::SetUIAnchor(rt, static_cast<PredefineUIPosition>(t)); })
        .Static("SetUIPivot",
                [](engine::RectTransform* rt, int32_t t) { RectTransformExt::SetUIPivot(rt, static_cast<PredefineUIPosition>(t)); })
        .Static("SetUIAnchoredPosition", &RectTransformExt::SetUIAnchoredPosition)
        .Static("SetUILeftBottomOffset", &RectTransformExt::SetUILeftBottomOffset)
        .Static("SetUIRightTopOffset", &RectTransformExt::SetUIRightTopOffset);

    // The bytes reach Lua as a string, with the saved file's path (empty when not saved).
    Lua::Class<GrapScreenShare>(env, "GrapScreenShare")
        .Method("CaptureScreen", [](GrapScreenShare* g, int width, int height, std::vector<float> offset,
                                    std::function<void(Lua::Bytes, std::string)> done, bool needSave) {
            // The script's function is copied into the callback, so it outlives this call if the
            // capture reports later. The offset follows the table rule of ToV2, so an empty table
            // means no offset.
            g->CaptureScreen(width, height, ToV2(offset),
                             [done](const std::vector<uint8_t>& bytes, const std::string& path) {
                                 // A script may pass nil for done; the capture is still requested,
                                 // and its result is then dropped here.
                                 if (done) done(bytes, path);
                             },
                             needSave);
        });

    // A text's links: a script hears a tap through onHrefClick (a listener added
    // beside the template's) or onHrefClickAction (the one callback).
    using LinkFn = std::function<void(std::string)>;
    // Both click properties can be written but read back as an empty function, so a script cannot
    // fetch a handler and chain to it. Text is assigned through SetText, not directly into the
    // field.
    Lua::Class<HyperlinkText>(env, "HyperlinkText")
        .Property("onHrefClick", [](HyperlinkText*) { return LinkFn(); },
                  [](HyperlinkText* t, LinkFn f) {
                      // Assignment adds and does not replace: setting onHrefClick twice leaves
                      // both functions listening, so a script should set it once per text.
                      // Assigning nil adds nothing and removes nothing.
                      if (f) t->onHrefClick().AddListener(std::move(f));
                  })
        .Property("onHrefClickAction", [](HyperlinkText*) { return LinkFn(); },
                  [](HyperlinkText* t, LinkFn f) {
                      // Here assignment replaces, and nil clears. The empty case needs its own
                      // branch, because a lambda wrapped around an empty f would itself count as
                      // set, and calling f inside it would throw std::bad_function_call.
                      if (f)
                          t->onHrefClickAction = [f](const std::string& n) { f(n); };
                      else
                          t->onHrefClickAction = nullptr;
                  })
        .Property("GetHyperlinkInfo", [](HyperlinkText* t) { return t->GetHyperlinkInfo(); })
        .Property("text", [](HyperlinkText* t) { return t->text; }, [](HyperlinkText* t, std::string s) { t->SetText(s); })
        .Method("GetOutputText", [](HyperlinkText* t, std::string s) { return t->GetOutputText(s); })
        .Field("setHyperColor", &HyperlinkText::setHyperColor);
    // The particle atlases are read once, before the first system with a loader is enabled.
    Lua::Class<ParticleLoader>(env, "ParticleLoader")
        .Static("Initialize", [] { ParticleLoader::Initialize(); })
        .Method("Load", &ParticleLoader::Load)
        .Field("m_textureName", &ParticleLoader::m_textureName)
        .Field("m_shaderName", &ParticleLoader::m_shaderName);

    // These are the types scripts can attach by name and get back with the members bound above.
    // FurnitureTwinkleControl is absent because scripts use its Instance, and GameCameraCapture
    // because they reach it through the scene.
    ComponentClasses::Register<DragCamera>();
    ComponentClasses::Register<HyperlinkText>();
    ComponentClasses::Register<ParticleLoader>();
    ComponentClasses::Register<BackgroundBlurController>();
    ComponentClasses::Register<shaderController>();
    ComponentClasses::Register<NoOverdrawImage>();
    ComponentClasses::Register<TextPro>();
    ComponentClasses::Register<TextProQuad>();
    ComponentClasses::Register<TopUIAniBehaviour>();
    ComponentClasses::Register<ExpandToggle>();
    ComponentClasses::Register<GrapScreenShare>();

    // Scripts can arm or disarm the capture and give its texture back; the texture itself is not
    // exposed.
    Lua::Class<GameCameraCapture>(env, "GameCameraCapture")
        .Method("SetCanCapture", &GameCameraCapture::SetCanCapture)
        .Method("ReleaseRt", &GameCameraCapture::ReleaseRt);
    // The level scene's capture component, on its board camera (read only).
    Lua::Class<Core::GameScene>(env, "GameScene")
        .Property("gameCameraCapture", [](Core::GameScene* s) -> GameCameraCapture* {
            // Looked up at each read, so a changed main camera is picked up at once. Without a
            // main camera the property is nil, which scripts must check before calling into it.
            return s->mainCamera != nullptr ? s->mainCamera->gameObject()->GetComponent<GameCameraCapture>() : nullptr;
        });
}

}  // namespace ui
