#include "match3/bus/game_message_view_center.h"

namespace Core {

GameMessageViewCenter::GameMessageViewCenter() = default;
GameMessageViewCenter::~GameMessageViewCenter() = default;

void GameMessageViewCenter::BeginFrame(int32_t logicTime) {
    std::lock_guard<std::mutex> g(lock_);
    if (open_ != nullptr) return;
    if (freeFrames_.empty()) {
        allFrames_.push_back(std::make_unique<LogicFrame>());
        freeFrames_.push_back(allFrames_.back().get());
    }
    open_ = freeFrames_.back();
    freeFrames_.pop_back();
    open_->logicTime = logicTime;
    open_->hasMessage = false;
    open_->messages.clear();
}

void GameMessageViewCenter::EndFrame() {
    std::lock_guard<std::mutex> g(lock_);
    if (open_ == nullptr) return;
    if (open_->hasMessage) {
        ready_.push_back(open_);
    } else {
        freeFrames_.push_back(open_);
    }
    open_ = nullptr;
}

LogicFrame* GameMessageViewCenter::TakeFrame() {
    std::lock_guard<std::mutex> g(lock_);
    if (ready_.empty()) return nullptr;
    return ready_.pop_front();
}

void GameMessageViewCenter::freeMessages(LogicFrame* frame) {
    for (const MessageLocation& loc : frame->messages)
        if (loc.messageType < stores_.size() && stores_[loc.messageType]) stores_[loc.messageType]->Free(loc.slot);
    frame->messages.clear();
    frame->hasMessage = false;
}

void GameMessageViewCenter::ReleaseFrame(LogicFrame* frame) {
    if (frame == nullptr) return;
    std::lock_guard<std::mutex> g(lock_);
    freeMessages(frame);
    freeFrames_.push_back(frame);
}

std::size_t GameMessageViewCenter::PendingFrames() const {
    std::lock_guard<std::mutex> g(lock_);
    return ready_.size();
}

void GameMessageViewCenter::Dispose() {
    {
        std::lock_guard<std::mutex> g(lock_);
        while (!ready_.empty()) {
            LogicFrame* f = ready_.pop_front();
            freeMessages(f);
            freeFrames_.push_back(f);
        }
        if (open_ != nullptr) {
            freeMessages(open_);
            freeFrames_.push_back(open_);
            open_ = nullptr;
        }
    }
    shareData_.Dispose();
}

}  // namespace Core
