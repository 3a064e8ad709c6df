/*
 * Wires two one-way channels between view and logic, runs the view's ends each tick and takes
 * everything down in order. Init must come first: until then, and after Release, the ticks do
 * nothing.
 */
#include "match3/bus/game_message_view_center.h"

#include "match3/bridge/game_logic_bridge.h"
#include "match3/bus/i_game_message_level.h"

namespace Core {

void GameMessageViewCenter::Init(IGameMessageLevel& level) {
    level_ = &level;
    GameLogicBridge::InitPostMain();
    // The processes are built before the centres, which receive raw pointers to them.
    _viewConsumeProcessManager = std::make_unique<ViewConsumeProcessManager>(&level);
    _logicConsumeProcessManager = std::make_unique<LogicConsumeProcessManager>(&level);
    _logic2ViewCenter = std::make_unique<MessageCenter>(_viewConsumeProcessManager.get());
    _view2LogicCenter = std::make_unique<MessageCenter>(_logicConsumeProcessManager.get());
    _consumer = _logic2ViewCenter->GetConsumer();
    _producer = _view2LogicCenter->GetProducer();
    level.SetMessageEnds(_logic2ViewCenter->GetProducer(), _view2LogicCenter->GetConsumer());
}

void GameMessageViewCenter::Start() {
    if (level_ != nullptr && level_->IsThreadLogic()) level_->StartLogicThread();
}

void GameMessageViewCenter::Update(bool isPause, float fixedDeltaTime) {
    if (_consumer == nullptr) return;
    _consumer->Update();
    _viewConsumeProcessManager->Update(isPause, fixedDeltaTime);
    _producer->ProduceEmptyFrame();
}

void GameMessageViewCenter::UpdateUnread() {
    if (_consumer == nullptr) return;
    _consumer->UpdateUnread();
    _producer->ProduceEmptyFrame();
}

void GameMessageViewCenter::Close() {
    if (level_ == nullptr) return;
    // Logic that has already ended is not ended twice, but with main-thread logic the end event is
    // still raised below.
    if (!level_->IsLogicEnded()) level_->EndLogic();
    // A worker raises the end event itself when it leaves its loop.
    if (level_->IsThreadLogic()) return;
    level_->RaiseLogicEnd();
}

void GameMessageViewCenter::Release() {
    // The level lets go of its ends before the channels die. level_ stays set, so the channel test
    // is what keeps a second Release, such as the destructor's, from calling the level again.
    if (level_ != nullptr && _logic2ViewCenter) level_->SetMessageEnds(nullptr, nullptr);
    _producer = nullptr;
    _consumer = nullptr;
    // Disposed while the consume processes they point to still exist.
    if (_logic2ViewCenter) _logic2ViewCenter->Dispose();
    if (_view2LogicCenter) _view2LogicCenter->Dispose();
    _viewConsumeProcessManager.reset();
    _logicConsumeProcessManager.reset();
    _logic2ViewCenter.reset();
    _view2LogicCenter.reset();
}

}  // namespace Core
