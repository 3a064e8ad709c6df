/*
 * Lets callers choose by bit mask which shader effects a value reaches: 1 for alpha, 2 for dirt, 4
 * for water. Set applies a value at once, while Tween moves it over time in up to two slots, each
 * holding its running tween and a shared parameter. Stop empties the slots and also runs when the
 * component is destroyed.
 */
#pragma once
// Characters fade, get dirty and wade in water through per-renderer property
// blocks, leaving their shared materials alone. MaterialPropertyModifier
// drives its tags (one per renderer) and tweens values; the listed property
// modifiers, one per ability bit, write the shader properties.

#include <array>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/tween.h"

// A parameter a modifier may need; disposed when its tween is dropped.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() {}
};

class NpcWaterParam : public IDisposable {
public:
    NpcWaterParam(float waterHeight, float rotAgle) : waterHeight(waterHeight), rotAgle(rotAgle) {}
    float waterHeight = 0;
    float rotAgle = 0;
};

class MaterialPropertyTag : public engine::Component {
public:
    engine::ObjectRef<engine::Renderer> renderObject;
    int materialAbility = 0;
    std::unique_ptr<engine::MaterialPropertyBlock> MatBlock;
    // For a sprite renderer, false sends the fade to the sprite colour's alpha at half the value
    // (0.6 gives 0.3), while true writes the unchanged value to the block.
    bool NeedMatModifie = false;

    engine::MaterialPropertyBlock& Block();
    void Apply();
};

class MaterialPropertyModifier;

class IPropertyModifier {
public:
    virtual ~IPropertyModifier() = default;
    virtual int Ability() const = 0;
    virtual void Set(MaterialPropertyModifier& modifier, float value, IDisposable* param) = 0;
};

class AlphaPropertyModifier : public IPropertyModifier {
public:
    int Ability() const override { return 1; }
    void Set(MaterialPropertyModifier& modifier, float value, IDisposable* param) override;
};

class NpcDirtyPropertyModifier : public IPropertyModifier {
public:
    int Ability() const override { return 2; }
    void Set(MaterialPropertyModifier& modifier, float value, IDisposable* param) override;
};

// The value works as a switch: 1 sets _UseSwiming to 1 and 0.00005 sets it to 0. Height and angle
// come from the param, and a null param leaves the block unwritten.
class NpcWaterPropertyModifier : public IPropertyModifier {
public:
    int Ability() const override { return 4; }
    void Set(MaterialPropertyModifier& modifier, float value, IDisposable* param) override;
};

class PropertyModifyManager {
public:
    static const std::vector<std::unique_ptr<IPropertyModifier>>& PropertyModifiers();
    static void Set(MaterialPropertyModifier& modifier, int ability, float value, IDisposable* param);
    // True when ability includes each bit of materialAbilityType: (7, 4) passes, (1, 3) fails
    // because bit 2 is missing, and a type of 0 passes for any ability.
    static bool Contain(int ability, int materialAbilityType) { return (materialAbilityType & ~ability) == 0; }
};

struct TweenParam {
    float From = 0, To = 0, Duration = 0;
    engine::Ease EaseType = engine::Ease::Linear;
    int MaterialAbility = 0;
};

struct TweenRuntime {
    int MaterialAbility = 0;
    // Shared because one Tween call that covers two abilities keeps the same parameter in both
    // slots.
    std::shared_ptr<IDisposable> ModifyParam;
    std::shared_ptr<engine::Tween> Tweener;
};

class MaterialPropertyModifier : public engine::Component {
public:
    static constexpr int MaxTweenCount = 2;
    std::vector<engine::ObjectRef<MaterialPropertyTag>> Tags;
    std::array<TweenRuntime, MaxTweenCount> _tweenRuntimes;

    void Set(float curValue, int ability, IDisposable* modifyParam);
    void Tween(const TweenParam& param, std::shared_ptr<IDisposable> modifyParam);
    void Stop();

protected:
    void OnDestroy() override { Stop(); }

private:
    void StartSlot(int slot, const TweenParam& param, const std::shared_ptr<IDisposable>& modifyParam);
};
