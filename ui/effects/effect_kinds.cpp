/*
 * Ties C++ component types to the kind names that templates write, and their members to the field
 * names, so JSON content can build and fill them. A plain member goes straight to
 * ComponentFields::Add, while a value whose JSON form needs checks of its own is given three
 * functions: one that checks the JSON, one that sets the member and one that carries it to a copy.
 * The kinds are registered in themed groups, which RegisterEffectKinds runs one after another.
 * Nearly everything here happens at registration; the exception is a link tap, which finds and
 * calls its script function through CallScriptFunction when the tap comes.
 */
#include "ui/effects/effect_kinds.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation_curve.h"
#include "engine/audio.h"
#include "engine/bone_follower.h"
#include "engine/json_read.h"
#include "engine/skeleton_animation.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "runtime/logging/debug.h"
#include "services/lua/binding/lua_env.h"
#include "services/lua/lua_manager.h"
#include "ui/effects/background_blur_controller.h"
#include "ui/effects/car_projector_shadow.h"
#include "ui/effects/cg_play_subtitile_behavior.h"
#include "ui/effects/check_click_in_gameobject.h"
#include "ui/effects/comic_set.h"
#include "ui/effects/drag_camera.h"
#include "ui/effects/fade_text.h"
#include "ui/effects/game_camera_capture.h"
#include "ui/effects/grap_screen_share.h"
#include "ui/effects/hyperlink_text.h"
#include "ui/effects/mail_spine_anim.h"
#include "ui/effects/outline_post_effect.h"
#include "ui/effects/pad_check.h"
#include "ui/effects/page_scroll_view.h"
#include "ui/effects/particle_loader.h"
#include "ui/effects/play_spine_audio.h"
#include "ui/effects/safe_area_rect.h"
#include "ui/effects/skeleton_graphic_raycast_filter.h"
#include "ui/effects/text_add_suffix_omit.h"
#include "ui/effects/text_curve.h"
#include "ui/effects/text_pro.h"
#include "ui/framework/ui_fields.h"
#include "ui/framework/ui_kinds.h"

