/*
 * Makes the iso components known to the engine by name, so that they can be filled from JSON and
 * copied. For each component name it first lists the fields, then registers the C++ type under the
 * same name. Simple fields need just a name and a member pointer. The others get a hand-built
 * entry with three functions: check refuses a bad value, apply writes a checked one, and copy
 * carries the field from one component to another. The field table is filled once, while the types
 * are registered again on each call.
 */
#include "home/edit/iso_kinds.h"

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "home/click/iso_object_click_asset_extend.h"
#include "home/click/object_decoration_com.h"
#include "home/demo/terrain_demo_surface_depth_adjust.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_object_flipper.h"
#include "home/edit/iso_object_parent_synchronizer.h"
#include "home/edit/iso_terrain_edit_scope_asset.h"
#include "home/edit/iso_world.h"

namespace home {

// Can be called more than once: the static local lets the field block run on the first call only.
// A field added later belongs inside that block, under the component name used in the
// registrations at the end.
void RegisterIsoComponentKinds() {
    // Fields once; the lambda shares this function's access to the members.
    static const bool fields = [] {
        using engine::ComponentFields;
        // The second string is the field's name in the data and the pointer is the member it
        // fills. They are separate, so renaming a member leaves the data valid, while changing the
        // string does not.
        ComponentFields::Add("IsoWorld", "ManualUpdate", &IsoWorld::ManualUpdate);
        ComponentFields::Add("IsoWorld", "startDepth", &IsoWorld::startDepth);
        ComponentFields::Add("IsoWorld", "stepDepth", &IsoWorld::stepDepth);
        ComponentFields::Add("IsoWorld", "_tileSize", &IsoWorld::_tileSize);
        ComponentFields::Add("IsoWorld", "_tileRatio", &IsoWorld::_tileRatio);
        ComponentFields::Add("IsoWorld", "_tileAngle", &IsoWorld::_tileAngle);
        ComponentFields::Add("IsoWorld", "_tileHeight", &IsoWorld::_tileHeight);

        ComponentFields::Add("IsoObject", "_size", &IsoObject::_size);
        ComponentFields::Add("IsoObject", "_position", &IsoObject::_position);
        ComponentFields::Add("IsoObject", "ignoreClick", &IsoObject::ignoreClick);
        ComponentFields::Add("IsoObject", "ignoreValidBuildingCheck", &IsoObject::ignoreValidBuildingCheck);
        ComponentFields::Add("IsoObject", "_flipX", &IsoObject::_flipX);
        ComponentFields::Add("IsoObject", "forbidCheckScaledTransform", &IsoObject::forbidCheckScaledTransform);
        ComponentFields::Add("IsoObject", "ClickAssetExtends", &IsoObject::ClickAssetExtends);

        // Click assets come from the asset system, never from a tree's values;
        // a copy shares the original's assets and tracks its own nodes.
        auto copyOnly = [](std::function<void(const IsoObject&, IsoObject&, const engine::FieldContext&)> copy) {
            // Builds an entry that can be copied but not set. The caller supplies just the copy
            // step, written for IsoObject.
            engine::ComponentField f;
            // Fails for any value, so data that names one of these fields is refused with this
            // message instead of being silently ignored.
            f.check = [](const nlohmann::json&, const std::function<bool(std::string_view)>&,
                         const std::function<bool(std::string_view)>&) {
                engine::field_detail::Fail("set from the object's click asset files, not from a value");
            };
            // Does nothing but must be set, because calling an empty std::function throws.
            f.apply = [](engine::Component&, const nlohmann::json&, const engine::FieldContext&) {};
            // The casts are unchecked, so an entry made here may be registered only under
            // "IsoObject".
            f.copy = [copy](const engine::Component& from, engine::Component& to, const engine::FieldContext& ctx) {
                copy(static_cast<const IsoObject&>(from), static_cast<IsoObject&>(to), ctx);
            };
            return f;
        };
        ComponentFields::Register("IsoObject", "clickAssets",
                                  copyOnly([](const IsoObject& from, IsoObject& to, const engine::FieldContext&) {
                                      to.clickAssets = from.clickAssets;
                                  }));
        ComponentFields::Register(
            "IsoObject", "ClickTrackTransforms",
            copyOnly([](const IsoObject& from, IsoObject& to, const engine::FieldContext& ctx) {
                // The target's list is emptied first, so copying onto an object that already has
                // entries does not append to them.
                to.ClickTrackTransforms.clear();
                // Each entry is taken by value, so pointing its transform elsewhere leaves the
                // original object untouched.
                for (ClickTrackTransform t : from.ClickTrackTransforms) {
                    if (t.transform)
                        if (engine::GameObject* go = ctx.Remap(t.transform->gameObject())) t.transform = go->transform();
                    to.ClickTrackTransforms.push_back(t);
                }
            }));

        // The picking rectangle's offsets (left, right, bottom, top): [x, y, z, w].
        {
            engine::ComponentField f;
            f.check = [](const nlohmann::json& v, const std::function<bool(std::string_view)>&,
                         const std::function<bool(std::string_view)>&) {
                // The size must be exactly 4, since apply reads the indexes 0 to 3 without testing
                // them again.
                if (!v.is_array() || v.size() != 4) engine::field_detail::Fail("not 4 numbers");
                for (const auto& c : v) engine::field_detail::Number(c);
            };
            f.apply = [](engine::Component& c, const nlohmann::json& v, const engine::FieldContext&) {
                // The array goes in by position: [1, 2, 3, 4] gives left 1, right 2, bottom 3 and
                // top 4.
                static_cast<IsoObject&>(c).QTBoundsOffset = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                                             v[3].get<float>()};
            };
            f.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
                static_cast<IsoObject&>(to).QTBoundsOffset = static_cast<const IsoObject&>(from).QTBoundsOffset;
            };
            ComponentFields::Register("IsoObject", "QTBoundsOffset", std::move(f));
        }

