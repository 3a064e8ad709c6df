#pragma once
// The windmill: one blade per colour it waits for, coloured and lit through
// its mesh renderers' property blocks; its reset and its collect sprite.

#include <array>
#include <cstdint>

#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class WindMillViewCom : public ColorsViewElementCom {
public:
    // Per colour 1..6: border main, border dark, blade dark (0..255 each), intensity.
    static const std::array<std::array<float, 10>, 6> colorArray;

    void SetColor(ColorType color) override;
    void SetTrigger(bool enabled) override;
    void SetEnabled(bool) override {}
    void SetIndexAndTotal(int32_t index, int32_t total) override;

    engine::GameObject* windMillGO = nullptr;
    engine::GameObject* windMillBorderGO = nullptr;
    engine::Material _props{"PropertyBlock"};
    ColorType colorType = ColorType::None;

private:
    // The colour's row; null (and logged) outside 1..6.
    const std::array<float, 10>* row() const;
};

class WindMillInitViewCom : public InitViewCom {
public:
    void initView(const ViewDatabases& data) override;

    engine::GameObject *WindMillAniGo = nullptr, *WindMillLandGo = nullptr, *WindFan = nullptr;
};

class WindMillCollectViewCom : public engine::Component {
public:
    void setCollectSprite(engine::GameObject* go, int32_t level);

    SpriteList windMillCollectSpriteList;  // entry i for level i + 3
};

}  // namespace Core
