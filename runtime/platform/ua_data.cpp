/*
 * Builds the attribution tables once in memory and answers lookups by property and channel. The
 * Tables constructor fills in event names, tokens, unit ids and product tokens; Item asks the
 * overrides of its channel first and the built-in entry second. The static queries read the
 * built-in tables only, so installed overrides do not show in them. Lookups and changes share one
 * mutex, and lookups hand out copies.
 */
#include "runtime/platform/ua_data.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "runtime/platform/md5.h"

namespace {

using ChannelMap = std::map<std::string, std::string>;

// NameAll spells out the four indexes, so a new channel has to be added in both places.
const char* const kAll[] = {UAData::CHBRELTOGP, UAData::CHBRELTOIOS, UAData::CHXAMOAND, UAData::CHXAMOIOS};

// Placeholder identifiers of this build: lower-case letters and digits of the
// given length, fixed per property and channel. A release build installs the
// values issued by the attribution service with SetChannelValues.
std::string Placeholder(const std::string& property, const std::string& channel, size_t length, bool digits) {
    // The second hash, with the names swapped, lengthens the text from which the wanted length is
    // cut.
    std::string h = Core::MD5::FromString(property + "|" + channel) + Core::MD5::FromString(channel + "|" + property);
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Turns a letter into a digit by its place in the alphabet: a becomes 0 and f becomes 5. The
    // lower-casing above has to come first, because the subtraction counts from a lower-case a.
    if (digits)
        for (char& c : h)
            if (!std::isdigit(static_cast<unsigned char>(c))) c = static_cast<char>('0' + (c - 'a'));
    return h.substr(0, length);
}

struct Tables {
    // Property, then channel, then value: the reverse nesting of the overrides below.
    std::map<std::string, ChannelMap> properties;
    // Keyed by store product id, with no channel level.
    std::map<std::string, std::string> buyProduct;
    std::map<std::string, ChannelMap> overrides;  // channel -> property -> value

    // Adds to the channels the property already has; a channel named again takes the later value.
    void Name(const std::string& property, const std::string& name, std::initializer_list<const char*> channels) {
        ChannelMap& m = properties[property];
        for (const char* c : channels) m[c] = name;
    }
    void NameAll(const std::string& property, const std::string& name) {
        Name(property, name, {kAll[0], kAll[1], kAll[2], kAll[3]});
    }
    // With ios false only CHBRELTOGP gets a token, and CHBRELTOIOS reads as empty text.
    void Token(const std::string& property, bool ios = true) {
        ChannelMap& m = properties[property];
        m[UAData::CHBRELTOGP] = Placeholder(property, UAData::CHBRELTOGP, 6, false);
        if (ios) m[UAData::CHBRELTOIOS] = Placeholder(property, UAData::CHBRELTOIOS, 6, false);
    }

