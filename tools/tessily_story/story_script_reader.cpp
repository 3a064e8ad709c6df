/*
 * Turns the text of a story script into JSON the run can read, or into one line saying what is
 * wrong with it. ReadStoryScript parses the text, hands it to one of the Check functions and puts
 * the script's name before any reason. A Check function wraps the root in a Step, whose methods
 * test a field's presence, type and range and write the first fault into the caller's string. A
 * nested object gets a Step with its own error string, and a fault there goes up through the
 * parent's Fail, which adds its place in front. Keys that no check asks for are ignored.
 */
#include "tools/tessily_story/story_script_reader.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/json_read.h"

namespace tools {
namespace {

using nlohmann::json;

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
// Positions, times and sizes of the sample's scale; far past them is a slip.
constexpr double kFar = 1e6;

// Checks the fields of one step; the first fault names the step and field.
class Step {
public:
    // A node that is not an object fails here, and as Field returns null once a fault is set, find
    // is not called on it. An error string that already holds text has the same effect: the new
    // Step checks nothing.
    Step(const json& node, std::string where, std::string& error) : node_(node), where_(std::move(where)), error_(error) {
        if (!node_.is_object()) Fail("", "must be an object");
    }
    bool ok() const { return error_.empty(); }
    const std::string& where() const { return where_; }

