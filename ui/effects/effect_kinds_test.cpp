// The effect kinds as content places them: a template naming a kind and its
// fields, checked strictly, built, and what the player then sees or hears.

#include "ui/effects/effect_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <functional>

#include "engine/audio.h"
#include "engine/bone_follower.h"
#include "engine/camera.h"
#include "engine/instantiate.h"
#include "engine/object_tree.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/skeleton_animation.h"
#include "engine/testing/ui_fixture.h"
#include "engine/transform.h"
#include "engine/ui_controls.h"
#include "engine/video_player.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "startup/video/video_kinds.h"
#include "ui/effects/car_projector_shadow.h"
#include "ui/effects/cg_play_subtitile_behavior.h"
#include "ui/effects/comic_set.h"
#include "ui/effects/fade_text.h"
#include "ui/effects/hyperlink_text.h"
#include "ui/effects/mail_spine_anim.h"
#include "ui/effects/outline_post_effect.h"
#include "ui/effects/pad_check.h"
#include "ui/effects/particle_loader.h"
#include "ui/effects/play_spine_audio.h"
#include "ui/effects/safe_area_rect.h"
#include "ui/effects/skeleton_graphic_raycast_filter.h"
#include "ui/effects/text_add_suffix_omit.h"
#include "ui/effects/text_curve.h"
#include "ui/framework/ui_kinds.h"

namespace {
namespace effect_kinds_test {

using nlohmann::json;

// Gives the tests two ways into the same field check: Build expects no complaints and goes on to
// make the object, while Refusals hands the complaints back. PlayedClips reads what was heard from
// the audio recorder.
class EffectKindsTest : public engine::testing::UITest {
protected:
    // Runs before each test, so the kinds are registered again and again within one process, and
    // the registration functions have to bear that.
    void SetUp() override {
        UITest::SetUp();
        // As the boot registers them: the cameras and video players come with the video kinds.
        video::RegisterVideoKinds();
        ui::RegisterUIKinds();
        ui::RegisterEffectKinds();
    }
    // These values are static and outlive the canvas and its objects. Left alone, a safe area or
    // tablet decision taken in one test would still hold in the next.
    void TearDown() override {
        // The decisions the kinds share across a run.
        SafeAreaRect::cacheSafeArea = {};
        PadCheck::ResetForTests();
        UITest::TearDown();
    }
    // Checked as content is (every field must set its member), then built:
    // a screen's node under the canvas, a scene's object at the root.
    engine::GameObject* Build(json tree) {
        // The shape of the tree is checked before its fields are.
        engine::CheckObjectTree(tree);
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        // The message is evaluated only when the expectation fails, so front() is never called on
        // an empty list. It has to be an EXPECT, because an ASSERT cannot be used in a function
        // that returns a value; after a failure the tree is therefore still built.
        EXPECT_TRUE(errors.empty()) << errors.front();
        bool screen = false;
        // Looks at the root node's own components, not at its children's. The default array lets a
        // tree without "components" pass as a scene object.
        for (const json& kind : tree.value("components", json::array())) screen = screen || kind == "RectTransform";
        // A null parent puts the object at the root of the scene, which the camera and skeleton
        // cases need; RectTransform nodes go under the canvas so that they have a size to lay out
        // against.
        return engine::BuildObjectTree(tree, screen ? canvas->transform() : nullptr);
    }
    // Nothing is built, so a tree that would be refused can be tried without leaving objects
    // behind.
    static std::vector<std::string> Refusals(json tree) {
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        return errors;
    }
    // Returns the clips in the order they were recorded since the last Clear, leaving out events
    // other than "play".
    static std::vector<std::string> PlayedClips() {
        std::vector<std::string> played;
        for (const auto& e : engine::AudioRecorder::Events())
            if (e.what == "play") played.push_back(e.clip);
        return played;
    }
};

// The "creak" record sits between the two "boom" records but the animation has no such event, so
// it must stay silent without cutting off the record after it. Its clip also shows that a length
// may be left out.
TEST_F(EffectKindsTest, AnAnimationEventNamedTwiceInTheTemplatePlaysBothClips) {
    auto* chest = Build(json::parse(R"({
      "name": "Chest", "components": ["RectTransform", "SkeletonGraphic", "PlaySpineAudio"],
      "fields": {
        "SkeletonGraphic": {"startingAnimation": "open",
                            "animations": [{"name": "open", "duration": 1, "events": [{"name": "boom", "time": 0.1}]}]},
        "PlaySpineAudio": {"aniToAudioList": [{"ani": "boom", "audioClip": {"name": "boom_a", "length": 0.5}},
                                              {"ani": "creak", "audioClip": {"name": "creak"}},
                                              {"ani": "boom", "audioClip": {"name": "boom_b", "length": 0.5}}]}}})"));
    // Drops whatever was recorded while building, so the list holds just what the next frames
    // play.
    engine::AudioRecorder::Clear();
    // Four frames have to be enough to pass the event at 0.1 seconds.
    Frames(4);
    // Comparing the whole list checks three things together: both clips play, in template order,
    // and neither plays twice.
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"boom_a", "boom_b"}));

    // A copy of the chest hears its own events with the same clips.
    auto* copy = engine::Instantiate(chest, canvas->transform());
    // All three records are carried over, including the one that never sounds.
    ASSERT_EQ(copy->GetComponent<PlaySpineAudio>()->aniToAudioList.size(), 3u);
    // The first chest is still alive under the canvas, so the expectation below also requires that
    // it does not play its event again during these frames.
    engine::AudioRecorder::Clear();
    Frames(4);
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"boom_a", "boom_b"}));
}

