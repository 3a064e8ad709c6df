#pragma once
// Sits on the root of every screen template beside its ZBView: binds the
// screen's outlets into the screen's Lua table, plays the open and close
// sounds and hides the story world's characters while the screen is up.

#include <memory>

#include "engine/component.h"
#include "engine/object.h"
#include "services/lua/binding/lua_binding.h"

class ZBView;

class UIView : public engine::Component {
public:
    void Init(const Lua::LuaTable& screen);
    void ReleaseOutletInfos();
    void Open(bool mute, bool isHideNpc);
    void Close(bool mute, bool isHideNpc, bool killed);
    void PlayOpenSound();
    void PlayCloseSound();
    bool isNpcHide() const { return _isNpcHide; }
    ZBView* view() const { return _view.get(); }
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<UIView>(); }

protected:
    void Awake() override;

private:
    engine::ObjectRef<ZBView> _view;
    bool _isNpcHide = false;
};
