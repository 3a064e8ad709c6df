#pragma once
// The attribution configuration of one distribution channel: event names,
// attribution event tokens, the app token and the rewarded-ad unit id, read
// by property name. A property without an entry for the channel reads as the
// empty text. Tokens and ids are settings: SetChannelValues installs a
// channel's own values over the built-in ones.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class UAData {
public:
    static constexpr const char* CHBRELTOGP = "brelto_gp";
    static constexpr const char* CHBRELTOIOS = "brelto_ios";
    static constexpr const char* CHXAMOAND = "xamo_and";
    static constexpr const char* CHXAMOIOS = "xamo_ios";

    static const std::vector<std::string> LevelComplete;
    static const std::vector<std::string> AdImpression;
    static const std::vector<std::string> AdTotalImpression;
    static const std::vector<int32_t> CoinCost;

    explicit UAData(std::string channelName) : _channelName(std::move(channelName)) {}
    const std::string& channelName() const { return _channelName; }
    // The property's value for this channel; never fails.
    std::string Item(const std::string& propertyName) const;
    std::string operator[](const std::string& propertyName) const { return Item(propertyName); }

    // The whole channel map of one property (empty for an unknown one).
    static std::map<std::string, std::string> Property(const std::string& propertyName);
    // The product report token of a store product id; empty when it has none.
    static std::string BuyProductToken(const std::string& productId);

    // Settings: values of one channel that replace the built-in ones.
    static void SetChannelValues(const std::string& channel, std::map<std::string, std::string> values);
    static void ResetForTests();

private:
    std::string _channelName;
};
