/*
 * Keeps a process-wide list of open stage tags and turns each change into a line of text for one
 * installed sink. Begin builds its line before adding the tag and End after removing it, so the
 * part behind the separator names just the other stages. With no other stage open there is no
 * line, and both the sink and the stored last line are left alone. Nothing here locks.
 */
#include "runtime/core/interval_monitor.h"

#include <algorithm>

namespace {

struct IntervalMonitorState {
    std::vector<std::string> tags;
    std::string lastMsg;
    std::function<void(const std::string&)> sink;
};

IntervalMonitorState& intervalMonitorState() {
    static IntervalMonitorState s;
    return s;
}

void post(const std::optional<std::string>& text) {
    if (!text || text->empty()) return;
    IntervalMonitorState& s = intervalMonitorState();
    s.lastMsg = *text;
    // lastMsg is stored first, so a sink that reads it sees the line it is being handed.
    if (s.sink) s.sink(*text);
}

}  // namespace

std::optional<std::string> IntervalMonitor::GetTagString(const std::string& tag, const std::string& extend,
                                                         bool endTag) {
    const IntervalMonitorState& s = intervalMonitorState();
    if (s.tags.empty()) return std::nullopt;
    std::string out;
    out.reserve(16);
    out += endTag ? IntervalMonitor::EndStage : IntervalMonitor::StartStage;
    out += tag;
    out += extend;
    out += IntervalMonitor::Separator;
    for (const std::string& t : s.tags) out += t;
    return out;
}

void IntervalMonitor::Begin(const std::string& tag, const std::string& extend) {
    // The text names the stages open before this one.
    post(GetTagString(tag, extend, false));
    intervalMonitorState().tags.push_back(tag);
}

void IntervalMonitor::End(const std::string& tag, const std::string& extend) {
    std::vector<std::string>& tags = intervalMonitorState().tags;
    auto first = std::find(tags.begin(), tags.end(), tag);
    // Ending a tag that is not open changes nothing and sends no line.
    if (first == tags.end()) return;
    // Removes all copies at once: tags A, B, A, C become B, C after one End of A. The order of the
    // rest is kept.
    tags.erase(std::remove(first, tags.end(), tag), tags.end());
    post(GetTagString(tag, extend, true));
}

const std::vector<std::string>& IntervalMonitor::tags() { return intervalMonitorState().tags; }
const std::string& IntervalMonitor::lastMsg() { return intervalMonitorState().lastMsg; }
void IntervalMonitor::SetMsgSink(std::function<void(const std::string&)> sink) { intervalMonitorState().sink = std::move(sink); }

void IntervalMonitor::Reset() {
    intervalMonitorState().tags.clear();
    intervalMonitorState().lastMsg.clear();
}
