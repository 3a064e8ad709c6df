/*
 * Checks the JSON readers at their edges: what ParseJson refuses and how it words that, which
 * numbers JsonNumber and JsonAs accept for each type, and when JsonAt falls back instead of
 * throwing. Message text is compared as well as results, so rewording an error in the reader, or a
 * parser that words its own differently, can fail these tests.
 */
#include "engine/json_read.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using nlohmann::json;

TEST(JsonRead, NumbersNoParserHoldsAreParseErrorsNamingThem) {
    // The largest double is about 1.8e308, so these exponents overflow while parsing.
    for (const char* text : {R"({"a": 1e400})", R"({"a": -1e400})", R"([0, 1E+999])"}) {
        json doc;
        std::string error;
        EXPECT_FALSE(engine::ParseJson(text, doc, error)) << text;
        EXPECT_NE(error.find("number overflow parsing '"), std::string::npos) << error;
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
        nlohmann::ordered_json ordered;
        EXPECT_FALSE(engine::ParseJson(text, ordered, error)) << text;
    }
    json doc;
    std::string error;
    EXPECT_FALSE(engine::ParseJson("{\"a\": 1,}", doc, error));
    // Column 9 is the closing brace, where the parser wanted another member name after the comma.
    EXPECT_NE(error.find("line 1, column 9"), std::string::npos) << error;
    // With a limit of 2 the third bracket, at byte 2, opens level 3, and the text is refused
    // before the parser sees it.
    EXPECT_FALSE(engine::ParseJson("[[[1]]]", doc, error, 2));
    EXPECT_NE(error.find("deeper than 2"), std::string::npos) << error;
    // The second number is past the unsigned 64-bit range, yet no error: the parser stores such an
    // integer as a double.
    ASSERT_TRUE(engine::ParseJson(R"({"a": [1.5, 99999999999999999999]})", doc, error)) << error;
}

// Every value a reader might meet where a number of each type is meant: the
// bad ones are refused naming the value, the good ones read exactly.
TEST(JsonRead, NumbersOutOfRangeOrOfAnotherKindAreRefusedNamingTheValue) {
    struct Case {
        const char* text;
        bool asInt32, asUint32, asInt64, asUint64, asFloat, asDouble;
        const char* named;  // the value as the error names it
    };
    // Many rows sit just past a type's edge: 4294967296 is one above the uint32 maximum, and 1e39
    // passes float's limit of about 3.4e38. 9.3e18 lies between the int64 maximum, about 9.22e18,
    // and the uint64 one, about 1.84e19, so of the integer types only uint64 takes it.
    const Case cases[] = {
        {"99999999999999999999", false, false, false, false, true, true, "1e+20"},
        {"18446744073709551615", false, false, false, true, true, true, "18446744073709551615"},
        {"-9223372036854775808", false, false, true, false, true, true, "-9223372036854775808"},
        {"4294967296", false, false, true, true, true, true, "4294967296"},
        {"-1", true, false, true, false, true, true, "-1"},
        {"2147483648", false, true, true, true, true, true, "2147483648"},
        {"1e39", false, false, false, false, false, true, "1e+39"},
        {"-1e39", false, false, false, false, false, true, "-1e+39"},
        {"2.5", false, false, false, false, true, true, "2.5"},
        {"3.0", true, true, true, true, true, true, "3.0"},
        {"9.3e18", false, false, false, true, true, true, "9.3e+18"},
        {"\"12\"", false, false, false, false, false, false, "\"12\""},
        {"true", false, false, false, false, false, false, "true"},
        {"null", false, false, false, false, false, false, "null"},
        {"[1]", false, false, false, false, false, false, "[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const json v = json::parse(c.text);
        const auto check = [&](auto type, bool good) {
            using T = decltype(type);
            T out{};
            std::string why;
            EXPECT_EQ(engine::JsonNumber<T>(v, out, why), good) << why;
            if (!good) {
                EXPECT_NE(why.find(c.named), std::string::npos) << why;
                EXPECT_THROW(engine::JsonAs<T>(v), engine::JsonValueError);
            } else {
                // An accepted value is in range, so the parser's unchecked cast can serve as the
                // reference.
                EXPECT_EQ(out, v.get<T>());
            }
        };
        check(int32_t{}, c.asInt32);
        check(uint32_t{}, c.asUint32);
        check(int64_t{}, c.asInt64);
        check(uint64_t{}, c.asUint64);
        check(float{}, c.asFloat);
        check(double{}, c.asDouble);
    }
    // A number not finite (a document made in code, not parsed) is refused as a float and a double.
    const json inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(engine::JsonNumber<double>(inf).has_value());
    EXPECT_FALSE(engine::JsonNumber<float>(json(std::nan(""))).has_value());
}

TEST(JsonRead, MembersReadCheckedOrFallBack) {
    const json doc = json::parse(R"({"n": 7, "big": 1e20, "name": "x", "flag": true, "text": "7"})");
    EXPECT_EQ(engine::JsonAt<int>(doc, "n", 0), 7);
    EXPECT_EQ(engine::JsonAt<int>(doc, "missing", 4), 4);
    // An array has no members to look up, so it gives the fallback, not an error.
    EXPECT_EQ(engine::JsonAt<int>(json::array(), "n", 4), 4);
    EXPECT_EQ(engine::JsonAt<std::string>(doc, "name", ""), "x");
    EXPECT_TRUE(engine::JsonAt<bool>(doc, "flag", false));
    for (const char* key : {"big", "name", "flag", "text"}) {
        try {
            engine::JsonAt<int>(doc, key, 0);
            ADD_FAILURE() << key << " read as an int";
        } catch (const engine::JsonValueError& e) {
            // rfind from position 0 tests for a prefix. For the key text the message is "text":
            // "7" is not a number, since a string of digits is not converted.
            EXPECT_EQ(std::string(e.what()).rfind(std::string("\"") + key + "\": ", 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(engine::JsonAt<std::string>(doc, "n", ""), engine::JsonValueError);
    EXPECT_THROW(engine::JsonAt<bool>(doc, "n", false), engine::JsonValueError);
}

}  // namespace
