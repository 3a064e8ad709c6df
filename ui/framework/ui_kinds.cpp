/*
 * Registers component classes under the kind names that templates and scripts use, and describes
 * the fields a template may set on them. RegisterUIKinds runs the engine controls first, then the
 * widget kit, the start-up helpers and lastly one hand-built field of the device-requirement
 * notice. The registrations go into the shared ComponentRegistry and ComponentFields tables, keyed
 * by kind name and field name. Fields are listed per kind, so the Add...Fields functions repeat a
 * base class's fields for a derived kind. Records inside a field are described by the member lists
 * that the ...Members functions return.
 */
#include "ui/framework/ui_kinds.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/engine_component_fields.h"
#include "engine/event_system.h"
#include "engine/event_trigger.h"
#include "engine/scroll_rect.h"
#include "engine/sdf_text.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "runtime/core/ui_layer_behaviour.h"
#include "startup/video/launch_screen_helpers.h"
#include "ui/framework/atlas_manager.h"
#include "ui/framework/reuse_scroll_rect.h"
#include "ui/framework/skeleton_graphic_coordinator.h"
#include "ui/framework/ui_fields.h"
#include "ui/framework/ui_hooks.h"
#include "ui/framework/ui_view.h"
#include "ui/framework/zb_button.h"
#include "ui/framework/zb_input_field.h"
#include "ui/framework/zb_scroll_view.h"
#include "ui/framework/zb_text.h"
#include "ui/framework/zb_ui_custom_component.h"
#include "ui/framework/zb_view.h"

