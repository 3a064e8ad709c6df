#pragma once
// The attribution data of one distribution channel: named values such as
// "AppToken", empty when the channel has none. The values are settings the
// host installs per channel.

#include <map>
#include <string>

class UAData {
public:
    explicit UAData(std::string channel) : channel_(std::move(channel)) {}
    std::string Item(const std::string& property) const;

    static void SetChannelValues(const std::string& channel, std::map<std::string, std::string> values);
    static void ResetForTests();

private:
    std::string channel_;
};