    Tables() {
        const std::pair<const char*, const char*> names[] = {
            {"CreateLogin", "create_login"},          {"LoadConfig", "load_config"},
            {"LoadLocals", "load_locals"},            {"CheckSyncData", "check_sync_data"},
            {"AutoStartGame", "auto_start_game"},     {"Activation", "activation"},
            {"RoleCreate", "sign_up"},                {"RoleLogin", "role_login"},
            {"TutorialComplete", "tutorial_complete"}, {"BindComplete", "bind_complete"},
            {"PurchaseIntention", "purchase_intention"}, {"PurchaseFirst", "purchase_first"},
            {"Purchase", "custom_purchase"},          {"AdImpressionRevenue", "ad_impression_revenue"},
            {"Tevenue001", "total_ads_revenue_001"},   {"AddFive", "add_five"},
            {"IntoBranch", "into_branch"},            {"FollowSns", "follow_sns"},
        };
        // The short name becomes part of the key and the second text is the value, so
        // UAEvent_RoleCreate reads as sign_up on all four channels.
        for (const auto& [p, n] : names) NameAll(std::string("UAEvent_") + p, n);
        Name("FBEvent_Purchase", "purchase", {UAData::CHBRELTOGP, UAData::CHBRELTOIOS});
        Name("FBEvent_PurchaseFirst", "fb_mobile_purchase_first", {UAData::CHBRELTOGP, UAData::CHBRELTOIOS});
        // The bare index creates the property with an empty channel map, so a lookup gives the
        // same empty result as for an unknown property.
        for (const char* p : {"FBEvent_PurchaseIntention", "FBEvent_RoleCreate", "FBEvent_TutorialComplete"})
            properties[p];
        // The level goes into both key and value: 30 gives UAEvent_Level30Complete with
        // level_30_complete.
        for (const std::string& l : UAData::LevelComplete)
            NameAll("UAEvent_Level" + l + "Complete", "level_" + l + "_complete");
        for (int i = 1; i <= 9; ++i)
            NameAll("UAEvent_AdImpression" + std::to_string(i), "ad_impression_" + std::to_string(i));
        const int coins[] = {900, 1800, 2700, 3000, 3600, 3900, 4500, 4800, 5400, 5700, 6300, 6600};
        for (int c : coins) NameAll("UAEvent_CoinUse" + std::to_string(c), "coin_use_" + std::to_string(c));
        const int bigCoins[] = {7000, 10000, 15000, 20000};
        // These amounts are named by rank, not by value: 7000 gives coin1 and 20000 gives coin4.
        for (int i = 0; i < 4; ++i) NameAll("UAEvent_CoinUse" + std::to_string(bigCoins[i]), "coin" + std::to_string(i + 1));
        const char* tiers[] = {"50", "40", "30", "20", "10"};
        for (const char* t : tiers)
            NameAll(std::string("UAEvent_Top") + t + "percent", std::string("adltv_oneday_top") + t + "percent");
        // CHBRELTOIOS and CHXAMOIOS have no entry, so the event name is empty there.
        Name("UAEvent_UnlockChapter8", "unlock_chapter_8", {UAData::CHBRELTOGP, UAData::CHXAMOAND});
        for (const std::string& n : UAData::AdTotalImpression) NameAll("view_ad_" + n, "view_ad_" + n);
        NameAll("level_60_start", "level_60_start");

        // Attribution tokens: the brelto channels only.
        for (const char* p : {"CreateLogin", "LoadConfig", "LoadLocals", "CheckSyncData", "AutoStartGame", "Activation",
                              "RoleCreate", "RoleLogin", "TutorialComplete", "BindComplete", "PurchaseIntention",
                              "PurchaseFirst", "Purchase", "AdImpressionRevenue", "AddFive", "IntoBranch", "FollowSns",
                              "level_60_start"})
            Token(std::string("AdjustToken_") + p);
        for (const std::string& l : UAData::LevelComplete) Token("AdjustToken_Level" + l + "Complete");
        for (int i = 1; i <= 8; ++i) Token("AdjustToken_AdImpression" + std::to_string(i));
        for (const std::string& n : UAData::AdTotalImpression) Token("AdjustToken_view_ad_" + n);
        Token("AdjustToken_CustomPurchase", false);
        for (int c : coins) Token("AdjustToken_CoinUse" + std::to_string(c), false);
        for (int c : bigCoins) Token("AdjustToken_CoinUse" + std::to_string(c), false);
        Token("AdjustToken_UnlockChapter8", false);
        for (const char* c : {UAData::CHBRELTOGP, UAData::CHBRELTOIOS}) {
            // The channel is part of the hashed text, so the two channels get different ids.
            properties["AppToken"][c] = Placeholder("AppToken", c, 12, false);
            properties["RewardedAdUnitId"][c] = Placeholder("RewardedAdUnitId", c, 16, false);
        }
        // Both xamo channels share this digits-only id, hashed with a common word in place of the
        // channel name.
        const std::string xamoUnit = Placeholder("RewardedAdUnitId", "xamo", 9, true);
        properties["RewardedAdUnitId"][UAData::CHXAMOAND] = xamoUnit;
        properties["RewardedAdUnitId"][UAData::CHXAMOIOS] = xamoUnit;

        std::vector<std::string> products;
        for (int i = 1; i <= 12; ++i) {
            // Two digits and a terminator, with a leading zero: 7 gives 07 and 12 gives 12. The
            // ids thus run from google_bundle01 to google_bundle12, and 18 is added on its own
            // below.
            char n[3] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10), 0};
            products.push_back(std::string("google_bundle") + n);
            products.push_back(std::string("zbqmbundle") + n);
        }
        products.push_back("google_bundle18");
        products.push_back("zbqmbundle18");
        for (const std::string& p : products) buyProduct[p] = Placeholder("AdjustToken_BuyProduct", p, 6, false);
    }
};

// Guards the maps inside the tables. tables() takes no lock itself, so its callers hold this one
// while they use the reference.
std::mutex g_uaDataMutex;

Tables& tables() {
    // Built on first use, because the constructor reads the UAData lists defined below. Those must
    // be initialized by then, so no static initializer that runs earlier may ask for a value.
    static Tables t;
    return t;
}

}  // namespace

const std::vector<std::string> UAData::LevelComplete = {"30", "31", "32", "45", "70", "100", "120", "170"};
const std::vector<std::string> UAData::AdImpression = {"1", "2", "3", "4", "5", "6", "7", "8"};
const std::vector<std::string> UAData::AdTotalImpression = {"7", "14", "35", "40", "63"};
const std::vector<int32_t> UAData::CoinCost = {5400};

std::string UAData::Item(const std::string& propertyName) const {
    std::lock_guard<std::mutex> lock(g_uaDataMutex);
    Tables& t = tables();
    // Overrides win property by property: one that the channel's set does not name falls through
    // to the built-in entry. An override with empty text still counts as found and hides the
    // built-in value.
    if (auto c = t.overrides.find(_channelName); c != t.overrides.end())
        if (auto v = c->second.find(propertyName); v != c->second.end()) return v->second;
    auto p = t.properties.find(propertyName);
    if (p == t.properties.end()) return "";
    auto v = p->second.find(_channelName);
    return v == p->second.end() ? "" : v->second;
}

std::map<std::string, std::string> UAData::Property(const std::string& propertyName) {
    std::lock_guard<std::mutex> lock(g_uaDataMutex);
    auto p = tables().properties.find(propertyName);
    return p == tables().properties.end() ? ChannelMap{} : p->second;
}

std::string UAData::BuyProductToken(const std::string& productId) {
    std::lock_guard<std::mutex> lock(g_uaDataMutex);
    auto p = tables().buyProduct.find(productId);
    return p == tables().buyProduct.end() ? "" : p->second;
}

void UAData::SetChannelValues(const std::string& channel, std::map<std::string, std::string> values) {
    std::lock_guard<std::mutex> lock(g_uaDataMutex);
    // Replaces the channel's whole earlier set instead of merging: installing AppToken and later a
    // set without it brings the built-in AppToken back.
    tables().overrides[channel] = std::move(values);
}

void UAData::ResetForTests() {
    std::lock_guard<std::mutex> lock(g_uaDataMutex);
    // The built-in maps can stay, since nothing changes them after construction.
    tables().overrides.clear();
}
