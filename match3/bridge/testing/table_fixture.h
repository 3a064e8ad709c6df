/*
 * Redirects the process-wide config and error-log hooks to the fixture's own containers for as
 * long as it lives, so a test fills tables, runs the code, then inspects reads and errors. The
 * destructor clears the hooks, because the installed lambdas hold this.
 */
#pragma once
// In-memory configuration tables behind the config bridge, and a capture of
// the core's error log, for tests.

#include <map>
#include <string>
#include <vector>

#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"

namespace Core::test_support {

class TableFixture {
public:
    TableFixture() {
        Match3ConfigBridge::SetReadConfig([this](std::string_view name) -> std::optional<Match3ConfigBridge::Bytes> {
            // Noted before the look-up, so a request for a missing table shows up in reads too.
            reads.emplace_back(name);
            auto it = tables.find(std::string(name));
            if (it == tables.end()) return std::nullopt;
            return it->second;
        });
        Match3ConfigBridge::SetExistEntryAddress(
            [this](std::string_view name) { return tables.count(std::string(name)) != 0; });
        Match3LogBridge::SetLogError([this](std::string_view m) { errors.emplace_back(m); });
    }
    ~TableFixture() {
        Match3ConfigBridge::SetReadConfig(nullptr);
        Match3ConfigBridge::SetExistEntryAddress(nullptr);
        Match3LogBridge::SetLogError(nullptr);
    }
    // A copy would not be the object the hooks write to, and its destructor would clear them under
    // the original.
    TableFixture(const TableFixture&) = delete;
    TableFixture& operator=(const TableFixture&) = delete;

    bool logged(const std::string& fragment) const {
        for (const auto& e : errors) {
            if (e.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    std::map<std::string, std::vector<uint8_t>> tables;
    std::vector<std::string> reads;
    std::vector<std::string> errors;
};

template <typename Builder>
std::vector<uint8_t> finished(Builder& fbb) {
    // Copied out, so the bytes outlive the builder.
    return std::vector<uint8_t>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

}  // namespace Core::test_support
