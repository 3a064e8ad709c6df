#pragma once
// Message handlers of the merge scene: a handler class carries the id of the
// message it answers. Nothing dispatches them yet; the ids are fixed because
// scripts name them.

#include <any>
#include <cstdint>

namespace merge {

struct MsgId {
    static constexpr int32_t ShowItemDetails = 200000;
};

class IMsgHandler {
public:
    virtual ~IMsgHandler() = default;
    virtual void Exec(const std::any& data) = 0;
};

// Marks a handler class with its message id.
template <int32_t Id>
struct BindMsgNameAttribute {
    static constexpr int32_t msgID = Id;
};

class ShowItemDetailsMsgHandler final : public IMsgHandler, public BindMsgNameAttribute<MsgId::ShowItemDetails> {
public:
    void Exec(const std::any&) override {}
};

}  // namespace merge
