/*
 * Builds the dialog view from a JSON layout and ties its controllers to a host through callbacks.
 * Component kinds and fields must be registered first, because the layout names them by string;
 * the constructor does this, builds the tree, then picks the controller, box panel, colour plate
 * and text reveal out of it. The controller reports a line as it starts, the panel reports when
 * its sentence is complete, and a HideDialog event on the bus reports the end. Two flags carry
 * this state between calls: one says a page was started and not yet tapped, the other that a
 * dialog ended and nobody has asked yet. The host drives everything through Step.
 */
#include "story/dialogs/dialog_screen.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "engine/renderer.h"
#include "engine/template_check.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_colour_plate_controller.h"
#include "story/dialogs/dialog_controller.h"
#include "story/dialogs/dialog_module.h"
#include "story/dialogs/dialog_panel_controller.h"
#include "story/dialogs/dialog_stage_controller.h"
#include "story/dialogs/text_ani.h"
#include "ui/framework/ui_kinds.h"
#include "ui/framework/ui_manager.h"

namespace story {

namespace {

using json = nlohmann::json;

// Empty fields and children are left out of the node, while "components" is written for every
// node. A braced list of plain strings such as {"RectTransform", "Image"} becomes a JSON array; a
// list of string-keyed pairs becomes an object, which is how the fields are passed.
json DialogScreenNode(const std::string& name, json components, json fields = json::object(), json children = json::array()) {
    json node = {{"name", name}, {"components", std::move(components)}};
    if (!fields.empty()) node["fields"] = std::move(fields);
    if (!children.empty()) node["children"] = std::move(children);
    return node;
}

// A picture of the layout: an image with its rect.
json DialogScreenImage(const std::string& name, float x, float y, float w, float h, bool active = true) {
    json node = DialogScreenNode(name, {"RectTransform", "Image"},
                                 {{"RectTransform", {{"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}}}});
    // The key is written for a hidden node and left out for a shown one.
    if (!active) node["active"] = false;
    return node;
}

// Four pointers under the box, element i for pointer position i + 1.
json DialogScreenPointers(const std::string& prefix) {
    json list = json::array();
    // Positions 1 and 2 lie left of the centre, 3 and 4 right of it, mirrored. The height -70 is
    // half the box's 140. All four start hidden.
    const float xs[] = {-260, -170, 170, 260};
    for (int i = 0; i < 4; ++i) list.push_back(DialogScreenImage(prefix + std::to_string(i + 1), xs[i], -70, 24, 24, false));
    return list;
}

// Must spell names exactly as DialogScreenPointers does: parent "Panel/BoxCommon" with prefix
// "CommonAngle" gives "Panel/BoxCommon/CommonAngle1" to "Panel/BoxCommon/CommonAngle4". The order
// matters too, since look() reports list index i as pointer i + 1.
json DialogScreenPointerPaths(const std::string& parent, const std::string& prefix) {
    json paths = json::array();
    for (int i = 1; i <= 4; ++i) paths.push_back(parent + "/" + prefix + std::to_string(i));
    return paths;
}

// A name plate's holder: the plate is its first child, the name inside it.
json DialogScreenPlate(const std::string& side, float x) {
    // For side "Left" the nesting is LeftNamePanel, then LeftPlate, then LeftName. The offset x
    // goes on the plate, not on the holder.
    json name = DialogScreenNode(side + "Name", {"RectTransform", "Text"},
                                 {{"RectTransform", {{"sizeDelta", {160, 36}}}}, {"Text", {{"fontSize", 24}}}});
    json plate = DialogScreenNode(side + "Plate", {"RectTransform", "Image"},
                                  {{"RectTransform", {{"anchoredPosition", {x, 80}}, {"sizeDelta", {180, 44}}}}},
                                  json::array({name}));
    json holder = DialogScreenNode(side + "NamePanel", {"RectTransform"}, json::object(), json::array({plate}));
    return holder;
}

}  // namespace

// Each field string is the key a layout uses under that kind, tied to the member it fills.
// Renaming a member is harmless to layouts, but renaming a string here means changing Template()
// as well.
void RegisterDialogScreenKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    ui::RegisterUIKinds();
    ComponentRegistry::Register<DialogController>("DialogController");
    ComponentFields::Add("DialogController", "stagePanelController", &DialogController::stagePanelController);
    ComponentFields::Add("DialogController", "dialogPanelController", &DialogController::dialogPanelController);
    ComponentFields::Add("DialogController", "dialogColourPlateController", &DialogController::dialogColourPlateController);
    ComponentFields::Add("DialogController", "stopRemoveAnim", &DialogController::stopRemoveAnim);

    using P = DialogPanelController;
    const char* panel = "DialogPanelController";
    ComponentRegistry::Register<P>(panel);
    ComponentFields::Add(panel, "storyText", &P::storyText);
    ComponentFields::Add(panel, "textObj", &P::textObj);
    ComponentFields::Add(panel, "leftStem", &P::leftStem);
    ComponentFields::Add(panel, "rightStem", &P::rightStem);
    ComponentFields::Add(panel, "leftStemChange", &P::leftStemChange);
    ComponentFields::Add(panel, "rightStemChange", &P::rightStemChange);
    ComponentFields::Add(panel, "leftNamePanel", &P::leftNamePanel);
    ComponentFields::Add(panel, "rightNamePanel", &P::rightNamePanel);
    ComponentFields::Add(panel, "leftNameText", &P::leftNameText);
    ComponentFields::Add(panel, "rightNameText", &P::rightNameText);
    ComponentFields::Add(panel, "leftImagine1", &P::leftImagine1);
    ComponentFields::Add(panel, "leftImagine2", &P::leftImagine2);
    ComponentFields::Add(panel, "rightImagine1", &P::rightImagine1);
    ComponentFields::Add(panel, "rightImagine2", &P::rightImagine2);
    ComponentFields::Add(panel, "speedScale", &P::speedScale);
    ComponentFields::Add(panel, "nextText", &P::nextText);
    ComponentFields::Add(panel, "commonAngleObjList", &P::commonAngleObjList);
    ComponentFields::Add(panel, "shockAngleObjList", &P::shockAngleObjList);
    ComponentFields::Add(panel, "imagineAngleObjList", &P::imagineAngleObjList);
    ComponentFields::Add(panel, "dialogPanelBg", &P::dialogPanelBg);
    ComponentFields::Add(panel, "dialogPanelBgChange", &P::dialogPanelBgChange);
    ComponentFields::Add(panel, "dialogPanelShockAngles", &P::dialogPanelShockAngles);
    ComponentFields::Add(panel, "dialogPanelImagineAngles", &P::dialogPanelImagineAngles);

    ComponentRegistry::Register<DialogColourPlateController>("DialogColourPlateController");
    ComponentFields::Add("DialogColourPlateController", "backGround", &DialogColourPlateController::backGround);

    using S = DialogStageController;
    // Template() places no stage node and gives the controller no stagePanelController path; these
    // names serve trees that do contain a stage.
    const char* stage = "DialogStageController";
    ComponentRegistry::Register<S>(stage);
    ComponentFields::Add(stage, "shadowBgAnimDuration", &S::shadowBgAnimDuration);
    ComponentFields::Add(stage, "shadowBgDown", &S::shadowBgDown);
    ComponentFields::Add(stage, "shadowBgUp", &S::shadowBgUp);
    ComponentFields::Add(stage, "grayColor", &S::grayColor);
    ComponentFields::Add(stage, "speakerObjList", &S::speakerObjList);
    ComponentFields::Add(stage, "leftSpeakerMid", &S::leftSpeakerMid);
    ComponentFields::Add(stage, "rightSpeakerMid", &S::rightSpeakerMid);
    ComponentFields::Add(stage, "leftExpressionTransform", &S::leftExpressionTransform);
    ComponentFields::Add(stage, "rightExpressionTransform", &S::rightExpressionTransform);

    ComponentRegistry::Register<TextAni>("TextAni");
    ComponentFields::Add("TextAni", "target", &TextAni::target);
    ComponentFields::Add("TextAni", "lines", &TextAni::lines);
    ComponentFields::Add("TextAni", "lineTime", &TextAni::lineTime);
    ComponentFields::Add("TextAni", "mask", &TextAni::mask);
}

const nlohmann::json& DialogScreen::Template() {
    // Built on the first call and kept for the life of the program, so callers share one tree by
    // const reference. A caller that wants to change it must take a copy.
    static const json tree = [] {
        // Component paths in this layout start below the root, so the box's text is "Panel/Text",
        // not "DialogView/Panel/Text".
        const std::string box = "Panel/";
        // The reveal's covers, one over each of the box's two lines.
        json covers = json::array({DialogScreenImage("Cover1", 0, 0, kTextWidth, kTextHeight / 2),
                                   DialogScreenImage("Cover2", 0, -kTextHeight / 2, kTextWidth, kTextHeight / 2)});
        // The reveal finds its covers by path, so the names Cover1 and Cover2 must match the nodes
        // above. With a text height of 80, each cover is 420 by 40 and the second sits 40 lower.
        json text = DialogScreenNode(
            "Text", {"RectTransform", "Text", "TextAni"},
            {{"RectTransform", {{"sizeDelta", {kTextWidth, kTextHeight}}}}, {"Text", {{"fontSize", kFontSize}}},
             {"TextAni", {{"target", "Panel/Text"}, {"lines", {"Panel/Text/Cover1", "Panel/Text/Cover2"}}}}},
            covers);
        // The common pointers are children of this box, so hiding the box hides them too. The
        // shock and imagine pointers have holders of their own beside the boxes, each switched on
        // separately.
        json common = DialogScreenNode("BoxCommon", {"RectTransform", "Image", "CanvasGroup"},
                                       {{"RectTransform", {{"sizeDelta", {640, 140}}}}}, DialogScreenPointers("CommonAngle"));
        json change = DialogScreenNode("BoxChange", {"RectTransform", "Image", "CanvasGroup"},
                                       {{"RectTransform", {{"sizeDelta", {640, 140}}}}});
        change["active"] = false;
        json shock = DialogScreenNode("ShockAngles", {"RectTransform"}, json::object(), DialogScreenPointers("ShockAngle"));
        shock["active"] = false;
        json imagine = DialogScreenNode("ImagineAngles", {"RectTransform"}, json::object(), DialogScreenPointers("ImagineAngle"));
        imagine["active"] = false;
        // Each stem and its Change twin share one rect, so swapping them does not move the stem.
        // The stems and the imagine bubbles mirror left and right; the name plates do not, at 95
        // and -125.
        json panelChildren = json::array({common, change, shock, imagine,
                                          DialogScreenImage("LeftStem", -220, -70, 30, 30, false),
                                          DialogScreenImage("RightStem", 220, -70, 30, 30, false),
                                          DialogScreenImage("LeftStemChange", -220, -70, 30, 30, false),
                                          DialogScreenImage("RightStemChange", 220, -70, 30, 30, false),
                                          DialogScreenImage("LeftImagine1", -240, -95, 12, 12, false),
                                          DialogScreenImage("LeftImagine2", -255, -110, 8, 8, false),
                                          DialogScreenImage("RightImagine1", 240, -95, 12, 12, false),
                                          DialogScreenImage("RightImagine2", 255, -110, 8, 8, false),
                                          DialogScreenPlate("Left", 95), DialogScreenPlate("Right", -125), text});
        // Every path here must match a node name above. The name texts have no path, although
        // leftNameText and rightNameText are registered; the panel holds them once the screen is
        // constructed, found inside the plates.
        json panelFields = {
            {"storyText", box + "Text"},
            {"textObj", box + "Text"},
            {"leftStem", box + "LeftStem"},
            {"rightStem", box + "RightStem"},
            {"leftStemChange", box + "LeftStemChange"},
            {"rightStemChange", box + "RightStemChange"},
            {"leftNamePanel", box + "LeftNamePanel"},
            {"rightNamePanel", box + "RightNamePanel"},
            {"leftImagine1", box + "LeftImagine1"},
            {"leftImagine2", box + "LeftImagine2"},
            {"rightImagine1", box + "RightImagine1"},
            {"rightImagine2", box + "RightImagine2"},
            {"speedScale", 1},
            {"commonAngleObjList", DialogScreenPointerPaths(box + "BoxCommon", "CommonAngle")},
            {"shockAngleObjList", DialogScreenPointerPaths(box + "ShockAngles", "ShockAngle")},
            {"imagineAngleObjList", DialogScreenPointerPaths(box + "ImagineAngles", "ImagineAngle")},
            {"dialogPanelBg", box + "BoxCommon"},
            {"dialogPanelBgChange", box + "BoxChange"},
            {"dialogPanelShockAngles", box + "ShockAngles"},
            {"dialogPanelImagineAngles", box + "ImagineAngles"}};
        json panelNode = DialogScreenNode("Panel", {"RectTransform", "DialogPanelController"},
                                          {{"RectTransform", {{"anchoredPosition", {0, -160}}}}, {"DialogPanelController", panelFields}},
                                          panelChildren);
        // The group's alpha of 0 makes the backdrop start invisible, whatever colour its image
        // has.
        json backdrop = DialogScreenNode("BackGround", {"RectTransform", "Image", "CanvasGroup"},
                                         {{"RectTransform", {{"sizeDelta", {1334, 750}}}},
                                          {"Image", {{"color", {0, 0, 0, 180}}}},
                                          {"CanvasGroup", {{"alpha", 0}}}});
        json plate = DialogScreenNode("ColourPlate", {"RectTransform", "DialogColourPlateController"},
                                      {{"DialogColourPlateController", {{"backGround", "ColourPlate/BackGround"}}}},
                                      json::array({backdrop}));
        // The constructor takes the panel and the plate from these two controller fields, so a
        // renamed "Panel" node would leave it without the panel it goes on to use.
        return DialogScreenNode("DialogView", {"RectTransform", "DialogController"},
                                {{"DialogController",
                                  {{"dialogPanelController", "Panel"}, {"dialogColourPlateController", "ColourPlate"}}}},
                                json::array({plate, panelNode}));
    }();
    return tree;
}

// The module is held by reference and read when a dialog ends, so it must outlive the screen. The
// hooks are moved in and owned here.
DialogScreen::DialogScreen(DialogModule& module, Hooks hooks) : _module(module), _hooks(std::move(hooks)) {
    RegisterDialogScreenKinds();
    _root = engine::BuildObjectTree(Template(), nullptr, "DialogView");
    _controller = _root->GetComponent<DialogController>();
    _panel = _controller->dialogPanelController;
    _plate = _controller->dialogColourPlateController;
    // Stays null when the panel has no text object or that object has no TextAni; later uses of
    // the reveal check for this.
    _ani = _panel && _panel->textObj ? _panel->textObj->GetComponent<TextAni>() : nullptr;
    // The host hears the line before the page counts as said, and gets the entry and the stage map
    // by reference, so its changes reach the caller's objects.
    _controller->onSayLine = [this](DialogEntry& entry, const std::vector<DialogViewNpcPosition>& speakers,
                                    const std::string& text, DialogPositionNpcMap& stage) {
        if (_hooks.onSay) _hooks.onSay(entry, speakers, text, stage);
        _said = true;
    };
    // The box sprites come from the UI manager's dialog atlas once the game
    // has made it; without it (a headless run) the three box looks stand in
    // under their names, and another name loads nothing.
    _panel->loadSprite = [](const std::string& name, ui::LoadRequestPtr& request) -> ui::SpritePtr {
        if (Global::Singleton::IsCreateInstance<UIManager>())
            return Global::Singleton::GetInstance<UIManager>()->LoadSpriteSync(DialogPanelController::DialogSpriteResType, name,
                                                                               request);
        for (int32_t style : {101, 102, 103})
            if (name == DialogPanelController::SpriteNameOf(style)) return std::make_shared<engine::Sprite>(name);
        return nullptr;
    };
    // The layout's own look of the two boxes, as the atlas names them.
    _panel->dialogPanelBg->sprite = std::make_shared<engine::Sprite>(DialogPanelController::SpriteNameOf(101));
    _panel->dialogPanelBgChange->sprite = std::make_shared<engine::Sprite>(DialogPanelController::SpriteNameOf(102));
    // The look is taken at the moment the sentence completes, so the host gets a snapshot of that
    // page rather than of a later one.
    _panel->onSentenceComplete = [this] {
        if (_hooks.onShown) _hooks.onShown(look());
    };
    // Awake and Init are called by hand, after the sprite loader and the sentence callback are
    // set, so both are in place by the time Init runs.
    if (_ani) _ani->Awake();
    // Sounds are silenced with callbacks that ignore their number, here and on the controller
    // below.
    _panel->playSoundEffect = [](int32_t) {};
    _panel->Init();
    _controller->playSoundEffect = [](int32_t) {};
    // Without an event manager nothing is registered: the observer id stays 0, onFinished does not
    // fire and TakeFinished() stays false.
    if (auto* bus = Core::Event::EventManager::Instance())
        _hideObserver = bus->RegisterObserver(Core::Event::GameEventDef::HideDialog, [this](Core::Event::GameEvent& e) {
            DialogBlock* block = _module.DialogBlockEntry();
            if (e.Data().empty() || !block) return;  // the stop's close
            // The id comes from the block's first entry, as its lines belong to one dialog; a
            // block without entries reports 0.
            const int32_t dialog = block->count() ? block->entry(0).dialogId : 0;
            // Set before the hook runs, so a host that calls TakeFinished() from inside onFinished
            // already gets true.
            _finished = true;
            if (_hooks.onFinished) _hooks.onFinished(dialog);
        });
}

DialogScreen::~DialogScreen() {
    // The observer captures this, so it is removed before the tree goes. An id of 0 means none was
    // registered, and a bus that is already gone needs no call.
    if (_hideObserver)
        if (auto* bus = Core::Event::EventManager::Instance()) bus->UnRegisterObserver(_hideObserver);
    engine::Object::DestroyImmediate(_root);
}

// The host must call this regularly, since the text, the box and the controller move on by this
// dt. The order is fixed: controller first, then the box, then the reveal of its text.
void DialogScreen::Step(float dt) {
    _controller->Step(dt);
    _panel->Step(dt);
    if (_ani) _ani->Step(dt);
}

// The said flag keeps this false before the first line and between a tap and the next page, even
// while the controller is idle and the panel still reports state 3 for the old page.
bool DialogScreen::waiting() const { return _said && !_controller->busy() && _panel->ChangeState() == 3; }

// The flag is cleared before the click, because the click may start the next page at once and set
// it again. In the other order that new page would be lost and waiting() would stay false.
void DialogScreen::Tap() {
    _said = false;
    _controller->onNextClick();
}

// Reads and clears in one step. Two dialogs that end between two calls yield a single true;
// onFinished hears both.
bool DialogScreen::TakeFinished() { return std::exchange(_finished, false); }

DialogController* DialogScreen::controller() const { return _controller; }

// Shown means active together with all parents, so a part left switched on under a hidden parent
// does not count. If both plates were showing, the left one would be reported.
DialogScreen::Look DialogScreen::look() const {
    Look out;
    auto shown = [](engine::GameObject* go) { return go != nullptr && go->activeInHierarchy(); };
    if (shown(_panel->leftNamePanel)) out.plateSide = "left";
    else if (shown(_panel->rightNamePanel)) out.plateSide = "right";
    // Filled whether or not a plate shows, so a name can come with an empty plateSide.
    if (_panel->_nameText) out.plateName = _panel->_nameText->text;
    // The common box is asked first, so while both boxes are active during a change it is the one
    // reported.
    engine::Image* box = shown(_panel->dialogPanelBg ? _panel->dialogPanelBg->gameObject() : nullptr) ? _panel->dialogPanelBg
                         : shown(_panel->dialogPanelBgChange ? _panel->dialogPanelBgChange->gameObject() : nullptr)
                             ? _panel->dialogPanelBgChange
                             : nullptr;
    if (box && box->sprite) out.box = box->sprite->name();
    // The three lists are pooled in this order without naming the style: the third shock pointer
    // and the third common pointer both give 3.
    for (const auto* list : {&_panel->commonAngleObjList, &_panel->shockAngleObjList, &_panel->imagineAngleObjList})
        for (size_t i = 0; i < list->size(); ++i)
            if (shown((*list)[i])) out.pointers.push_back(static_cast<int32_t>(i + 1));
    if (_plate) out.backdrop = _plate->backGroundTarget();
    return out;
}

}  // namespace story
