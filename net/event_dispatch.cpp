#include "net/event_dispatch.h"

namespace QuorNetwork {

namespace {
constexpr const char* kTypeError = "EventDispatch evt type is null";
}

bool EventHandler::Accepts(const Arg* args, size_t n) const {
    if (n != signature_.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (signature_[i] != typeid(NetObject) && signature_[i] != args[i].type) return false;
    return true;
}

EventDispatch& EventDispatch::Instance() {
    static EventDispatch* m_singleton = new EventDispatch();
    return *m_singleton;
}

void EventDispatch::AddEvent(EventConst evtName, const EventHandler& evt) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!m_EventMap) m_EventMap = std::make_unique<decltype(m_EventMap)::element_type>();
    auto it = m_EventMap->find(evtName);
    if (it == m_EventMap->end()) {
        auto l = std::make_shared<List>();
        if (!evt.Empty()) l->push_back(evt);
        m_EventMap->emplace(evtName, std::move(l));
        return;
    }
    const List& cur = *it->second;
    if (cur.empty() || evt.Empty() || cur.front().Signature() != evt.Signature()) throw std::logic_error(kTypeError);
    auto l = std::make_shared<List>(cur);
    l->push_back(evt);
    it->second = std::move(l);
}

void EventDispatch::RemoveEvent(EventConst evtName, const EventHandler& evt) {
    if (evt.Empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!m_EventMap) return;
    auto it = m_EventMap->find(evtName);
    if (it == m_EventMap->end()) return;
    const List& cur = *it->second;
    if (cur.empty() || cur.front().Signature() != evt.Signature()) throw std::logic_error(kTypeError);
    auto l = std::make_shared<List>(cur);
    for (auto r = l->rbegin(); r != l->rend(); ++r)
        if (r->SameAs(evt)) {
            l->erase(std::next(r).base());
            break;
        }
    if (l->empty()) m_EventMap->erase(it);
    else it->second = std::move(l);
}

void EventDispatch::Trigger(EventConst evtName, const EventHandler::Arg* args, size_t n) {
    std::shared_ptr<const List> snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!m_EventMap) return;
        auto it = m_EventMap->find(evtName);
        if (it == m_EventMap->end()) return;
        snapshot = it->second;
    }
    for (const auto& h : *snapshot)
        if (h.Accepts(args, n)) h.Invoke(args);
}

bool EventDispatch::Has(EventConst evtName) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return m_EventMap && m_EventMap->count(evtName);
}

size_t EventDispatch::HandlerCount(EventConst evtName) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!m_EventMap) return 0;
    auto it = m_EventMap->find(evtName);
    return it == m_EventMap->end() ? 0 : it->second->size();
}

void EventDispatch::ResetForTests() {
    std::lock_guard<std::mutex> lock(mutex_);
    m_EventMap.reset();
}

}  // namespace QuorNetwork
