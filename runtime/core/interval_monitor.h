#pragma once
// The named stages the application is in (start-up, level loading, a level
// state...). Each Begin or End is turned into one line, "Start:" or "End:",
// the tag, its extra text, "@" and the tags still open, and handed to the
// main thread's stall detector (none installed: the line is only kept).
// Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class IntervalMonitor {
public:
    static void Begin(const std::string& tag, const std::string& extend = "");
    static void End(const std::string& tag, const std::string& extend = "");
    // Null when no tag is open.
    static std::optional<std::string> GetTagString(const std::string& tag, const std::string& extend, bool endTag);
    static const std::vector<std::string>& tags();
    // The last line handed on.
    static const std::string& lastMsg();
    // Where the lines go (the stall detector installs itself).
    static void SetMsgSink(std::function<void(const std::string&)> sink);
    // Forgets the open tags and the last line.
    static void Reset();
};
