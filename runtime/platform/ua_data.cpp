#include "services/analytics/ua_data.h"

#include <mutex>

namespace {
std::mutex g_mutex;
std::map<std::string, std::map<std::string, std::string>> g_values;
}  // namespace

std::string UAData::Item(const std::string& property) const {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto c = g_values.find(channel_);
    if (c == g_values.end()) return "";
    auto v = c->second.find(property);
    return v == c->second.end() ? "" : v->second;
}

void UAData::SetChannelValues(const std::string& channel, std::map<std::string, std::string> values) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_values[channel] = std::move(values);
}

void UAData::ResetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_values.clear();
}
