/*
 * Writes effect values such as alpha, dirt and water to the renderers of a
 * MaterialPropertyModifier's tags. A value travels with a bit mask from Set to
 * PropertyModifyManager, which passes it to each modifier whose ability the mask contains; that
 * modifier then visits the tags with its own bit. Tween feeds the same path over time, one slot
 * per running tween, and Stop ends the tweens and disposes their parameters.
 */
#include "ui/effects/material_property_modifier.h"

#include <cmath>

#include "engine/game_object.h"

namespace {
bool IsSprite(engine::Renderer* r) { return dynamic_cast<engine::SpriteRenderer*>(r) != nullptr; }

// Tags with the bit and a renderer.
template <class F>
void ForTags(MaterialPropertyModifier& m, int bit, F&& f) {
    // Tags and renderers are held by reference and may be gone, so both are checked on each pass.
    // A tag with ability 3 is visited for bits 1 and 2 but not for 4.
    for (auto& ref : m.Tags) {
        MaterialPropertyTag* tag = ref.get();
        if (tag == nullptr || (tag->materialAbility & bit) == 0) continue;
        engine::Renderer* r = tag->renderObject.get();
        if (r == nullptr) continue;
        f(*tag, r);
    }
}

struct PropertyIds {
    int alpha = engine::Shader::PropertyToID("_AlphaValue");
    int dirty = engine::Shader::PropertyToID("_DirtyValue");
    int swim = engine::Shader::PropertyToID("_UseSwiming");
    int water = engine::Shader::PropertyToID("_WaterHeight");
    int rot = engine::Shader::PropertyToID("_RotAngle");
};
const PropertyIds& Ids() {
    // The ids are looked up once, on first use rather than during static initialisation.
    static const PropertyIds ids;
    return ids;
}
}  // namespace

// Created on first write and then kept, so values set by different modifiers gather in one block
// instead of replacing each other.
engine::MaterialPropertyBlock& MaterialPropertyTag::Block() {
    if (!MatBlock) MatBlock = std::make_unique<engine::MaterialPropertyBlock>();
    return *MatBlock;
}

// Does nothing until some value has been written through Block.
void MaterialPropertyTag::Apply() {
    if (engine::Renderer* r = renderObject.get(); r != nullptr && MatBlock) r->SetPropertyBlock(*MatBlock);
}

void AlphaPropertyModifier::Set(MaterialPropertyModifier& m, float value, IDisposable*) {
    ForTags(m, 1, [value](MaterialPropertyTag& tag, engine::Renderer* r) {
        // A sprite not marked NeedMatModifie takes the value through its own colour, halved: 1
        // gives an alpha of 0.5. Other renderers get the full value through the property block.
        if (!tag.NeedMatModifie && IsSprite(r)) {
            static_cast<engine::SpriteRenderer*>(r)->color.a = value * 0.5f;
            return;
        }
        tag.Block().SetFloat(Ids().alpha, value);
        tag.Apply();
    });
}

void NpcDirtyPropertyModifier::Set(MaterialPropertyModifier& m, float value, IDisposable*) {
    ForTags(m, 2, [value](MaterialPropertyTag& tag, engine::Renderer* r) {
        if (IsSprite(r)) return;
        tag.Block().SetFloat(Ids().dirty, value);
        tag.Apply();
    });
}

void NpcWaterPropertyModifier::Set(MaterialPropertyModifier& m, float value, IDisposable* param) {
    auto* water = dynamic_cast<NpcWaterParam*>(param);
    // Covers a null param as well as one of another type; without height and angle there is
    // nothing to write.
    if (water == nullptr) return;
    ForTags(m, 4, [value, water](MaterialPropertyTag& tag, engine::Renderer* r) {
        if (IsSprite(r)) return;
        // The value acts as a switch only: 0.00005 gives 0, while 1 and -1 both give 1. Height and
        // angle come from the param.
        tag.Block().SetInt(Ids().swim, std::fabs(value) > 0.0001f ? 1 : 0);
        tag.Block().SetFloat(Ids().water, water->waterHeight);
        tag.Block().SetFloat(Ids().rot, water->rotAgle);
        tag.Apply();
    });
}

const std::vector<std::unique_ptr<IPropertyModifier>>& PropertyModifyManager::PropertyModifiers() {
    static const std::vector<std::unique_ptr<IPropertyModifier>> list = [] {
        std::vector<std::unique_ptr<IPropertyModifier>> l;
        l.push_back(std::make_unique<AlphaPropertyModifier>());
        l.push_back(std::make_unique<NpcDirtyPropertyModifier>());
        l.push_back(std::make_unique<NpcWaterPropertyModifier>());
        return l;
    }();
    return list;
}

void PropertyModifyManager::Set(MaterialPropertyModifier& modifier, int ability, float value, IDisposable* param) {
    for (const auto& m : PropertyModifiers())
        if (Contain(ability, m->Ability())) m->Set(modifier, value, param);
}

void MaterialPropertyModifier::Set(float curValue, int ability, IDisposable* modifyParam) {
    // A negative ability is ignored; as a mask, -1 would have every bit set.
    if (ability >= 0) PropertyModifyManager::Set(*this, ability, curValue, modifyParam);
}

void MaterialPropertyModifier::StartSlot(int slot, const TweenParam& param, const std::shared_ptr<IDisposable>& modifyParam) {
    TweenRuntime& rt = _tweenRuntimes[static_cast<size_t>(slot)];
    // The slot's earlier tween is stopped before its parameters are replaced, so two tweens never
    // drive one slot.
    if (rt.Tweener) rt.Tweener->Kill(false);
    rt.ModifyParam = modifyParam;
    rt.MaterialAbility = param.MaterialAbility;
    engine::ObjectRef<MaterialPropertyModifier> self(this);
    auto t = engine::Tweening::To<float>(
        [self, slot](float v) {
            // The tween may outlive the component, so it is reached through the reference, and the
            // slot's parameters are read at each step.
            if (MaterialPropertyModifier* m = self.get()) {
                TweenRuntime& r = m->_tweenRuntimes[static_cast<size_t>(slot)];
                m->Set(v, r.MaterialAbility, r.ModifyParam.get());
            }
        },
        param.From, param.To, param.Duration);
    t->SetEase(param.EaseType);
    rt.Tweener = t;
}

void MaterialPropertyModifier::Tween(const TweenParam& param, std::shared_ptr<IDisposable> modifyParam) {
    // Slot 0 serves bit 1 and slot 1 bit 2, so a mask of 3 starts both.
    if ((param.MaterialAbility & 1) != 0) StartSlot(0, param, modifyParam);
    if ((param.MaterialAbility & 2) != 0) StartSlot(1, param, modifyParam);
}

void MaterialPropertyModifier::Stop() {
    for (TweenRuntime& rt : _tweenRuntimes) {
        // The tween is stopped before the parameter is disposed, because its setter reads that
        // parameter at each step.
        if (rt.Tweener) rt.Tweener->Kill(false);
        rt.Tweener.reset();
        if (rt.ModifyParam) rt.ModifyParam->Dispose();
        rt.ModifyParam.reset();
    }
}