        // A turning object's look: a mesh (and optionally a material) per
        // facing, named as assets, and the click files of its two sides.
        {
            engine::ComponentField f;
            // Apply relies on these checks: it reads the direction and mesh keys and casts the
            // direction without looking again. A rule loosened here has to be matched there.
            f.check = [](const nlohmann::json& v, const std::function<bool(std::string_view)>&,
                         const std::function<bool(std::string_view)>&) {
                if (!v.is_array()) engine::field_detail::Fail("not a list");
                for (size_t i = 0; i < v.size(); ++i) {
                    // Puts the item's index in front of the message, so a bad second item reads
                    // "[1] direction is not 0 to 3".
                    const std::string at = "[" + std::to_string(i) + "] ";
                    const nlohmann::json& item = v[i];
                    if (!item.is_object()) engine::field_detail::Fail(at + "not an object");
                    const auto d = item.find("direction");
                    // The order of the tests matters, as the value is read only once it is known
                    // to exist and to be an integer. It is compared as 64 bits, so a large number
                    // is not cut down into the range. 3 passes, while 4, -1 and 1.0 fail.
                    if (d == item.end() || !d->is_number_integer() || d->get<int64_t>() < 0 || d->get<int64_t>() > 3)
                        engine::field_detail::Fail(at + "direction is not 0 to 3");
                    const auto m = item.find("mesh");
                    if (m == item.end() || !m->is_string() || m->get<std::string>().empty())
                        engine::field_detail::Fail(at + "mesh is not an asset name");
                    // The material may be left out, but if it is there it must be a string. Unlike
                    // the mesh name, it may be empty.
                    if (const auto mat = item.find("material"); mat != item.end() && !mat->is_string())
                        engine::field_detail::Fail(at + "material is not an asset name");
                }
            };
            f.apply = [](engine::Component& c, const nlohmann::json& v, const engine::FieldContext&) {
                auto& flipper = static_cast<IsoObjectFlipper&>(c);
                // The value replaces the whole list, so applying it twice does not double the
                // items.
                flipper._items.clear();
                for (const nlohmann::json& item : v) {
                    IsoObjectFlipperItem i;
                    // The cast is valid only for the numbers 0 to 3 that check lets through.
                    i.direction = static_cast<ObjectFlipDirection>(item["direction"].get<int32_t>());
                    i.meshName = item["mesh"].get<std::string>();
                    // A missing material becomes an empty string, the same as one written as "".
                    i.materialName = item.value("material", std::string());
                    flipper._items.push_back(std::move(i));
                }
            };
            f.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
                static_cast<IsoObjectFlipper&>(to)._items = static_cast<const IsoObjectFlipper&>(from)._items;
            };
            ComponentFields::Register("IsoObjectFlipper", "_items", std::move(f));
        }
        // A copy reads its own click files: the areas follow its own node.
        auto clickFiles = [](std::vector<std::string> IsoObjectFlipper::*files) {
            engine::ComponentField f;
            f.check = [](const nlohmann::json& v, const std::function<bool(std::string_view)>&,
                         const std::function<bool(std::string_view)>&) {
                if (!v.is_array()) engine::field_detail::Fail("not a list");
                // Tests the type before reading the text, because get<std::string> throws its own
                // error on a non-string. An empty name is refused as well, and the message gives
                // the index of the bad entry.
                for (size_t i = 0; i < v.size(); ++i)
                    if (!v[i].is_string() || v[i].get<std::string>().empty())
                        engine::field_detail::Fail("[" + std::to_string(i) + "] not a click file name");
            };
            f.apply = [files](engine::Component& c, const nlohmann::json& v, const engine::FieldContext&) {
                // Overwrites the list as a whole; an empty array clears it.
                static_cast<IsoObjectFlipper&>(c).*files = v.get<std::vector<std::string>>();
            };
            f.copy = [files](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
                static_cast<IsoObjectFlipper&>(to).*files = static_cast<const IsoObjectFlipper&>(from).*files;
            };
            return f;
        };
        // The data names and the member names differ here: "_frontClickAreas" fills
        // _frontClickAreaFiles, and the back side works the same way.
        ComponentFields::Register("IsoObjectFlipper", "_frontClickAreas", clickFiles(&IsoObjectFlipper::_frontClickAreaFiles));
        ComponentFields::Register("IsoObjectFlipper", "_backClickAreas", clickFiles(&IsoObjectFlipper::_backClickAreaFiles));
        {
            // A copy reads its own click files, bound to its own node.
            engine::ComponentField f = clickFiles(nullptr);
            // The entry was made with a null member pointer, so its apply and copy must both be
            // replaced before it is registered: going through that pointer would be undefined.
            // Only the check for a list of non-empty names is kept from it.
            f.apply = [](engine::Component& c, const nlohmann::json& v, const engine::FieldContext&) {
                static_cast<IsoObjectClickAssetExtend&>(c)._clickAssetFiles = v.get<std::vector<std::string>>();
            };
            f.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
                static_cast<IsoObjectClickAssetExtend&>(to)._clickAssetFiles =
                    static_cast<const IsoObjectClickAssetExtend&>(from)._clickAssetFiles;
            };
            ComponentFields::Register("IsoObjectClickAssetExtend", "_clickAssets", std::move(f));
        }
        ComponentFields::Add("IsoObjectFlipper", "_ignoreFlipperNamesArray", &IsoObjectFlipper::_ignoreFlipperNamesArray);
        ComponentFields::Add("IsoObjectFlipper", "isRightFront", &IsoObjectFlipper::isRightFront);
        ComponentFields::Add("IsoObjectFlipper", "isDownBack", &IsoObjectFlipper::isDownBack);
        ComponentFields::Add("IsoObjectFlipper", "useDownBackControl", &IsoObjectFlipper::useDownBackControl);

        ComponentFields::Add("TerrainDemoSurfaceDepthAdjust", "_isoObject", &TerrainDemoSurfaceDepthAdjust::_isoObject);
        ComponentFields::Add("IsoObjectParentSynchronizer", "Parent", &IsoObjectParentSynchronizer::Parent);
        ComponentFields::Add("IsoObjectParentSynchronizer", "IsoDepthOffset", &IsoObjectParentSynchronizer::IsoDepthOffset);
        ComponentFields::Add("IsoObjectParentSynchronizer", "LocalPosition", &IsoObjectParentSynchronizer::LocalPosition);
        ComponentFields::Add("IsoObjectParentSynchronizer", "Size", &IsoObjectParentSynchronizer::Size);
        ComponentFields::Add("ObjectDecorationCom", "slots", &ObjectDecorationCom::slots);
        ComponentFields::Add("ObjectDecorationCom", "allDecorations", &ObjectDecorationCom::allDecorations);
        ComponentFields::Add("IsoTerrainEditScopeAsset", "placeColor", &IsoTerrainEditScopeAsset::placeColor);
        ComponentFields::Add("IsoTerrainEditScopeAsset", "demolitionColor", &IsoTerrainEditScopeAsset::demolitionColor);
        // The data calls these two fields materials while the members are named as shaders. The
        // strings must stay as they are for existing data to be read.
        ComponentFields::Add("IsoTerrainEditScopeAsset", "placeMaterial", &IsoTerrainEditScopeAsset::placeShader);
        ComponentFields::Add("IsoTerrainEditScopeAsset", "demolitionMaterial", &IsoTerrainEditScopeAsset::demolitionShader);

        // The value itself is not used. The lambda needs a result so that it can initialise the
        // static local that keeps the block from running twice.
        return true;
    }();
    (void)fields;
    using engine::ComponentRegistry;
    // Each string has to equal the component name used for its fields above. With a different
    // spelling the fields would be listed under a name that has no type.
    ComponentRegistry::Register<IsoWorld>("IsoWorld");
    ComponentRegistry::Register<IsoObject>("IsoObject");
    ComponentRegistry::Register<IsoObjectFlipper>("IsoObjectFlipper");
    ComponentRegistry::Register<IsoObjectClickAssetExtend>("IsoObjectClickAssetExtend");
    ComponentRegistry::Register<TerrainDemoSurfaceDepthAdjust>("TerrainDemoSurfaceDepthAdjust");
    ComponentRegistry::Register<ObjectDecorationCom>("ObjectDecorationCom");
    ComponentRegistry::Register<IsoObjectParentSynchronizer>("IsoObjectParentSynchronizer");
    ComponentRegistry::Register<IsoTerrainEditScopeAsset>("IsoTerrainEditScopeAsset");
}

// Tells whether every kind registered above is known to the engine. It looks at the kinds only,
// not at their fields.
bool IsoComponentKindsRegistered() {
    // This list is kept by hand next to the registrations. A kind added above but not here would
    // not be checked, and one that is listed but not registered makes the answer false.
    for (const char* kind : {"IsoWorld", "IsoObject", "IsoObjectFlipper", "IsoObjectClickAssetExtend", "TerrainDemoSurfaceDepthAdjust", "ObjectDecorationCom", "IsoObjectParentSynchronizer", "IsoTerrainEditScopeAsset"})
        if (!engine::ComponentRegistry::Has(kind)) return false;
    return true;
}

}  // namespace home
