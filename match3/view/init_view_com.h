#pragma once
// The bases of the item view components that the view templates carry: the
// view and its clips reach a component by its base and call it with values
// of the item's view data. Concrete components come with the templates.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "match3/core/color_type.h"
#include "match3/core/dir_utility.h"
#include "match3/core/item_type.h"

namespace engine {
class Material;
}

namespace Core {

class ViewDatabases;

// Takes the whole view data.
class InitViewCom : public engine::Component {
public:
    virtual void initView(const ViewDatabases& data) = 0;
};

// Run on every creation of a view from a new or pooled object, before any clip.
class NeedInitCom : public engine::Component {
public:
    virtual void init() {}
};

// Run when the object goes back to its pool (the first one found only).
class RecycleCom : public engine::Component {
public:
    virtual void Recycle() {}
};

class CustomValueCom : public engine::Component {
public:
    // Tells clip authors which values the component expects.
    virtual std::string GetCustomDetails() = 0;
    virtual void SetCustomValue(const std::vector<std::string>& values) = 0;
};

class AroundViewCom : public engine::Component {
public:
    virtual void initView(AroundDir aroundUsedCells, AroundDir boardSideDir) = 0;
};

class ConveyorDirBaseViewCom : public engine::Component {
public:
    virtual void SetDir(Dir dir, int32_t isStartOrEnd) = 0;
    virtual void SetRotation(Dir dir, int32_t isStartOrEnd) = 0;
    // Both at once, without waiting for a start.
    void Set(Dir dir, int32_t isStartOrEnd) {
        SetDir(dir, isStartOrEnd);
        SetRotation(dir, isStartOrEnd);
    }
};

class ChangeColorCom : public engine::Component {
public:
    virtual void setColor(int32_t color) = 0;
    virtual void showSwapTip(int32_t color) = 0;
    virtual void hideSwapTip() = 0;
    virtual void showGlow(int32_t color) = 0;
    virtual void hideGlow() = 0;
};

class ChangeColorTypeCom : public engine::Component {
public:
    virtual void SetColorType(ColorType color) = 0;
};

class ChangeLevelViewCom : public engine::Component {
public:
    virtual void ChangeLevelView(int32_t level) = 0;
};

class SetSubItemViewCom : public engine::Component {
public:
    virtual void SetSubItem(ItemType itemType) = 0;
};

// Fades a renderer that is not a sprite renderer: a kind tints the own
// material instance of its renderer, found when it wakes.
class BaseAlphaSupport : public engine::Component {
public:
    // Not virtual: the kinds fade alike, and a view's fade runs on every
    // step of its tween (FadeAlphaSupport is the same in line).
    void opacity(float value);

    engine::Material* material = nullptr;
    // The kind told to the usage hook; none for the bare base, which fades nothing.
    std::string_view kind;
};

class ColorsViewElementCom : public engine::Component {
public:
    virtual void SetColor(ColorType color) = 0;
    virtual void SetTrigger(bool value) = 0;
    virtual void SetEnabled(bool value) = 0;
    virtual void SetIndexAndTotal(int32_t index, int32_t total) = 0;
    // Plain stored values.
    bool IsTrigger = false;
    bool IsEnabled = false;
    ColorType Color = ColorType::None;
};

}  // namespace Core