    // Null tells the caller there is nothing to check: the key is absent, or an earlier fault
    // stands. A key written with the value null is still returned, so an optional field set to
    // null fails its type check instead of counting as absent.
    const json* Field(const char* name, bool required) {
        if (!ok()) return nullptr;
        auto it = node_.find(name);
        if (it == node_.end()) {
            if (required) Fail(name, "is missing");
            return nullptr;
        }
        return &*it;
    }
    void Int(const char* name, int64_t min, int64_t max, bool required = true) {
        if (const json* v = Field(name, required)) IntValue(*v, name, min, max);
    }
    void Number(const char* name, double min, double max, bool required = true) {
        if (const json* v = Field(name, required)) NumberValue(*v, name, min, max);
    }
    void Bool(const char* name, bool required = false) {
        if (const json* v = Field(name, required); v && !v->is_boolean()) Fail(name, "must be true or false, not " + Shown(*v));
    }
    void Text(const char* name, bool required = true, bool plainName = false) {
        const json* v = Field(name, required);
        if (!v) return;
        if (!v->is_string()) return Fail(name, "must be a string, not " + Shown(*v));
        if (plainName && !PlainName(v->get_ref<const std::string&>()))
            Fail(name, "must be a table name (letters, digits, underscores), not " + Shown(*v));
    }
    // An array of numbers, count of them (0: any count).
    void Numbers(const char* name, size_t count, double min, double max, bool required = true) {
        const json* v = Field(name, required);
        if (!v) return;
        if (!v->is_array() || (count && v->size() != count))
            return Fail(name, count ? "must be an array of " + std::to_string(count) + " numbers, not " + Shown(*v)
                                    : "must be an array of numbers, not " + Shown(*v));
        // The loop goes on after a bad element, but Fail keeps only the first message.
        for (const json& e : *v) NumberValue(e, name, min, max);
    }
    void Ints(const char* name, int64_t min, int64_t max, bool required = true) {
        const json* v = Field(name, required);
        if (!v) return;
        if (!v->is_array()) return Fail(name, "must be an array of integers, not " + Shown(*v));
        // An empty array passes, even for a required field.
        for (const json& e : *v) IntValue(e, name, min, max);
    }
    // An array or object field; nothing when it is absent and optional, or faulty.
    const json* Array(const char* name, bool required = false) { return Kind(name, required, json::value_t::array, "an array"); }
    const json* Object(const char* name, bool required = false) { return Kind(name, required, json::value_t::object, "an object"); }
    // Does nothing once a fault is set, so callers can run their checks in a row without testing
    // each one. An empty field name leaves out the field part, which is how a nested fault is
    // passed up: "walker" and "field "npc": is missing" join into "the walk: walker: field "npc":
    // is missing".
    void Fail(const std::string& field, const std::string& why) {
        if (!ok()) return;
        error_ = where_ + (field.empty() ? "" : ": field \"" + field + "\"") + ": " + why;
    }

private:
    const json* Kind(const char* name, bool required, json::value_t kind, const char* what) {
        const json* v = Field(name, required);
        if (v && v->type() != kind) {
            Fail(name, std::string("must be ") + what + ", not " + Shown(*v));
            return nullptr;
        }
        return v;
    }
    static std::string Shown(const json& v) { return engine::JsonValueText(v); }
    static bool PlainName(const std::string& s) {
        if (s.empty() || s.size() > 64) return false;
        // The cast matters: isalnum is undefined for a negative char, which a byte of a non-ASCII
        // letter can be.
        for (char c : s)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
        return true;
    }
    void IntValue(const json& v, const char* name, int64_t min, int64_t max) {
        // The parser stores non-negative integers as unsigned and negative ones as signed, so both
        // forms are tested. The unsigned value is compared with max before it is cast:
        // 9223372036854775808 is refused there and does not wrap to a negative number. This relies
        // on max not being negative. A number written as 5.0 is a float and fails.
        const bool inRange = (v.is_number_unsigned() && v.get<uint64_t>() <= static_cast<uint64_t>(max) &&
                              static_cast<int64_t>(v.get<uint64_t>()) >= min) ||
                             (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() >= min && v.get<int64_t>() <= max);
        if (!inRange) Fail(name, "must be an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", not " + Shown(v));
    }
    void NumberValue(const json& v, const char* name, double min, double max) {
        // A value that is not a number becomes NaN, for which both comparisons are false, so the
        // negated test refuses it. Rewritten as d < min or d > max, the test would let it through.
        // Integers are accepted and converted.
        const double d = v.is_number() ? v.get<double>() : std::nan("");
        if (!(d >= min && d <= max)) Fail(name, "must be a number from " + Trim(min) + " to " + Trim(max) + ", not " + Shown(v));
    }
    static std::string Trim(double d) {
        // A whole double is dumped with a trailing ".0", so 1000 would read as "1000.0" in the
        // message; 0.05 stays as it is.
        std::string s = json(d).dump();
        return s.ends_with(".0") ? s.substr(0, s.size() - 2) : s;
    }

    // Held by reference, like the error string: both must outlive the Step.
    const json& node_;
    std::string where_;
    std::string& error_;
};

// Each element of a list field of the step, as a step of its own ("changes[2]").
template <typename F>
void EachStep(Step& parent, const char* list, bool required, F check) {
    const json* a = parent.Array(list, required);
    if (!a) return;
    size_t i = 0;
    for (const json& e : *a) {
        // A fresh string for each element, so the message starts with the element's own place,
        // such as "changes[2]". The first faulty element ends the loop and the rest are not looked
        // at.
        std::string error;
        Step s(e, std::string(list) + "[" + std::to_string(i++) + "]", error);
        if (s.ok()) check(s);
        if (!error.empty()) return parent.Fail("", error);
    }
}

// Checks a required object with x and y. The place carries the parent's name as well, so a missing
// x in the walker's start reads "the walk: walker: walker.start: field "x": is missing".
void Point(Step& parent, const char* name) {
    const json* p = parent.Object(name, true);
    if (!p) return;
    std::string error;
    Step s(*p, parent.where() + "." + name, error);
    s.Number("x", -kFar, kFar);
    s.Number("y", -kFar, kFar);
    if (!error.empty()) parent.Fail("", error);
}

}  // namespace

bool CheckWalkScript(const json& script, std::string& error) {
    // Needed before the Step is made: text left from an earlier call would count as a fault, skip
    // the checks and make the function return false.
    error.clear();
    Step top(script, "the walk", error);
    top.Int("world", 1, 99);
    top.Ints("open", 0, 99, false);
    if (const json* w = top.Object("walker", true)) {
        std::string e;
        Step walker(*w, "walker", e);
        walker.Int("npc", 1, kInt32Max);
        Point(walker, "start");
        Point(walker, "end");
        walker.Number("speed", 0.1, 1000);
        walker.Number("step", 0.05, 60, false);
        if (!e.empty()) top.Fail("", e);
    }
    EachStep(top, "changes", false, [](Step& c) {
        c.Number("t", 0, kFar);
        c.Int("area", 0, 99);
        c.Int("node", 0, kInt32Max);
        // Needs the 64-bit range: a fid such as 10101100000100 does not fit in 32 bits.
        c.Int("fid", 0, kInt64Max);
    });
    if (const json* c = top.Object("covers")) {
        std::string e;
        Step covers(*c, "covers", e);
        if (const json* layers = covers.Array("layers"))
            for (const json& l : *layers)
                if (!l.is_string()) covers.Fail("layers", "must be an array of strings");
        EachStep(covers, "areas", false, [](Step& a) {
            a.Int("area", 0, 99);
            a.Numbers("clickArea", 4, -kFar, kFar);
            // Optional as a whole, but once present it must hold both arrays.
            if (const json* info = a.Object("coverInfo")) {
                std::string ie;
                Step s(*info, a.where() + ".coverInfo", ie);
                s.Numbers("position", 2, -kFar, kFar);
                s.Numbers("minMax", 4, -kFar, kFar);
                if (!ie.empty()) a.Fail("", ie);
            }
        });
        if (!e.empty()) top.Fail("", e);
    }
    EachStep(top, "talk", false, [](Step& l) {
        l.Number("t", 0, kFar);
        l.Bool("quit");
        l.Number("ellipsis", 0, kFar, false);
        l.Text("think", false);
        l.Text("say", false);
        l.Number("duration", 0, kFar, false);
    });
    if (const json* p = top.Object("player")) {
        std::string e;
        Step player(*p, "player", e);
        player.Text("name", false);
        player.Text("dogName", false);
        player.Text("catName", false);
        if (!e.empty()) top.Fail("", e);
    }
    EachStep(top, "props", false, [](Step& p) {
        p.Number("t", 0, kFar);
        // Exactly one of the two keys must be present, whatever its value; the range is checked
        // below for the one found. If "t" has already failed, both lookups give null and the Fail
        // that follows is ignored, so the message about "t" stands.
        const bool show = p.Field("show", false) != nullptr, hide = p.Field("hide", false) != nullptr;
        if (show == hide) return p.Fail("", "needs one of \"show\" and \"hide\"");
        p.Int(show ? "show" : "hide", 0, kInt32Max);
    });
    return error.empty();
}

bool CheckStateScript(const json& script, std::string& error) {
    error.clear();
    Step top(script, "the state run", error);
    if (const json* c = top.Object("camera")) {
        std::string e;
        Step camera(*c, "camera", e);
        camera.Number("size", 0.01, kFar, false);
        camera.Int("width", 1, 100000, false);
        camera.Int("height", 1, 100000, false);
        if (!e.empty()) top.Fail("", e);
    }
    EachStep(top, "frames", true, [](Step& f) {
        f.Numbers("camera", 2, -kFar, kFar);
        f.Int("level", std::numeric_limits<int32_t>::min(), kInt32Max, false);
        EachStep(f, "patches", false, [](Step& p) {
            p.Text("type");
            // Area, node and value may be anything their integer type holds, negatives included,
            // unlike in the walk's changes. Only the fit is checked here, not whether such a node
            // exists.
            p.Int("area", std::numeric_limits<int32_t>::min(), kInt32Max);
            p.Int("node", std::numeric_limits<int32_t>::min(), kInt32Max);
            p.Int("value", std::numeric_limits<int64_t>::min(), kInt64Max);
        });
    });
    return error.empty();
}

// Area module ids: 10000 + world x 100 + area.
constexpr int64_t kFirstAreaModule = 10001, kLastAreaModule = 19999;

bool CheckHomeSceneScript(const json& script, std::string& error) {
    error.clear();
    Step top(script, "the home scene", error);
    top.Int("startWorld", 0, 99, false);
    top.Int("clickWorld", 0, 99, false);
    if (const json* modules = top.Array("downloadedModules", true))
        for (const json& m : *modules)
            if (!m.is_string()) top.Fail("downloadedModules", "must be an array of strings");
    // The HUD's status buttons, by area module id.
    top.Ints("statusButtons", kFirstAreaModule, kLastAreaModule, false);
    if (const json* texts = top.Object("texts", true))
        for (const auto& [id, text] : texts->items())
            if (!text.is_string()) top.Fail("texts", "text " + id + " must be a string");
    // Click files are read beside the description: plain relative paths only.
    if (const json* clicks = top.Array("clickAreas"))
        for (const json& c : *clicks) {
            // The order of the tests matters: get_ref throws on a value that is not a string, and
            // front needs a string that is not empty. Two dots in a row are refused anywhere, so
            // "a..b.json" fails as well as "../b.json".
            const bool plain = c.is_string() && !c.get_ref<const std::string&>().empty() &&
                               c.get_ref<const std::string&>().find("..") == std::string::npos &&
                               c.get_ref<const std::string&>().front() != '/';
            if (!plain) top.Fail("clickAreas", "must list files below the scene's folder, not " + c.dump());
        }
    EachStep(top, "characters", false, [](Step& c) {
        c.Int("npcId", 1, kInt32Max);
        c.Numbers("position", 2, -kFar, kFar);
        c.Text("layer");
        c.Int("order", std::numeric_limits<int32_t>::min(), kInt32Max);
    });
    EachStep(top, "walk", true, [](Step& w) {
        w.Text("step");
        // A function of the switcher's script, called by its name.
        w.Text("call", false, true);
        // Each gesture is an optional pair of numbers, and one step may carry several of them or
        // none.
        for (const char* pair : {"look", "pinch", "drag", "tap", "longTap"}) w.Numbers(pair, 2, -kFar, kFar, false);
        w.Number("seconds", 0, 60, false);
        // The content modules' report of the areas, as the manager gives it.
        if (const json* status = w.Object("areaStatus", false)) {
            std::string inner;
            // Once the report is given, both lists are required, though either may be empty. An id
            // listed in both is not refused.
            Step a(*status, "areaStatus", inner);
            a.Ints("downloading", kFirstAreaModule, kLastAreaModule);
            a.Ints("downloaded", kFirstAreaModule, kLastAreaModule);
            if (!inner.empty()) w.Fail("", inner);
        }
    });
    return error.empty();
}

// Returns nothing on failure, with error starting with the name and a colon, which the fuzz
// targets test for. The check clears error itself, so it is empty after a successful read.
std::optional<json> ReadStoryScript(std::string_view text, const std::string& name, bool (*check)(const json&, std::string&),
                                    std::string& error) {
    json script;
    if (std::string why; !engine::ParseJson(text, script, why)) {
        error = name + ": not JSON: " + why;
        return std::nullopt;
    }
    if (!check(script, error)) {
        error = name + ": " + error;
        return std::nullopt;
    }
    return script;
}

}  // namespace tools