namespace ui {

namespace {

using engine::ComponentFields;
using engine::ComponentRegistry;
namespace f = fields;

// Declared ahead because RegisterTextEffects calls it, while its body stands further down beside
// the path check and the script call it uses.
void AddHrefClickField();

// A curve as its keys: [[time, value], ...] or [[time, value, in, out], ...].
void AddCurve(const std::string& kind, const std::string& field, engine::AnimationCurve TextCurve::*member) {
    // The member pointer is captured by value in the setter and the copier, so both stay usable
    // after this function has returned. The setter indexes and converts without looking again, so
    // it leans on the check having accepted the value first.
    f::Add<TextCurve>(
        kind, field,
        [](const f::Json& v, const f::Known&) {
            // An empty list passes and gives a curve without keys.
            if (!v.is_array()) f::Fail("not a list of keys");
            for (const auto& k : v) {
                // Three numbers are refused because the setter knows just two forms: [0.5, 1] is a
                // time and a value, [0.5, 1, 2, 2] adds the slopes in and out. The array test
                // comes first since size() would also count the members of an object.
                if (!k.is_array() || (k.size() != 2 && k.size() != 4)) f::Fail("a key is not 2 or 4 numbers");
                for (const auto& n : k)
                    if (!engine::JsonNumber<float>(n)) f::Fail("a key is not 2 or 4 numbers: " + engine::JsonValueText(n));
            }
        },
        [member](TextCurve& t, const f::Json& v, const engine::FieldContext&) {
            // Keys go over in list order; nothing here sorts them or refuses two with the same
            // time. A key of two numbers gets slope 0 on both sides, so [0.5, 1] becomes (0.5, 1,
            // 0, 0).
            std::vector<engine::Keyframe> keys;
            for (const auto& k : v)
                keys.emplace_back(k[0].get<float>(), k[1].get<float>(), k.size() == 4 ? k[2].get<float>() : 0.0f,
                                  k.size() == 4 ? k[3].get<float>() : 0.0f);
            // The whole curve is replaced, so keys the component had by default do not mix with
            // the authored ones.
            t.*member = engine::AnimationCurve(std::move(keys));
        },
        [member](const TextCurve& a, TextCurve& b, const engine::FieldContext&) { b.*member = a.*member; });
}

// A rectangle as [x, y, width, height].
void AddRect(const std::string& kind, const std::string& field, engine::Rect DragCamera::*member) {
    // Same three-part pattern as AddCurve, for a DragCamera member. Only the form is checked: a
    // negative width or height goes through as written.
    f::Add<DragCamera>(
        kind, field,
        [](const f::Json& v, const f::Known&) {
            // Both tests are needed, since an object with four members also has size 4 but cannot
            // be read by position in the setter.
            if (!v.is_array() || v.size() != 4) f::Fail("not 4 numbers");
            for (const auto& n : v)
                if (!engine::JsonNumber<float>(n)) f::Fail("not 4 numbers: " + engine::JsonValueText(n));
        },
        [member](DragCamera& d, const f::Json& v, const engine::FieldContext&) {
            // The braces fill the rectangle by position, so this order has to match both the JSON
            // list and the order of the members in engine::Rect.
            d.*member = engine::Rect{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
        },
        [member](const DragCamera& a, DragCamera& b, const engine::FieldContext&) { b.*member = a.*member; });
}

// A clip as {"name", "length" (seconds, 0 or more)}, shared by the copies.
f::Member<AniToAudio> AudioClipMember() {
    // Describes one member of a record rather than a field of a component:
    // RegisterSkeletalAndMedia puts it beside "ani" in the records of aniToAudioList.
    return {"audioClip",
            [](const f::Json& v, const f::Known&) {
                if (!v.is_object()) f::Fail("not an audio clip");
                // Walking the members that are present, instead of asking for the known ones, is
                // what catches a misspelt key: {"name": "a", "volume": 1} is refused for "volume".
                for (const auto& [key, value] : v.items()) {
                    if (key == "name") {
                        // The type test has to come first, because get<std::string>() throws the
                        // JSON library's own error on a number or a list.
                        if (!value.is_string() || value.get<std::string>().empty()) f::Fail("an audio clip without a name");
                    } else if (key == "length") {
                        // A length of 0 passes and -1 is refused; a value that does not read as a
                        // float leaves the optional empty, and the first half of the test stops it
                        // from being dereferenced.
                        const auto length = engine::JsonNumber<float>(value);
                        if (!length || *length < 0) f::Fail("an audio clip's length is not 0 or more: " + engine::JsonValueText(value));
                    } else {
                        f::Fail("no audio clip member \"" + key + "\"");
                    }
                }
                // The loop sees just the members that exist, so {"length": 1} gets through it and
                // is stopped here. The setter's at("name") depends on this.
                if (!v.contains("name")) f::Fail("an audio clip without a name");
            },
            [](AniToAudio& r, const f::Json& v, const engine::FieldContext&) {
                // Each record that is set gets a clip object of its own, even when two records
                // name the same clip. Sharing begins with the copier, which passes on the pointer.
                auto clip = std::make_shared<engine::AudioClip>();
                clip->name = v.at("name").get<std::string>();
                // A clip written without a length gets 0 seconds.
                clip->length = v.value("length", 0.0f);
                r.audioClip = std::move(clip);
            },
            [](const AniToAudio& a, AniToAudio& b, const engine::FieldContext&) { b.audioClip = a.audioClip; }};
}

// The quoted names are the ones content spells, independent of the C++ identifiers. Renaming a
// member needs no change to its string, but changing a string cuts off the templates that use it.
// CanvasRatio and CameraClear are given no fields here, so a template simply names them as
// components.
void RegisterScreenAdapters() {
    ComponentRegistry::Register<CameraRatio>("CameraRatio");
    ComponentFields::Add("CameraRatio", "m_OrthographicCamera", &CameraRatio::m_OrthographicCamera);
    ComponentRegistry::Register<GameCameraRatio>("GameCameraRatio");
    ComponentFields::Add("GameCameraRatio", "m_OrthographicCamera", &GameCameraRatio::m_OrthographicCamera);
    ComponentRegistry::Register<CanvasRatio>("CanvasRatio");
    ComponentRegistry::Register<CameraClear>("CameraClear");
    ComponentRegistry::Register<DragCamera>("DragCamera");
    ComponentFields::Add("DragCamera", "camera", &DragCamera::camera);
    ComponentFields::Add("DragCamera", "uitrans", &DragCamera::uitrans);
    // Goes through AddRect because the template writes the rectangle as a list of four numbers.
    AddRect("DragCamera", "moverect", &DragCamera::moverect);
    ComponentFields::Add("DragCamera", "screenwidthtohight", &DragCamera::screenwidthtohight);
}

// UseGrapCamera and GrapScreenShare take no fields here; naming them in a template's components is
// enough.
void RegisterCaptures() {
    ComponentRegistry::Register<GameCameraCapture>("GameCameraCapture");
    ComponentFields::Add("GameCameraCapture", "image", &GameCameraCapture::image);
    ComponentRegistry::Register<GrapBackground>("GrapBackground");
    ComponentFields::Add("GrapBackground", "_format", &GrapBackground::_format);
    ComponentRegistry::Register<UseGrapCamera>("UseGrapCamera");
    ComponentRegistry::Register<GrapCamera>("GrapCamera");
    ComponentFields::Add("GrapCamera", "m_camera", &GrapCamera::m_camera);
    ComponentRegistry::Register<GrapScreenShare>("GrapScreenShare");
}

void RegisterScrollViews() {
    ComponentRegistry::Register<PageScrollView>("PageScrollView");
    const std::string k = "PageScrollView";
    // Fields are filed under a kind's name, so those of the scroll view underneath have to be
    // added again under "PageScrollView" before a template can set them on this kind.
    AddScrollRectFields(k);
    ComponentFields::Add(k, "loop", &PageScrollView::loop);
    ComponentFields::Add(k, "gap", &PageScrollView::gap);
    ComponentFields::Add(k, "onePageMode", &PageScrollView::onePageMode);
    ComponentFields::Add(k, "velocityTh", &PageScrollView::velocityTh);
    ComponentFields::Add(k, "duration", &PageScrollView::duration);
    ComponentFields::Add(k, "cellHeight", &PageScrollView::cellHeight);
    ComponentFields::Add(k, "cellWidth", &PageScrollView::cellWidth);
    ComponentFields::Add(k, "padding", &PageScrollView::padding);
    ComponentFields::Add(k, "animTime", &PageScrollView::animTime);
    ComponentFields::Add(k, "pointParent", &PageScrollView::pointParent);
    ComponentFields::Add(k, "pointImage", &PageScrollView::pointImage);
    ComponentFields::Add(k, "isCanReverseLoop", &PageScrollView::isCanReverseLoop);
}

// Registers the text kinds, several of which borrow fields from a base: HyperlinkText and TextPro
// take the common text fields through AddTextFields, and the two shadow kinds share members of
// engine::Shadow.
void RegisterTextEffects() {
    ComponentRegistry::Register<TextCurve>("TextCurve");
    ComponentFields::Add("TextCurve", "CurveScale", &TextCurve::CurveScale);
    // The curve needs AddCurve because its JSON is a list of keys; CurveScale beside it is a plain
    // number.
    AddCurve("TextCurve", "VertexCurve", &TextCurve::VertexCurve);
    ComponentRegistry::Register<FadeText>("FadeText");
    ComponentFields::Add("FadeText", "delay", &FadeText::delay);
    ComponentFields::Add("FadeText", "duration", &FadeText::duration);
    ComponentRegistry::Register<FadeTextTmp>("FadeTextTmp");
    ComponentFields::Add("FadeTextTmp", "delay", &FadeTextTmp::delay);
    ComponentFields::Add("FadeTextTmp", "duration", &FadeTextTmp::duration);
    ComponentRegistry::Register<TextAddSuffixOmit>("TextAddSuffixOmit");
    // Enum members go through AddEnum, and a template may write the number: "omitState": 0 gives
    // showOmit::None.
    f::AddEnum("TextAddSuffixOmit", "omitState", &TextAddSuffixOmit::omitState);
    ComponentRegistry::Register<HyperlinkText>("HyperlinkText");
    AddTextFields("HyperlinkText");
    ComponentFields::Add("HyperlinkText", "setHyperColor", &HyperlinkText::setHyperColor);
    // Kept in a function of its own since the value is a list of script function names, which
    // become listeners on an event instead of a stored member.
    AddHrefClickField();
    ComponentRegistry::Register<Core::ModifiedShadow>("ModifiedShadow");
    ComponentRegistry::Register<Core::MyOutline>("MyOutline");
    // These pointers are to members of engine::Shadow, so a kind can join this list only if its
    // class derives from Shadow. Fields are looked up by kind name, which is why the same three
    // are added once for each.
    for (const char* kind : {"ModifiedShadow", "MyOutline"}) {
        ComponentFields::Add(kind, "effectColor", &engine::Shadow::effectColor);
        ComponentFields::Add(kind, "effectDistance", &engine::Shadow::effectDistance);
        ComponentFields::Add(kind, "useGraphicAlpha", &engine::Shadow::useGraphicAlpha);
    }
    ComponentFields::Add("MyOutline", "OutlineWidth", &Core::MyOutline::OutlineWidth);
    ComponentFields::Add("MyOutline", "m_halfSampleCountX", &Core::MyOutline::m_halfSampleCountX);
    ComponentFields::Add("MyOutline", "m_halfSampleCountY", &Core::MyOutline::m_halfSampleCountY);
    ComponentRegistry::Register<TextPro>("TextPro");
    AddTextFields("TextPro");
    ComponentRegistry::Register<TextProQuad>("TextProQuad");
    ComponentFields::Add("TextProQuad", "baseFontSize", &TextProQuad::baseFontSize);
    ComponentFields::Add("TextProQuad", "textPro", &TextProQuad::textPro);
}

// Shaders and materials are written in templates as names, such as "Custom/Outline" or
// "Custom/Blur", and AddShader and AddMaterial turn these into the pointers the components hold.
// Plain numbers, colours and references use ComponentFields::Add.
void RegisterOutlinesAndShadows() {
    ComponentRegistry::Register<OutlinePostEffect>("OutlinePostEffect");
    ComponentFields::Add("OutlinePostEffect", "outlineScale", &OutlinePostEffect::outlineScale);
    ComponentFields::Add("OutlinePostEffect", "outlineStrength", &OutlinePostEffect::outlineStrength);
    ComponentFields::Add("OutlinePostEffect", "downSample", &OutlinePostEffect::downSample);
    ComponentFields::Add("OutlinePostEffect", "iteration", &OutlinePostEffect::iteration);
    f::AddShader("OutlinePostEffect", "shader", &OutlinePostEffect::shader);
    ComponentFields::Add("OutlinePostEffect", "_OutlineColor", &OutlinePostEffect::_OutlineColor);
    ComponentRegistry::Register<PerformanceManager>("PerformanceManager");
    ComponentFields::Add("PerformanceManager", "useDoubleShadow", &PerformanceManager::useDoubleShadow);
    ComponentFields::Add("PerformanceManager", "useOutlineEffect", &PerformanceManager::useOutlineEffect);
    ComponentRegistry::Register<RoleDoubleShadow>("RoleDoubleShadow");
    ComponentFields::Add("RoleDoubleShadow", "shadowSize", &RoleDoubleShadow::shadowSize);
    // Written as a number in content, for instance 3, and held as the enum, hence AddEnum and not
    // a plain field.
    f::AddEnum("RoleDoubleShadow", "zShiftDistance", &RoleDoubleShadow::zShiftDistance);
    f::AddMaterial("RoleDoubleShadow", "npcShadowMaterial", &RoleDoubleShadow::npcShadowMaterial);

    ComponentRegistry::Register<CarProjectorShadow>("CarProjectorShadow");
    const std::string c = "CarProjectorShadow";
    ComponentFields::Add(c, "rtWidth", &CarProjectorShadow::rtWidth);
    ComponentFields::Add(c, "rtHeight", &CarProjectorShadow::rtHeight);
    f::AddShader(c, "replaceshader", &CarProjectorShadow::replaceshader);
    ComponentFields::Add(c, "useReplaceShader", &CarProjectorShadow::useReplaceShader);
    f::AddMaterial(c, "gaussBlurMaterial", &CarProjectorShadow::gaussBlurMaterial);
    ComponentFields::Add(c, "iterations", &CarProjectorShadow::iterations);
    ComponentFields::Add(c, "blurSize", &CarProjectorShadow::blurSize);
    ComponentFields::Add(c, "downSample", &CarProjectorShadow::downSample);
    ComponentRegistry::Register<HomeCoverCameraPost>("HomeCoverCameraPost");
    f::AddMaterial("HomeCoverCameraPost", "material", &HomeCoverCameraPost::material);
    ComponentFields::Add("HomeCoverCameraPost", "homeCoverCamera", &HomeCoverCameraPost::homeCoverCamera);
    ComponentRegistry::Register<VirtualLight>("VirtualLight");
    ComponentFields::Add("VirtualLight", "LightDir", &VirtualLight::LightDir);
    ComponentFields::Add("VirtualLight", "LightColor", &VirtualLight::LightColor);
    ComponentFields::Add("VirtualLight", "LightIntensity", &VirtualLight::LightIntensity);
    ComponentFields::Add("VirtualLight", "UseFlowLight", &VirtualLight::UseFlowLight);
    ComponentRegistry::Register<DrawLineInRuntime>("DrawLineInRuntime");
    ComponentFields::Add("DrawLineInRuntime", "lineColor", &DrawLineInRuntime::lineColor);
    ComponentFields::Add("DrawLineInRuntime", "drawLines", &DrawLineInRuntime::drawLines);
    f::AddMaterial("DrawLineInRuntime", "lineMaterial", &DrawLineInRuntime::lineMaterial);
    // May be left out of a template, in which case the component keeps the list it starts with.
    ComponentFields::Add("DrawLineInRuntime", "polys", &DrawLineInRuntime::polys);
    ComponentFields::Add("DrawLineInRuntime", "cam", &DrawLineInRuntime::cam);
}

// Registers the kinds that are mostly a material with a few values beside it. The material members
// use AddMaterial, so a template names the material by text.
void RegisterMaterials() {
    ComponentRegistry::Register<BackgroundBlurController>("BackgroundBlurController");
    f::AddMaterial("BackgroundBlurController", "_material", &BackgroundBlurController::_material);
    ComponentFields::Add("BackgroundBlurController", "_fadeSpeed", &BackgroundBlurController::_fadeSpeed);
    ComponentRegistry::Register<shaderController>("shaderController");
    f::AddMaterial("shaderController", "material", &shaderController::material);
    ComponentRegistry::Register<MemoryMaterialData>("MemoryMaterialData");
    ComponentFields::Add("MemoryMaterialData", "Speed", &MemoryMaterialData::Speed);
    ComponentFields::Add("MemoryMaterialData", "Thickness", &MemoryMaterialData::Thickness);
    ComponentFields::Add("MemoryMaterialData", "Time", &MemoryMaterialData::Time);
    ComponentFields::Add("MemoryMaterialData", "Alpha", &MemoryMaterialData::Alpha);
    f::AddMaterial("MemoryMaterialData", "mt", &MemoryMaterialData::mt);
    ComponentRegistry::Register<NoOverdrawImage>("NoOverdrawImage");
    // Both pointers are to members of engine::Graphic, so NoOverdrawImage has to stay derived from
    // it for these two lines to hold.
    ComponentFields::Add("NoOverdrawImage", "color", &engine::Graphic::color);
    ComponentFields::Add("NoOverdrawImage", "raycastTarget", &engine::Graphic::raycastTarget);
    ComponentRegistry::Register<ParticleLoader>("ParticleLoader");
    ComponentFields::Add("ParticleLoader", "m_textureName", &ParticleLoader::m_textureName);
    ComponentFields::Add("ParticleLoader", "m_shaderName", &ParticleLoader::m_shaderName);
}

// Describes one entry of TopUIAniBehaviour's elements. A new member of TopUIElement must be listed
// here before a template can set it; the anchor is separate in kind because it is an enum.
std::vector<f::Member<TopUIElement>> TopElementMembers() {
    return {f::Plain("target", &TopUIElement::target), f::Enum("anchor", &TopUIElement::anchor),
            f::Plain("pos1", &TopUIElement::pos1), f::Plain("pos2", &TopUIElement::pos2)};
}

void RegisterLayout() {
    ComponentRegistry::Register<SafeAreaRect>("SafeAreaRect");
    ComponentRegistry::Register<TopUIAniBehaviour>("TopUIAniBehaviour");
    // The field is a JSON list in which each object fills one TopUIElement, member by member, as
    // TopElementMembers describes.
    f::AddRecords("TopUIAniBehaviour", "elements", &TopUIAniBehaviour::elements, TopElementMembers());
    ComponentFields::Add("TopUIAniBehaviour", "leftOffset", &TopUIAniBehaviour::leftOffset);
    ComponentFields::Add("TopUIAniBehaviour", "centerOffset", &TopUIAniBehaviour::centerOffset);
    ComponentFields::Add("TopUIAniBehaviour", "rightOffset", &TopUIAniBehaviour::rightOffset);
    ComponentRegistry::Register<ToggleItemChange>("ToggleItemChange");
    const std::string t = "ToggleItemChange";
    ComponentFields::Add(t, "toggle", &ToggleItemChange::toggle);
    ComponentFields::Add(t, "toggleOnImage", &ToggleItemChange::toggleOnImage);
    ComponentFields::Add(t, "toggleOffImage", &ToggleItemChange::toggleOffImage);
    ComponentFields::Add(t, "toggleText", &ToggleItemChange::toggleText);
    ComponentFields::Add(t, "toggleOnColor", &ToggleItemChange::toggleOnColor);
    ComponentFields::Add(t, "toggleOffColor", &ToggleItemChange::toggleOffColor);
    ComponentFields::Add(t, "currentTextShadow", &ToggleItemChange::currentTextShadow);
    ComponentFields::Add(t, "onTextShadow", &ToggleItemChange::onTextShadow);
    ComponentFields::Add(t, "offTextShadow", &ToggleItemChange::offTextShadow);
    f::AddMaterial(t, "lockGrayMat", &ToggleItemChange::lockGrayMat);
    ComponentFields::Add(t, "onShadowColor", &ToggleItemChange::onShadowColor);
    ComponentFields::Add(t, "offShadowColor", &ToggleItemChange::offShadowColor);
    ComponentFields::Add(t, "onShadowWidth", &ToggleItemChange::onShadowWidth);
    ComponentFields::Add(t, "offShadowWidth", &ToggleItemChange::offShadowWidth);
    ComponentFields::Add(t, "isSetToggle", &ToggleItemChange::isSetToggle);
    ComponentRegistry::Register<ExpandToggle>("ExpandToggle");
    // Taken from the base engine::Toggle, so ExpandToggle has to derive from it. The changeData
    // reference that follows points to the ToggleItemChange holding the looks of the two states.
    ComponentFields::Add("ExpandToggle", "interactable", &engine::Toggle::interactable);
    ComponentFields::Add("ExpandToggle", "changeData", &ExpandToggle::changeData);
    ComponentRegistry::Register<ComicSet>("ComicSet");
    ComponentFields::Add("ComicSet", "oriIllustration", &ComicSet::oriIllustration);
    ComponentFields::Add("ComicSet", "setIllustrations", &ComicSet::setIllustrations);
    ComponentRegistry::Register<CheckClickInGameobject>("CheckClickInGameobject");
    ComponentFields::Add("CheckClickInGameobject", "showIndex", &CheckClickInGameobject::showIndex);
}

// Registers the skeletal helpers, the mail animation with the world-space kinds it refers to, and
// the cut-scene ratio.
void RegisterSkeletalAndMedia() {
    ComponentRegistry::Register<SkeletonGraphicRaycastFilter>("SkeletonGraphicRaycastFilter");
    ComponentFields::Add("SkeletonGraphicRaycastFilter", "mGraphic", &SkeletonGraphicRaycastFilter::mGraphic);
    ComponentRegistry::Register<PlaySpineAudio>("PlaySpineAudio");
    // The list may name the same animation event more than once: two records with "ani": "boom"
    // stay two entries, each with its own clip.
    f::AddRecords("PlaySpineAudio", "aniToAudioList", &PlaySpineAudio::aniToAudioList,
                  {f::Plain("ani", &AniToAudio::ani), AudioClipMember()});
    // The envelope's skeleton, mask and effect follower are world-space parts of the mail screen.
    if (!ComponentRegistry::Has("SkeletonAnimation"))
        ComponentRegistry::Register<engine::SkeletonAnimation>("SkeletonAnimation");
    // The Has test leaves a registration made earlier under this name as it is, and the same goes
    // for its two neighbours. No fields are added here for these three kinds.
    if (!ComponentRegistry::Has("SpriteRenderer")) ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    if (!ComponentRegistry::Has("BoneFollower")) ComponentRegistry::Register<engine::BoneFollower>("BoneFollower");
    ComponentRegistry::Register<MailSpineAnim>("MailSpineAnim");
    const std::string m = "MailSpineAnim";
    ComponentFields::Add(m, "skeletonAnimation", &MailSpineAnim::skeletonAnimation);
    ComponentFields::Add(m, "root", &MailSpineAnim::root);
    ComponentFields::Add(m, "endPositionNode", &MailSpineAnim::endPositionNode);
    ComponentFields::Add(m, "blackMask", &MailSpineAnim::blackMask);
    ComponentFields::Add(m, "effectBoneFollower", &MailSpineAnim::effectBoneFollower);
    ComponentFields::Add(m, "tempX", &MailSpineAnim::tempX);
    ComponentFields::Add(m, "tempY", &MailSpineAnim::tempY);
    ComponentFields::Add(m, "maxAlpha", &MailSpineAnim::maxAlpha);
    ComponentRegistry::Register<CgRatio>("CgRatio");
    ComponentFields::Add("CgRatio", "videoPlayer", &CgRatio::videoPlayer);
    ComponentFields::Add("CgRatio", "rawImage", &CgRatio::rawImage);
}

// HyperlinkText "m_OnHrefClick": the template's listeners of a link tap,
// each a script function named by its path from the globals ("Shop.OnLink"),
// called with the link's name. The function is looked up at the tap, so a
// screen's script may define it after the template is built; the name is
// only ever looked up, never run as code.
bool IsScriptFunctionPath(const std::string& path) {
    // The empty test must stay first, since front() and back() are undefined on an empty string.
    // The trailing dot has to be caught here, because the loop below would let "Shop." through.
    if (path.empty() || path.front() == '.' || path.back() == '.') return false;
    // Starting as a dot makes the first character count as the start of a segment, so "2x" is
    // refused just as "Shop.2x" is.
    char last = '.';
    for (const char c : path) {
        // The cast keeps the call defined where char is signed: std::isalpha takes an unsigned
        // char value or EOF, and a byte above 127 would otherwise arrive negative.
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) || c == '_';
        const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        // A dot fails straight after another dot, so "Shop..OnLink" stops at the second one.
        // Anything else must be a letter or underscore, or a digit that does not open a segment:
        // "Shop.Page2" passes, while a space, bracket or colon fails.
        if (c == '.' ? last == '.' : !(letter || (digit && last != '.'))) return false;
        last = c;
    }
    return true;
}

// Runs at the tap and reports nothing to its caller: a missing machine or function is logged and
// the tap has no further effect. The path is expected to have passed IsScriptFunctionPath, so no
// segment is empty.
void CallScriptFunction(const std::string& path, const std::string& link) {
    LuaManager* manager = LuaManager::Instance();
    // The template may outlive or precede the script machine, so both the manager and its
    // environment are looked at on each tap.
    if (manager == nullptr || !manager->lua) {
        Debug::LogError("HyperlinkText: no script machine for " + path);
        return;
    }
    // Covers the lookup as well as the call, since either may raise a LuaException. Exceptions of
    // other types pass on to the caller.
    try {
        Lua::LuaTable scope = manager->lua->Global();
        // Marks where the current segment starts. After the loop it marks the last one, the
        // function's own name. For "Shop.OnLink" the dot is at 4, scope becomes the table Shop,
        // from becomes 5 and no further dot is found, leaving "OnLink". For "OnLink" the loop does
        // not run and the name is looked up among the globals.
        size_t from = 0;
        // In the step, from has to move before the next find, which starts at its new value.
        for (size_t dot = path.find('.'); dot != std::string::npos; from = dot + 1, dot = path.find('.', from)) {
            // A segment that yields no table is replaced by an empty LuaTable, whose failed
            // IsValid ends the walk instead of looking further inside nothing.
            scope = scope.TryGet<Lua::LuaTable>(path.substr(from, dot - from)).value_or(Lua::LuaTable());
            if (!scope.IsValid()) break;
        }
        // Stays empty when the walk broke off, so a missing table and a missing function end in
        // the same message, which gives the full path.
        std::optional<Lua::LuaFunction> fn;
        if (scope.IsValid()) fn = scope.TryGet<Lua::LuaFunction>(path.substr(from));
        if (!fn || !fn->IsValid()) {
            Debug::LogError("HyperlinkText: no script function " + path);
            return;
        }
        // The link's name is the sole argument, and whatever the function returns is ignored.
        fn->Call(link);
    } catch (const Lua::LuaException&) {
        // The machine's handler has logged the script's error; the tap ends here.
    }
}

// The check tests only the spelling of the names. Whether the function exists is not asked until a
// tap, so a template with a wrong but well-formed name still builds and logs an error when its
// link is tapped.
void AddHrefClickField() {
    f::Add<HyperlinkText>(
        "HyperlinkText", "m_OnHrefClick",
        [](const f::Json& v, const f::Known&) {
            // An empty list is accepted and adds no listeners.
            if (!v.is_array()) f::Fail("not a list of script functions");
            for (const auto& n : v)
                if (!n.is_string() || !IsScriptFunctionPath(n.get<std::string>()))
                    f::Fail("not a script function's name: " + n.dump());
        },
        [](HyperlinkText& t, const f::Json& v, const engine::FieldContext&) {
            // Listeners are added to those already on the event, in list order, so a name written
            // twice is called twice per tap. Each closure holds its own copy of the path and does
            // not depend on the JSON staying alive.
            for (const auto& n : v)
                t.onHrefClick().AddPersistentListener(
                    [path = n.get<std::string>()](std::string link) { CallScriptFunction(path, link); });
        },
        [](const HyperlinkText& from, HyperlinkText& to, const engine::FieldContext&) {
            // Assigns instead of adding, so the copy ends up with the source's persistent
            // listeners and not with those on top of its own.
            to.onHrefClick() = from.onHrefClick().PersistentCopy();
        });
}

}  // namespace

// The groups do not use each other's kinds while registering. What does matter is what was
// registered before this call, since the Has tests in the last group skip engine kinds that are
// already there.
void RegisterEffectKinds() {
    RegisterScreenAdapters();
    RegisterCaptures();
    RegisterScrollViews();
    RegisterTextEffects();
    RegisterOutlinesAndShadows();
    RegisterMaterials();
    RegisterLayout();
    RegisterSkeletalAndMedia();
}

}  // namespace ui