namespace ui {

namespace {

using engine::ComponentFields;
using engine::ComponentRegistry;
namespace f = fields;

// Ties the engine's own controls to their kind names. A kind registered without fields, such as
// GraphicRaycaster, can still be listed among a node's components, but nothing is described here
// for a template to set on it.
void RegisterEngineControls() {
    ComponentRegistry::Register<engine::RectTransform>("RectTransform");
    // The second string is the key a template writes under the kind's name, so it is part of the
    // content format: renaming it breaks existing templates, while the C++ member can be renamed
    // freely.
    ComponentFields::Add("RectTransform", "sizeDelta", &engine::RectTransform::sizeDelta);
    ComponentFields::Add("RectTransform", "anchoredPosition", &engine::RectTransform::anchoredPosition);
    ComponentFields::Add("RectTransform", "pivot", &engine::RectTransform::pivot);
    ComponentFields::Add("RectTransform", "anchorMin", &engine::RectTransform::anchorMin);
    ComponentFields::Add("RectTransform", "anchorMax", &engine::RectTransform::anchorMax);

    ComponentRegistry::Register<engine::Canvas>("Canvas");
    ComponentFields::Add("Canvas", "sortingOrder", &engine::Canvas::sortingOrder);
    ComponentFields::Add("Canvas", "overrideSorting", &engine::Canvas::overrideSorting);
    ComponentFields::Add("Canvas", "sortingLayerName", &engine::Canvas::sortingLayerName);
    ComponentRegistry::Register<engine::CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<engine::GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Register<engine::EventSystem>("EventSystem");
    ComponentRegistry::Register<engine::TouchInputModule>("TouchInputModule");
    ComponentRegistry::Register<engine::CanvasGroup>("CanvasGroup");
    ComponentFields::Add("CanvasGroup", "alpha", &engine::CanvasGroup::alpha);
    ComponentFields::Add("CanvasGroup", "interactable", &engine::CanvasGroup::interactable);
    ComponentFields::Add("CanvasGroup", "blocksRaycasts", &engine::CanvasGroup::blocksRaycasts);

    // The member pointers belong to the base class Graphic, so the kind passed in must name a
    // class derived from it. The text kinds do not go through this helper, because AddTextFields
    // already adds the same two fields.
    auto graphic = [](const std::string& kind) {
        ComponentFields::Add(kind, "color", &engine::Graphic::color);
        ComponentFields::Add(kind, "raycastTarget", &engine::Graphic::raycastTarget);
    };
    ComponentRegistry::Register<engine::Image>("Image");
    graphic("Image");
    ComponentFields::Add("Image", "sprite", &engine::Image::sprite);
    f::AddMaterial("Image", "material", &engine::Image::material);
    ComponentRegistry::Register<engine::RawImage>("RawImage");
    graphic("RawImage");
    ComponentRegistry::Register<engine::Text>("Text");
    ComponentRegistry::Register<TextExt>("TextExt");
    // Fields are looked up by kind name and not by C++ class, so TextExt needs its own entries
    // although it takes the same list as Text.
    for (const char* kind : {"Text", "TextExt"}) AddTextFields(kind);
    ComponentRegistry::Register<engine::SdfText>("SdfText");
    graphic("SdfText");
    // SdfText offers its string through text() and SetText() and not as a data member, so the
    // field is described by a getter and a setter. Setting it from a template therefore takes the
    // same path as setting it from code.
    f::AddAccessor<engine::SdfText, std::string>(
        "SdfText", "text", [](const engine::SdfText& t) { return t.text(); },
        [](engine::SdfText& t, std::string v) { t.SetText(v); });
    f::AddEnum("SdfText", "horizontalAlignment", &engine::SdfText::horizontalAlignment);
    ComponentFields::Add("SdfText", "fontSize", &engine::SdfText::fontSize);
    ComponentRegistry::Register<engine::Shadow>("Shadow");
    ComponentFields::Add("Shadow", "effectColor", &engine::Shadow::effectColor);
    ComponentFields::Add("Shadow", "effectDistance", &engine::Shadow::effectDistance);

    ComponentRegistry::Register<engine::Button>("Button");
    ComponentFields::Add("Button", "interactable", &engine::Button::interactable);
    ComponentRegistry::Register<engine::Toggle>("Toggle");
    ComponentFields::Add("Toggle", "interactable", &engine::Toggle::interactable);
    ComponentRegistry::Register<engine::Slider>("Slider");
    ComponentFields::Add("Slider", "minValue", &engine::Slider::minValue);
    ComponentFields::Add("Slider", "maxValue", &engine::Slider::maxValue);
    ComponentFields::Add("Slider", "value", &engine::Slider::value);
    ComponentRegistry::Register<engine::Dropdown>("Dropdown");
    ComponentFields::Add("Dropdown", "captionText", &engine::Dropdown::captionText);
    ComponentFields::Add("Dropdown", "itemText", &engine::Dropdown::itemText);
    ComponentRegistry::Register<engine::InputField>("InputField");
    ComponentFields::Add("InputField", "textComponent", &engine::InputField::textComponent);
    ComponentFields::Add("InputField", "placeholder", &engine::InputField::placeholder);
    ComponentFields::Add("InputField", "characterLimit", &engine::InputField::characterLimit);
    ComponentRegistry::Register<engine::SdfInputField>("SdfInputField");
    ComponentFields::Add("SdfInputField", "textComponent", &engine::SdfInputField::textComponent);
    ComponentFields::Add("SdfInputField", "placeholder", &engine::SdfInputField::placeholder);
    ComponentRegistry::Register<engine::ScrollRect>("ScrollRect");
    // The list lives in a function of its own so that kinds derived from ScrollRect can add the
    // same fields under their own names.
    AddScrollRectFields("ScrollRect");
    ComponentRegistry::Register<engine::EventTrigger>("EventTrigger");
    ComponentRegistry::Register<engine::Animation>("Animation");
    ComponentRegistry::Register<engine::Animator>("Animator");
    ComponentRegistry::Register<engine::SkeletonGraphic>("SkeletonGraphic");
    graphic("SkeletonGraphic");
    // The animators' states and the skeletons' animations and events.
    engine::RegisterEngineComponentFields();
}

// The kit's records.
std::vector<f::Member<dotweenAnim>> TweenMembers() {
    using R = dotweenAnim;
    // Each entry pairs a JSON key with a member of one tween record. A template may give just some
    // of them, as in {"playEvent": 3, "btn": "ok", "animType": 2, "time": 0.25}, where btn is the
    // path of a node in the template. A key that is not in this list, such as "tempo", is reported
    // when the template is checked, so a new member of the record has to be added here before
    // content can use it.
    return {f::Plain("isClose", &R::isClose),
            f::Enum("playEvent", &R::playEvent),
            f::Plain("btn", &R::btn),
            f::Plain("btnLoop", &R::btnLoop),
            f::Enum("animType", &R::animType),
            f::Plain("vector3Now", &R::vector3Now),
            f::Plain("vector3Next", &R::vector3Next),
            f::Plain("vector3ScaleNow", &R::vector3ScaleNow),
            f::Plain("vector3ScaleNext", &R::vector3ScaleNext),
            f::Plain("vector3RotationNow", &R::vector3RotationNow),
            f::Plain("vector3RotationNext", &R::vector3RotationNext),
            f::Plain("ease", &R::ease),
            f::Plain("time", &R::time)};
}

// Describes the record nested under a placeholder's "comPath" key, for example {"comGUID": "g1",
// "comResPath": "UI/Cell"}.
std::vector<f::Member<ZBUIComponentPath>> PathMembers() {
    using R = ZBUIComponentPath;
    return {f::Plain("comGUID", &R::comGUID), f::Plain("comVarGUID", &R::comVarGUID), f::Plain("comResPath", &R::comResPath)};
}

// Describes one entry of a display placeholder's list. The rotation is the exception among its
// members: the template writes three Euler angles while the record holds a quaternion, so a plain
// member entry would expect the wrong form.
std::vector<f::Member<ZBUIDisplayInfo>> DisplayInfoMembers() {
    using R = ZBUIDisplayInfo;
    // A member made by hand takes its name and three functions: check, read and copy. The check
    // borrows the Vector3 codec, so a malformed rotation is refused by the same rules as a
    // malformed position. The copy takes the finished quaternion across and does not go back
    // through angles.
    f::Member<R> rotation{
        "rotation",
        [](const f::Json& v, const f::Known& nodes) { engine::field_detail::Codec<engine::Vector3>::check(v, nodes, f::Known()); },
        [](R& r, const f::Json& v, const engine::FieldContext& ctx) {
            // The angles are turned into a quaternion once, as the record is read, so code that
            // uses the record never sees the template's form.
            r.rotation = engine::Quaternion::Euler(engine::field_detail::Codec<engine::Vector3>::read(v, ctx));
        },
        [](const R& a, R& b, const engine::FieldContext&) { b.rotation = a.rotation; }};
    return {f::Plain("nodeName", &R::nodeName), f::Plain("resGUID", &R::resGUID), f::Plain("resPath", &R::resPath),
            f::Plain("isActive", &R::isActive), f::Plain("position", &R::position), std::move(rotation),
            f::Plain("scale", &R::scale)};
}

// An outlet pairs the name a script will use with the node it stands for. With {"Name": "title",
// "Object": "title"} the view's script table gets the widget as screen.title once the view is
// bound.
std::vector<f::Member<OutletInfo>> OutletMembers() {
    return {f::Plain("Name", &OutletInfo::Name), f::Plain("Object", &OutletInfo::Object)};
}

// Atlases by name, loaded through the interface's asset loader as the
// template is built (a copy shares the loaded atlases).
void AddAtlasList(const std::string& kind) {
    // The field is made of three functions: the first checks the JSON, the second fills the
    // component and the third copies it. The check looks at the form alone and needs no asset
    // loader, so content can be checked without one; the loader is needed when the template is
    // built.
    f::Add<UIAtlasReference>(
        kind, "spriteAtlasList",
        [](const f::Json& v, const f::Known&) {
            if (!v.is_array()) f::Fail("not a list of atlas names");
            // An empty name is refused along with values that are not strings. An empty list
            // passes and gives a component with no atlases.
            for (const auto& n : v)
                if (!n.is_string() || n.get<std::string>().empty()) f::Fail("not a list of atlas names");
        },
        [](UIAtlasReference& r, const f::Json& v, const engine::FieldContext&) {
            IUIAssetLoader* assets = UIHooks::assets();
            // The loop below uses assets without another test, so this relies on Fail not
            // returning. A template with this field therefore needs SetAssetLoader to have been
            // called before it is built.
            if (assets == nullptr) f::Fail("no interface asset loader to load atlases");
            // Clearing first makes a second apply replace the list where it would otherwise add to
            // it.
            r.spriteAtlasList.clear();
            for (const auto& n : v) {
                AtlasPtr got;
                const std::string name = n.get<std::string>();
                assets->LoadAtlasAsync(name, [&got](AtlasPtr a, LoadRequestPtr) { got = std::move(a); });
                if (!got) f::Fail("no atlas \"" + name + "\"");
                // Atlases are kept in the template's order, and a name listed twice gives two
                // entries.
                r.spriteAtlasList.push_back(std::move(got));
            }
        },
        [](const UIAtlasReference& a, UIAtlasReference& b, const engine::FieldContext&) { b.spriteAtlasList = a.spriteAtlasList; });
}

// Ties the kit's classes to their kind names. Kinds that go through the widget helper also get the
// "dotweenAnims" field; those registered directly, such as UIView or ZBBPTips, do not.
void RegisterWidgets() {
    // T appears in none of the parameters, so it cannot be deduced and the calls below have to
    // spell out widget.operator()<T>. T must derive from ZBUIComponentBase, because the field
    // added here is a member of that class.
    auto widget = []<class T>(const std::string& kind) {
        ComponentRegistry::Register<T>(kind);
        AddWidgetBaseFields(kind);
    };
    widget.operator()<ZBCommonComponent>("ZBCommonComponent");
    widget.operator()<ZBScrollbar>("ZBScrollbar");
    widget.operator()<ZBSlider>("ZBSlider");
    widget.operator()<ZBUIComponentGroup>("ZBUIComponentGroup");
    f::AddEnum("ZBUIComponentGroup", "ZBUIType", &ZBUIComponentGroup::zbUIType);

    // Views and outlets.
    widget.operator()<ZBUIViewBase>("ZBUIViewBase");
    widget.operator()<ZBView>("ZBView");
    widget.operator()<ZBItem>("ZBItem");
    widget.operator()<ZBPanel>("ZBPanel");
    // OutletInfos is declared in ZBUIViewBase, yet it has to be added under each of the four
    // names, since a derived kind does not pick up the fields of its base. A new view kind that
    // should carry outlets belongs in this list.
    for (const char* kind : {"ZBUIViewBase", "ZBView", "ZBItem", "ZBPanel"})
        f::AddRecords(kind, "OutletInfos", &ZBUIViewBase::OutletInfos, OutletMembers());
    ComponentFields::Add("ZBView", "openViewAudioID", &ZBView::openViewAudioID);
    ComponentFields::Add("ZBView", "closeViewAudioID", &ZBView::closeViewAudioID);
    ComponentRegistry::Register<UIView>("UIView");
    using Core::Manager::UILayerBehaviour;
    ComponentRegistry::Register<UILayerBehaviour>("UILayerBehaviour");
    // The layer lists are written as node paths: "RootLayers": ["bottom", "top"] gives two entries
    // in that order, and scripts read the second one as RootLayers[2].
    ComponentFields::Add("UILayerBehaviour", "RootLayers", &UILayerBehaviour::RootLayers);
    ComponentFields::Add("UILayerBehaviour", "BackGroundLayers", &UILayerBehaviour::BackGroundLayers);
    ComponentFields::Add("UILayerBehaviour", "BottomLayers", &UILayerBehaviour::BottomLayers);
    ComponentFields::Add("UILayerBehaviour", "MiddleLayers", &UILayerBehaviour::MiddleLayers);
    ComponentFields::Add("UILayerBehaviour", "TopLayers", &UILayerBehaviour::TopLayers);
    ComponentFields::Add("UILayerBehaviour", "OverlayLayers", &UILayerBehaviour::OverlayLayers);

    widget.operator()<ZBButton>("ZBButton");
    f::AddMaterial("ZBButton", "grayMaterial", &ZBButton::grayMaterial);
    ComponentFields::Add("ZBButton", "isNeedEventTrigger", &ZBButton::isNeedEventTrigger);
    ComponentFields::Add("ZBButton", "clickButtonAudioID", &ZBButton::clickButtonAudioID);
    ComponentFields::Add("ZBButton", "pressedAnimation", &ZBButton::pressedAnimation);
    ComponentFields::Add("ZBButton", "normalAnimation", &ZBButton::normalAnimation);
    ComponentFields::Add("ZBButton", "isMPButton", &ZBButton::isMPButton);
    ComponentFields::Add("ZBButton", "LongPressClickTimer", &ZBButton::LongPressClickTimer);
    ComponentFields::Add("ZBButton", "LongPressGap", &ZBButton::LongPressGap);

    widget.operator()<ZBText>("ZBText");
    ComponentFields::Add("ZBText", "index", &ZBText::index);
    ComponentFields::Add("ZBText", "value", &ZBText::value);
    ComponentFields::Add("ZBText", "textID", &ZBText::textID);
    f::AddEnum("ZBText", "curZBTextAtt", &ZBText::curZBTextAtt);
    // The getter and the setter share one name, so the field goes through a pair of lambdas and
    // not a member pointer. The key keeps its leading underscore because that is how templates
    // spell it.
    f::AddAccessor<ZBText, bool>(
        "ZBText", "_useFontSizeLevel", [](const ZBText& t) { return t.useFontSizeLevel(); },
        [](ZBText& t, bool v) { t.useFontSizeLevel(v); });
    f::AddAccessor<ZBText, int32_t>(
        "ZBText", "_fontSizeLevel", [](const ZBText& t) { return t.fontSizeLevel(); },
        [](ZBText& t, int32_t v) { t.fontSizeLevel(v); });
    widget.operator()<ZBResizeText>("ZBResizeText");
    ComponentFields::Add("ZBResizeText", "extentLength", &ZBResizeText::extentLength);
    ComponentFields::Add("ZBResizeText", "layoutGroupRectTransform", &ZBResizeText::layoutGroupRectTransform);
    widget.operator()<ZBTextMeshPro>("ZBTextMeshPro");
    // The key is "textId" here but "textID" on ZBText. Keys are plain strings, so a template has
    // to use the spelling of the kind it sets.
    f::AddAccessor<ZBTextMeshPro, int32_t>(
        "ZBTextMeshPro", "textId", [](const ZBTextMeshPro& t) { return t.TextId(); },
        [](ZBTextMeshPro& t, int32_t v) { t.TextId(v); });

    widget.operator()<ZBImage>("ZBImage");
    ComponentFields::Add("ZBImage", "spritePath", &ZBImage::spritePath);
    f::AddMaterial("ZBImage", "grayMaterial", &ZBImage::grayMaterial);
    ComponentFields::Add("ZBImage", "animator", &ZBImage::animator);
    ComponentFields::Add("ZBImage", "canvasGroup", &ZBImage::canvasGroup);
    widget.operator()<ZBInputField>("ZBInputField");
    widget.operator()<ZBInputFieldMeshPro>("ZBInputFieldMeshPro");
    widget.operator()<ZBDrag>("ZBDrag");
    ComponentFields::Add("ZBDrag", "smooth", &ZBDrag::smooth);
    widget.operator()<ZBDropDown>("ZBDropDown");
    widget.operator()<ZBToggle>("ZBToggle");
    // Registered directly and not through the widget helper, so a template cannot give this kind
    // tweens.
    ComponentRegistry::Register<ZBBPTips>("ZBBPTips");
    ComponentFields::Add("ZBBPTips", "rtRoot", &ZBBPTips::rtRoot);
    ComponentFields::Add("ZBBPTips", "rtBg", &ZBBPTips::rtBg);
    ComponentFields::Add("ZBBPTips", "rtArrow", &ZBBPTips::rtArrow);
    ComponentRegistry::Register<SkeletonGraphicCoordinator>("SkeletonGraphicCoordinator");
    ComponentFields::Add("SkeletonGraphicCoordinator", "coordinator", &SkeletonGraphicCoordinator::coordinator);

    // Lists.
    widget.operator()<ZBScrollView>("ZBScrollView");
    ComponentFields::Add("ZBScrollView", "itemLua", &ZBScrollView::itemLua);
    ComponentFields::Add("ZBScrollView", "item", &ZBScrollView::item);
    f::AddEnum("ZBScrollView", "scrollDirection", &ZBScrollView::scrollDirection);
    ComponentFields::Add("ZBScrollView", "height", &ZBScrollView::height);
    ComponentFields::Add("ZBScrollView", "width", &ZBScrollView::width);
    ComponentFields::Add("ZBScrollView", "heightPad", &ZBScrollView::heightPad);
    ComponentFields::Add("ZBScrollView", "widthPad", &ZBScrollView::widthPad);
    ComponentFields::Add("ZBScrollView", "contentRect", &ZBScrollView::contentRect);
    ComponentFields::Add("ZBScrollView", "content", &ZBScrollView::content);
    // This class registers its own kind and fields, so changes to what a template may set on a
    // ReuseScrollRect are made there and not in this function.
    ReuseScrollRect::RegisterKind();
    ComponentRegistry::Register<ReuseScrollItem>("ReuseScrollItem");

    // Composites and placeholders.
    ComponentRegistry::Register<ZBUICustomComponent>("ZBUICustomComponent");
    ComponentFields::Add("ZBUICustomComponent", "comGUID", &ZBUICustomComponent::comGUID);
    ComponentFields::Add("ZBUICustomComponent", "comModuleName", &ZBUICustomComponent::comModuleName);
    ComponentFields::Add("ZBUICustomComponent", "comName", &ZBUICustomComponent::comName);
    ComponentFields::Add("ZBUICustomComponent", "comPlaceholderList", &ZBUICustomComponent::comPlaceholderList);
    ComponentRegistry::Register<ZBUIComponentPlaceholder>("ZBUIComponentPlaceholder");
    ComponentFields::Add("ZBUIComponentPlaceholder", "nodeName", &ZBUIComponentPlaceholder::nodeName);
    // A single nested record: the template writes one object under "comPath", whereas
    // displayInfoList below takes a list of objects.
    f::AddRecord("ZBUIComponentPlaceholder", "comPath", &ZBUIComponentPlaceholder::comPath, PathMembers());
    ComponentRegistry::Register<ZBUIDisplayPlaceholder>("ZBUIDisplayPlaceholder");
    f::AddRecords("ZBUIDisplayPlaceholder", "displayInfoList", &ZBUIDisplayPlaceholder::displayInfoList, DisplayInfoMembers());
    ComponentFields::Add("ZBUIDisplayPlaceholder", "autoLoad", &ZBUIDisplayPlaceholder::autoLoad);
    ComponentRegistry::Register<UIAtlasReference>("UIAtlasReference");
    AddAtlasList("UIAtlasReference");
}

}  // namespace

// The kind must name a class derived from engine::Text, because the member pointers are applied to
// the component as that class. The two Graphic fields are included, so a caller needs no second
// call for color and raycastTarget. Enumerations go through AddEnum and the remaining members
// through the plain Add.
void AddTextFields(const std::string& kind) {
    ComponentFields::Add(kind, "color", &engine::Graphic::color);
    ComponentFields::Add(kind, "raycastTarget", &engine::Graphic::raycastTarget);
    ComponentFields::Add(kind, "text", &engine::Text::text);
    ComponentFields::Add(kind, "fontSize", &engine::Text::fontSize);
    ComponentFields::Add(kind, "lineSpacing", &engine::Text::lineSpacing);
    f::AddEnum(kind, "alignment", &engine::Text::alignment);
    ComponentFields::Add(kind, "supportRichText", &engine::Text::supportRichText);
    f::AddEnum(kind, "horizontalOverflow", &engine::Text::horizontalOverflow);
    f::AddEnum(kind, "verticalOverflow", &engine::Text::verticalOverflow);
}

// The kind must name a class derived from engine::ScrollRect. content is given as the path of a
// node in the template, for example "view/content", and resolved to that node's component as the
// template is built.
void AddScrollRectFields(const std::string& kind) {
    ComponentFields::Add(kind, "content", &engine::ScrollRect::content);
    ComponentFields::Add(kind, "viewport", &engine::ScrollRect::viewport);
    ComponentFields::Add(kind, "horizontal", &engine::ScrollRect::horizontal);
    ComponentFields::Add(kind, "vertical", &engine::ScrollRect::vertical);
    f::AddEnum(kind, "movementType", &engine::ScrollRect::movementType);
    ComponentFields::Add(kind, "elasticity", &engine::ScrollRect::elasticity);
    ComponentFields::Add(kind, "inertia", &engine::ScrollRect::inertia);
    ComponentFields::Add(kind, "decelerationRate", &engine::ScrollRect::decelerationRate);
}

// The list holds its tweens by shared pointer, while TweenMembers describes the plain record. The
// first lambda wraps a finished record for the list, and the second opens an entry to reach its
// members. The second dereferences without a test, so the list must not hold null entries.
void AddWidgetBaseFields(const std::string& kind) {
    f::AddRecords<ZBUIComponentBase, std::shared_ptr<dotweenAnim>, dotweenAnim>(
        kind, "dotweenAnims", &ZBUIComponentBase::dotweenAnims, TweenMembers(),
        [](dotweenAnim a) { return std::make_shared<dotweenAnim>(std::move(a)); },
        [](const std::shared_ptr<dotweenAnim>& a) -> const dotweenAnim& { return *a; });
}

namespace {

// The device-requirement notice's line is a ZBText: the notice numbers it
// through this face.
class ZBTextNumbered final : public INumberedText {
public:
    // The face keeps an ObjectRef and not a raw pointer, and the methods below ask it again at
    // every call, so a face that outlives its widget falls back to doing nothing.
    explicit ZBTextNumbered(ZBText* widget) : widget_(widget) {}
    // The index is read from the widget at each call and not stored, so a later change of the
    // widget's index counts at the next refresh. Without a widget the answer is 0.
    int index() const override { return widget_.get() ? widget_.get()->index : 0; }
    void SetValue(const std::string& value) override {
        // This stores the string without showing it; the text changes on screen through SetText,
        // which the notice calls separately.
        if (auto* w = widget_.get()) w->value = value;
    }
    void SetText() override {
        if (auto* w = widget_.get()) w->SetText();
    }
    ZBText* widget() const { return widget_.get(); }

private:
    engine::ObjectRef<ZBText> widget_;
};

// The notice holds the face twice: ownedText keeps it alive and text is the plain pointer it works
// through. The two must change together, since replacing ownedText can destroy the face that text
// still points to. A null widget clears both.
void SetNoticeText(LaunchDeviceRequireTextChange& notice, ZBText* widget) {
    notice.ownedText = widget ? std::make_shared<ZBTextNumbered>(widget) : nullptr;
    notice.text = notice.ownedText.get();
}

// "text": the path of the node whose ZBText shows the notice's line.
void RegisterNoticeTextField() {
    // Built by hand because the template names a node, but what the notice needs is a
    // ZBTextNumbered wrapped around that node's ZBText. As with the atlas list, there is a
    // function each for checking, applying and copying.
    engine::ComponentField f;
    f.check = [](const nlohmann::json& v, const std::function<bool(std::string_view)>& nodes,
                 const std::function<bool(std::string_view)>&) {
        if (!v.is_string()) throw std::runtime_error("not a node path");
        // The node test is itself optional: with an empty function the path's form is checked and
        // its existence is not. Whether the node carries a ZBText is not known until apply.
        if (nodes && !nodes(v.get<std::string>())) throw std::runtime_error("no node " + v.get<std::string>());
    };
    f.apply = [](engine::Component& c, const nlohmann::json& v, const engine::FieldContext& context) {
        // A missing lookup, an unknown path and a node without a ZBText all end as a null widget
        // and so as the one error below, which names the path.
        engine::GameObject* node = context.node ? context.node(v.get<std::string>()) : nullptr;
        ZBText* widget = node ? node->GetComponent<ZBText>() : nullptr;
        if (!widget) throw std::runtime_error("no ZBText at " + v.get<std::string>());
        SetNoticeText(static_cast<LaunchDeviceRequireTextChange&>(c), widget);
    };
    // A copied notice must number its own line and not the original's. The source's widget gives
    // its node, Remap turns that into the matching node for the copy, and a new face is made for
    // the ZBText found there. If any link in that chain is missing, the copy is left without a
    // text.
    f.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext& context) {
        const auto& source = static_cast<const LaunchDeviceRequireTextChange&>(from);
        // ownedText is held as the general INumberedText, so the cast confirms that the face is
        // one made here before its widget is asked for. A null pointer passes through the cast as
        // null.
        const auto* face = dynamic_cast<const ZBTextNumbered*>(source.ownedText.get());
        ZBText* widget = face ? face->widget() : nullptr;
        engine::GameObject* node = widget ? context.Remap(widget->gameObject()) : nullptr;
        SetNoticeText(static_cast<LaunchDeviceRequireTextChange&>(to), node ? node->GetComponent<ZBText>() : nullptr);
    };
    // The field is attached by kind name, which must match the name the notice is registered under
    // for templates to reach it.
    ComponentFields::Register("LaunchDeviceRequireTextChange", "text", std::move(f));
}

}  // namespace

// Call this before checking or building templates that name these kinds, and before scripts add
// them by name.
void RegisterUIKinds() {
    RegisterEngineControls();
    RegisterWidgets();
    // The start-up screens' helpers, and the notice's text widget.
    RegisterLaunchScreenKinds();
    RegisterNoticeTextField();
}

}  // namespace ui