// The five lists are wrong in different ways: a clip given as text, a clip without a name, a
// negative length, a record member called "clip" that does not exist, and a single record where a
// list belongs.
TEST_F(EffectKindsTest, ClipListsOfTheWrongFormAreRefused) {
    for (const char* list : {R"([{"ani": "boom", "audioClip": "boom_a"}])", R"([{"ani": "boom", "audioClip": {"length": 1}}])",
                             R"([{"ani": "boom", "audioClip": {"name": "a", "length": -1}}])",
                             R"([{"ani": "boom", "clip": {"name": "a"}}])",
                             R"({"ani": "boom"})"}) {
        json tree = json::parse(R"({"name": "Chest", "components": ["PlaySpineAudio"]})");
        // Indexing a missing key of a mutable JSON object creates it, so "fields" and the kind's
        // entry come into being here.
        tree["fields"]["PlaySpineAudio"]["aniToAudioList"] = json::parse(list);
        // Exactly one complaint is expected for each list, so a wrong value must not be reported
        // once per level it is nested in.
        EXPECT_EQ(Refusals(tree).size(), 1u) << list;
    }
}

// Each kind as a template places it: built strictly from its node (and the
// few nodes its references name), its authored fields read back, and what
// the player then sees where the kind shows something by itself.
TEST_F(EffectKindsTest, EachKindIsBuiltFromItsTemplateWithItsFields) {
    using engine::GameObject;
    // The kind labels failures and names the root node; the tree is JSON text without a name of
    // its own; the check runs on the built object.
    struct Case {
        const char* kind;
        const char* tree;
        std::function<void(GameObject*)> check;
    };
    // Runs the body as on a 4:3 screen, then puts the usual 16:9 size back so that the cases after
    // it are not laid out for a tablet.
    auto tablet = [this](const std::function<void()>& body) {
        engine::Screen::SetResolution(2048, 1536);
        // PadCheck keeps its decision, so it has to be cleared after the size changes and before
        // the frame in which the adapters read it.
        PadCheck::ResetForTests();
        Frame();
        body();
        engine::Screen::SetResolution(1920, 1080);
        // Cleared a second time, or the tablet decision would be kept for the restored screen.
        PadCheck::ResetForTests();
    };
    // The result of Find is used without a test, so the path must name a node that the case's tree
    // really has.
    auto child = [](GameObject* go, const char* path) { return go->transform()->Find(path)->gameObject(); };
    // The cases run in this order, one object at a time. Checks that need a helper capture it by
    // value, and those that need frames or the canvas capture the fixture.
    const Case cases[] = {
        // Text effects and links.
        {"TextCurve", R"({"components": ["RectTransform", "SdfText", "TextCurve"],
           "fields": {"TextCurve": {"CurveScale": 2, "VertexCurve": [[0, 0], [0.5, 1], [1, 0]]}}})",
         [](GameObject* go) {
             auto* c = go->GetComponent<TextCurve>();
             EXPECT_FLOAT_EQ(c->CurveScale, 2);
             // Time 0.5 falls exactly on the middle key, so the result is 1 whatever slopes the
             // two-number keys are given.
             EXPECT_FLOAT_EQ(c->VertexCurve.Evaluate(0.5f), 1);
         }},
        {"FadeText", R"({"components": ["RectTransform", "Text", "FadeText"], "fields": {"FadeText": {"delay": 0.25, "duration": 2}}})",
         [](GameObject* go) {
             EXPECT_FLOAT_EQ(go->GetComponent<FadeText>()->delay, 0.25f);
             EXPECT_FLOAT_EQ(go->GetComponent<FadeText>()->duration, 2);
         }},
        {"FadeTextTmp", R"({"components": ["RectTransform", "CanvasGroup", "FadeTextTmp"], "fields": {"FadeTextTmp": {"delay": 1, "duration": 3}}})",
         [](GameObject* go) {
             EXPECT_FLOAT_EQ(go->GetComponent<FadeTextTmp>()->delay, 1);
             EXPECT_FLOAT_EQ(go->GetComponent<FadeTextTmp>()->duration, 3);
         }},
        {"TextAddSuffixOmit", R"({"components": ["RectTransform", "Text", "TextAddSuffixOmit"], "fields": {"TextAddSuffixOmit": {"omitState": 0}}})",
         [](GameObject* go) { EXPECT_EQ(go->GetComponent<TextAddSuffixOmit>()->omitState, showOmit::None); }},
        {"HyperlinkText", R"({"components": ["RectTransform", "HyperlinkText"],
           "fields": {"HyperlinkText": {"text": "Go <link=shop>to the shop</link> now"}}})",
         [](GameObject* go) {
             // As the canvas draws it.
             EXPECT_FALSE(go->GetComponent<HyperlinkText>()->vertices().empty());
             // With setHyperColor left out, the link tag turns into a blue colour tag. The text is
             // read after vertices(), which produces it.
             EXPECT_EQ(go->GetComponent<HyperlinkText>()->outputText(), "Go <color=blue>to the shop</color> now");
         }},
        {"HyperlinkText", R"({"components": ["RectTransform", "HyperlinkText"],
           "fields": {"HyperlinkText": {"text": "Go <link=shop>to the shop</link> now", "setHyperColor": false}}})",
         [](GameObject* go) {
             EXPECT_FALSE(go->GetComponent<HyperlinkText>()->vertices().empty());
             // Without the colour the tags simply vanish, so the text alone no longer shows that a
             // link was there; the recorded link below does.
             EXPECT_EQ(go->GetComponent<HyperlinkText>()->outputText(), "Go to the shop now");
             // ASSERT guards the index on the following line. Inside a lambda it leaves just this
             // check, and the loop still destroys the object and goes on.
             ASSERT_EQ(go->GetComponent<HyperlinkText>()->hrefInfos().size(), 1u);
             EXPECT_EQ(go->GetComponent<HyperlinkText>()->hrefInfos()[0].name, "shop");
         }},
        {"ModifiedShadow", R"({"components": ["RectTransform", "Text", "ModifiedShadow"],
           "fields": {"ModifiedShadow": {"effectColor": [0, 0, 0, 255], "effectDistance": [2, -2], "useGraphicAlpha": false}}})",
         [](GameObject* go) {
             auto* s = go->GetComponent<Core::ModifiedShadow>();
             // The distance belongs to engine::Shadow, so this also shows that fields added
             // through a base-class pointer reach the derived kind.
             EXPECT_EQ(s->effectDistance, (engine::Vector2{2, -2}));
             EXPECT_FALSE(s->useGraphicAlpha);
         }},
        {"MyOutline", R"({"components": ["RectTransform", "Text", "MyOutline"],
           "fields": {"MyOutline": {"OutlineWidth": 3, "m_halfSampleCountX": 2, "m_halfSampleCountY": 4, "effectColor": [255, 0, 0]}}})",
         [](GameObject* go) {
             auto* o = go->GetComponent<Core::MyOutline>();
             EXPECT_FLOAT_EQ(o->OutlineWidth, 3);
             EXPECT_EQ(o->m_halfSampleCountX, 2);
             EXPECT_EQ(o->m_halfSampleCountY, 4);
             // Colours are written from 0 to 255 and held from 0 to 1, so 255 reads back as 1. The
             // alpha may be left out, as in this template.
             EXPECT_FLOAT_EQ(o->effectColor.r, 1);
         }},
        // Screen-ratio adapters: a tablet keeps 13.34 world units across.
        {"CameraRatio", R"({"components": ["Camera", "CameraRatio"], "fields": {"CameraRatio": {"m_OrthographicCamera": ""}}})",
         [tablet](GameObject* go) {
             auto* cam = go->GetComponent<engine::Camera>();
             // An empty reference means the node itself, so the field finds the camera beside it.
             EXPECT_EQ(go->GetComponent<CameraRatio>()->m_OrthographicCamera.get(), cam);
             // At 2048 by 1536, a width of 13.34 gives a height of 13.34 * 1536 / 2048 = 10.005,
             // and the orthographic size is half of that, 5.0025.
             tablet([cam] { EXPECT_FLOAT_EQ(cam->orthographicSize, 5.0025f); });
         }},
        {"GameCameraRatio", R"({"components": ["Camera", "GameCameraRatio"], "fields": {"GameCameraRatio": {"m_OrthographicCamera": ""}}})",
         [tablet](GameObject* go) {
             auto* cam = go->GetComponent<engine::Camera>();
             tablet([cam] {
                 EXPECT_FLOAT_EQ(cam->orthographicSize, 5.0025f);
                 // Has to be read inside the tablet body, because the helper clears PadCheck as
                 // soon as the body returns. The value is a little under 1, about 0.9995.
                 EXPECT_FLOAT_EQ(PadCheck::getMaskOffset(), 5.0f / 5.0025f) << "the mask offset divides by the stored size";
             });
         }},
        {"CanvasRatio", R"({"components": ["RectTransform", "Canvas", "CanvasScaler", "CanvasRatio"]})",
         [tablet](GameObject* go) {
             auto* scaler = go->GetComponent<engine::CanvasScaler>();
             // Starts halfway so that the 1 expected below can come only from the adapter and not
             // from a value already there.
             scaler->matchWidthOrHeight = 0.5f;
             tablet([scaler] { EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1) << "a tablet scales by height"; });
         }},
        {"CameraClear", R"({"components": ["Camera", "CameraClear"]})",
         [](GameObject* go) { EXPECT_EQ(go->scene().name(), "DontDestroyOnLoad") << "kept across scene loads"; }},
        // Outline post effect and shadows.
        {"OutlinePostEffect", R"({"components": ["Camera", "OutlinePostEffect"],
           "fields": {"OutlinePostEffect": {"outlineScale": 2, "outlineStrength": 0.5, "downSample": 2, "iteration": 3, "shader": "Custom/Outline",
                                                "_OutlineColor": [0, 255, 0, 255]}}})",
         [this](GameObject* go) {
             auto* o = go->GetComponent<OutlinePostEffect>();
             EXPECT_FLOAT_EQ(o->outlineScale, 2);
             EXPECT_FLOAT_EQ(o->outlineStrength, 0.5f);
             EXPECT_EQ(o->downSample, 2);
             EXPECT_EQ(o->iteration, 3);
             ASSERT_NE(o->shader, nullptr);
             // The extra camera and the published colour are looked for after a frame, once the
             // effect has had its chance to set them up.
             Frame();
             ASSERT_NE(go->transform()->Find("additionalCam"), nullptr) << "the silhouette camera";
             EXPECT_FLOAT_EQ(o->_additionalCamera->depth, -999);
             // The template's [0, 255, 0, 255] comes out as (0, 1, 0, 1), read from the shader
             // globals and not from the component.
             EXPECT_EQ(engine::Shader::GetGlobalColor("_OutlineColor"), engine::Color(0, 1, 0, 1)) << "the scene's colour is published";
         }},
        {"PerformanceManager", R"({"components": ["PerformanceManager"],
           "fields": {"PerformanceManager": {"useDoubleShadow": false, "useOutlineEffect": false}}})",
         [this](GameObject* go) {
             auto* p = go->GetComponent<PerformanceManager>();
             EXPECT_FALSE(p->useDoubleShadow);
             EXPECT_FALSE(p->useOutlineEffect);
             Frame();
             // Searches the scene by name, so it also depends on earlier cases having left no
             // projector behind.
             EXPECT_EQ(engine::GameObject::Find("ShadowProjector"), nullptr) << "no double-shadow projector";
         }},
        {"RoleDoubleShadow", R"({"components": ["RoleDoubleShadow"],
           "fields": {"RoleDoubleShadow": {"shadowSize": 2, "zShiftDistance": 3, "npcShadowMaterial": "Custom/NpcShadow"}}})",
         [](GameObject* go) {
             auto* r = go->GetComponent<RoleDoubleShadow>();
             EXPECT_FLOAT_EQ(r->shadowSize, 2);
             // The template writes the enum as the number 3, and the cast brings it back for
             // comparison.
             EXPECT_EQ(static_cast<int>(r->zShiftDistance), 3);
             EXPECT_NE(r->npcShadowMaterial, nullptr);
         }},
        // Rendering utilities.
        {"CarProjectorShadow", R"({"components": ["Camera", "CarProjectorShadow"],
           "fields": {"CarProjectorShadow": {"rtWidth": 256, "rtHeight": 128, "replaceshader": "Custom/Shadow", "useReplaceShader": false,
                                             "gaussBlurMaterial": "Custom/Blur", "iterations": 1, "blurSize": 0.3, "downSample": 4}}})",
         [this](GameObject* go) {
             auto* c = go->GetComponent<CarProjectorShadow>();
             EXPECT_EQ(c->iterations, 1);
             EXPECT_FLOAT_EQ(c->blurSize, 0.3f);
             EXPECT_EQ(c->downSample, 4);
             EXPECT_NE(c->gaussBlurMaterial, nullptr);
             // The render texture does not come from the template; it is looked at after one
             // frame.
             Frame();
             ASSERT_NE(c->shadowRT, nullptr);
             EXPECT_EQ(c->shadowRT->name, "RoleShadowRT");
             // The size equals rtWidth and rtHeight as written: a downSample of 4 does not shrink
             // this texture.
             EXPECT_EQ(c->shadowRT->width, 256);
             EXPECT_EQ(c->shadowRT->height, 128);
         }},
        {"HomeCoverCameraPost", R"({"components": ["Camera", "HomeCoverCameraPost"],
           "fields": {"HomeCoverCameraPost": {"material": "Custom/Cover", "homeCoverCamera": ""}}})",
         [](GameObject* go) {
             auto* h = go->GetComponent<HomeCoverCameraPost>();
             EXPECT_NE(h->material, nullptr);
             EXPECT_EQ(h->homeCoverCamera.get(), go->GetComponent<engine::Camera>());
         }},
        {"VirtualLight", R"({"components": ["VirtualLight"],
           "fields": {"VirtualLight": {"LightDir": [1, 0, 0], "LightColor": [255, 0, 0], "LightIntensity": 2, "UseFlowLight": true}}})",
         [this](GameObject*) {
             // The light is judged by the shader globals it sets during a frame, which is why the
             // object itself goes unused.
             Frame();
             EXPECT_FLOAT_EQ(engine::Shader::GetGlobalVector("_WorldSpaceLightDir").x, 1);
             EXPECT_FLOAT_EQ(engine::Shader::GetGlobalColor("_WorldSpaceLightColor").g, 0);
             EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_WorldSpaceLightIntensity"), 2);
             // A flag reaches the shader as a number, so true is read back as 1.
             EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_UseFlowLight"), 1);
         }},
        {"DrawLineInRuntime", R"({"tag": "MainCamera", "components": ["Camera", "DrawLineInRuntime"],
           "fields": {"DrawLineInRuntime": {"lineColor": [0, 255, 0], "drawLines": false, "lineMaterial": "Custom/Line", "cam": ""}}})",
         [](GameObject* go) {
             auto* d = go->GetComponent<DrawLineInRuntime>();
             EXPECT_FLOAT_EQ(d->lineColor.g, 1);
             EXPECT_FALSE(d->drawLines);
             EXPECT_NE(d->lineMaterial, nullptr);
             EXPECT_EQ(d->cam.get(), go->GetComponent<engine::Camera>()) << "the main camera";
             // The template says nothing about polys, so the single entry is the component's own.
             ASSERT_EQ(d->polys.size(), 1u) << "one line to start with";
         }},
        // Skeletal components.
        {"SkeletonGraphicRaycastFilter", R"({"components": ["RectTransform", "SkeletonGraphic", "SkeletonGraphicRaycastFilter"],
           "fields": {"SkeletonGraphic": {"raycastTarget": false}, "SkeletonGraphicRaycastFilter": {"mGraphic": ""}}})",
         [](GameObject* go) {
             auto* f = go->GetComponent<SkeletonGraphicRaycastFilter>();
             EXPECT_EQ(f->mGraphic, go->GetComponent<engine::SkeletonGraphic>());
             // The point is the middle of the 1920 by 1080 screen, and the template switches
             // raycastTarget off, which by itself must be enough to refuse the hit.
             EXPECT_FALSE(f->IsRaycastLocationValid({960, 540}, nullptr)) << "not a raycast target: no hit";
         }},
        {"MailSpineAnim", R"({"components": ["SkeletonAnimation", "MailSpineAnim"],
           "fields": {"SkeletonAnimation": {"animations": [{"name": "animation_1", "duration": 0.5}, {"name": "animation_2", "duration": 0.5}]},
                      "MailSpineAnim": {"skeletonAnimation": "", "root": "Letter", "endPositionNode": "End", "blackMask": "Mask",
                                        "effectBoneFollower": "Letter", "tempX": -1, "tempY": -0.5, "maxAlpha": 0.8}},
           "children": [{"name": "Letter", "components": ["BoneFollower"]}, {"name": "End"},
                        {"name": "Mask", "components": ["SpriteRenderer"]}]})",
         [this, child](GameObject* go) {
             auto* m = go->GetComponent<MailSpineAnim>();
             EXPECT_EQ(m->endPositionNode, child(go, "End"));
             // The same child name serves fields of different types: "Letter" gives "root" its
             // node and gives this field the BoneFollower on that node.
             EXPECT_EQ(m->effectBoneFollower, child(go, "Letter")->GetComponent<engine::BoneFollower>());
             // The two animations last 0.5 seconds each, so the frames have to cover a full second
             // before the end state is read.
             Frames(40);  // both steps
             // The mask has to be gone again at the end, whatever part maxAlpha plays on the way.
             EXPECT_NEAR(m->blackMask->color.a, 0, 1e-4f);
             const engine::Vector3 letter = child(go, "Letter")->transform()->localPosition();
             // The letter comes to rest at tempX and tempY from the template, -1 and -0.5, in its
             // parent's space.
             EXPECT_NEAR(letter.x, -1, 1e-4f);
             EXPECT_NEAR(letter.y, -0.5f, 1e-4f);
         }},
        // Cut-scene picture and particles.
        {"CgRatio", R"({"components": ["RectTransform", "VideoPlayer", "RawImage", "CgRatio"],
           "fields": {"CgRatio": {"videoPlayer": "", "rawImage": ""}}})",
         [this](GameObject* go) {
             auto* c = go->GetComponent<CgRatio>();
             EXPECT_EQ(c->videoPlayer, go->GetComponent<engine::VideoPlayer>());
             EXPECT_EQ(c->rawImage, go->GetComponent<engine::RawImage>());
             // Taken from the live canvas, so the expectation follows whatever height the fixture
             // gives it.
             const float h = canvas->GetComponent<engine::RectTransform>()->size().y;
             // The width follows a picture of 1642 by 720: a canvas 1080 high would give 1.5 *
             // 1642 = 2463.
             EXPECT_FLOAT_EQ(go->GetComponent<engine::RectTransform>()->sizeDelta.x, h / 720 * 1642) << "the videos' shape";
             EXPECT_FLOAT_EQ(go->GetComponent<engine::RectTransform>()->sizeDelta.y, h);
         }},
        {"ParticleLoader", R"({"components": ["ParticleLoader"], "fields": {"ParticleLoader": {"m_textureName": "spark", "m_shaderName": "Particles/Additive"}}})",
         [](GameObject* go) {
             EXPECT_EQ(go->GetComponent<ParticleLoader>()->m_textureName, "spark");
             EXPECT_EQ(go->GetComponent<ParticleLoader>()->m_shaderName, "Particles/Additive");
         }},
        // Layout and interaction.
        {"SafeAreaRect", R"({"components": ["RectTransform", "SafeAreaRect"]})",
         [](GameObject* go) {
             auto* rt = go->GetComponent<engine::RectTransform>();
             // With no margins to keep clear, the anchors span the parent from corner to corner.
             EXPECT_EQ(rt->anchorMin, (engine::Vector2{0, 0})) << "the whole screen is safe";
             EXPECT_EQ(rt->anchorMax, (engine::Vector2{1, 1}));
         }},
        {"ExpandToggle", R"({"components": ["RectTransform", "ExpandToggle", "ToggleItemChange"],
           "fields": {"ExpandToggle": {"changeData": "", "interactable": true},
                      "ToggleItemChange": {"toggleOnImage": "On", "toggleOffImage": "Off", "toggleText": "Label",
                                           "toggleOnColor": [255, 255, 0], "toggleOffColor": [128, 128, 128], "lockGrayMat": "Custom/Gray"}},
           "children": [{"name": "On", "components": ["RectTransform", "Image"]}, {"name": "Off", "components": ["RectTransform", "Image"]},
                        {"name": "Label", "components": ["RectTransform", "Text"]}]})",
         [this, child](GameObject* go) {
             auto* tab = go->GetComponent<ExpandToggle>();
             auto* look = go->GetComponent<ToggleItemChange>();
             EXPECT_EQ(tab->changeData, look);
             Frame();
             // The starting state is read, not assumed, so the test holds whether the toggle
             // begins on or off.
             const bool was = tab->isOn();
             tab->OnSubmit();
             EXPECT_NE(tab->isOn(), was);
             auto* on = child(go, "On")->GetComponent<engine::Image>();
             auto* off = child(go, "Off")->GetComponent<engine::Image>();
             EXPECT_EQ(on->enabled(), tab->isOn());
             EXPECT_EQ(off->enabled(), !tab->isOn());
             // Blue tells the two label colours apart: the on colour [255, 255, 0] has none, and
             // the off colour has 128 / 255, about 0.5.
             EXPECT_FLOAT_EQ(child(go, "Label")->GetComponent<engine::Text>()->color.b, tab->isOn() ? 0 : 128.0f / 255);
             // Locked: greyed, and a press does not switch it.
             tab->IsLock(true);
             EXPECT_EQ(off->material, look->lockGrayMat);
             // Read after locking, so what is tested is that a press changes nothing from here on,
             // not what locking itself does to the state.
             const bool locked = tab->isOn();
             tab->OnSubmit();
             EXPECT_EQ(tab->isOn(), locked);
         }},
        {"ComicSet", R"({"components": ["RectTransform", "Image", "ComicSet"],
           "fields": {"ComicSet": {"oriIllustration": "", "setIllustrations": ["A", "B"]}},
           "children": [{"name": "A", "components": ["RectTransform"]}, {"name": "B", "components": ["RectTransform"]}]})",
         [child](GameObject* go) {
             auto* c = go->GetComponent<ComicSet>();
             EXPECT_EQ(c->oriIllustration, go->GetComponent<engine::Image>());
             // Guards the index below. The second entry being "B" shows that a list of references
             // keeps its written order.
             ASSERT_EQ(c->setIllustrations.size(), 2u);
             EXPECT_EQ(c->setIllustrations[1], child(go, "B")->GetComponent<engine::RectTransform>());
         }},
    };
    for (const Case& c : cases) {
        // Adds the kind to each failure message inside the loop; without it a failed check would
        // not say which case it came from.
        SCOPED_TRACE(c.kind);
        json tree = json::parse(c.tree);
        // The case trees leave the name out, and the kind stands in for it.
        tree["name"] = c.kind;
        GameObject* go = Build(tree);
        // Being in the test body, this one ends the whole test, since no later step makes sense
        // without an object.
        ASSERT_NE(go, nullptr);
        c.check(go);
        // Destroyed at once and not at the end of a frame, so that the next case does not find
        // this one's cameras or named objects. Shader globals are not undone by this.
        engine::Object::DestroyImmediate(go);
    }
}

}  // namespace effect_kinds_test
}  // namespace
