/*
 * Turns script text into checked steps and calls: a touch script is one JSON document, while ops
 * and tour scripts hold one JSON object on each line that is not blank. The text goes through
 * Parse, then a Fields reader over each object checks keys, types and ranges. Fields keeps its
 * first fault and reads nothing after it, so a step is built by calling the readers in a row and
 * asking ok() at the end; Only comes before the readers and Need after them. A touch script or a
 * tour is refused whole at its first fault, while an ops script keeps a faulty line as an entry
 * with its error. Nothing is carried out here.
 */
#include "tools/tessily_home/home_scripts.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <type_traits>

#include "engine/json_nesting.h"
#include "engine/json_read.h"

namespace home_scripts {

namespace {

using json = nlohmann::json;

// A position is a logic or screen position: well inside any world, and far
// from where float arithmetic stops counting in cells.
constexpr double kMaxPosition = 1e6;

// Empty when the text nests no deeper than kMaxDepth, else the fault.
std::string DepthFault(std::string_view text) {
    const size_t at = engine::JsonNestingPast(text, kMaxDepth);
    if (at == std::string_view::npos) return {};
    return "nests deeper than " + std::to_string(kMaxDepth) + " levels at byte " + std::to_string(at);
}

// The text as JSON, or a discarded value with the reason.
json Parse(std::string_view text, std::string& error) {
    // This also clears whatever text the caller left in `error`. The callers test `error`, not the
    // returned value, so it has to be empty after a good parse.
    error = DepthFault(text);
    // Text that nests too deep is turned down before ParseJson sees it.
    if (!error.empty()) return json(json::value_t::discarded);
    json j;
    if (std::string why; !engine::ParseJson(text, j, why)) {
        error = "not JSON: " + why;
        return json(json::value_t::discarded);
    }
    return j;
}

// The fields of one JSON object, each read with its type and range checked;
// the first fault is kept as "<where>: <key>: <what>".
class Fields {
public:
    // Keeps a reference to the object, not a copy: the JSON must outlive the reader. `where` opens
    // each fault, as in "step 3 (tap)".
    Fields(const json& object, std::string where) : _object(object), _where(std::move(where)) {}

    bool ok() const { return _error.empty(); }
    const std::string& error() const { return _error; }
    bool Has(const char* key) const { return _object.contains(key); }

    // Every key is one of these.
    void Only(const std::set<std::string>& keys) {
        // Stops at the first key that is not allowed. A "tap" step with a key "n" gives "step 1
        // (tap): n: not a key here (it takes cell)". Called before the readers, it keeps a
        // misspelt optional key from passing silently as an absent one.
        for (const auto& [key, value] : _object.items())
            if (keys.count(key) == 0) {
                std::string known;
                // "op" is left out of the hint: the caller has already found it and chosen the key
                // set by it.
                for (const std::string& k : keys)
                    if (k != "op") known += (known.empty() ? "" : ", ") + k;
                Fail(key, "not a key here (it takes " + (known.empty() ? std::string("none") : known) + ")");
                return;
            }
    }

    template <class T>
    void Int(const char* key, T& out, T min = std::numeric_limits<T>::min(), T max = std::numeric_limits<T>::max()) {
        // An absent key leaves `out` as it was, so the default of the step's field stands. A key
        // given as null is not absent: it fails the type check.
        if (const json* v = Find(key)) IntOf(*v, key, out, min, max);
    }
    template <class T>
    void Int(const char* key, std::optional<T>& out, T min = std::numeric_limits<T>::min(),
             T max = std::numeric_limits<T>::max()) {
        T value{};
        // `out` is set only by a value that passed, so an empty optional means absent or faulty,
        // and ok() tells which.
        if (const json* v = Find(key); v != nullptr && IntOf(*v, key, value, min, max)) out = value;
    }
    void Bool(const char* key, bool& out) {
        const json* v = Find(key);
        if (v == nullptr) return;
        if (!v->is_boolean()) return Fail(key, "not true or false");
        out = v->get<bool>();
    }
    void Number(const char* key, double& out, double min, double max) {
        if (const json* v = Find(key)) NumberOf(*v, key, out, min, max);
    }
    void Number(const char* key, std::optional<double>& out, double min, double max) {
        double value = 0;
        if (const json* v = Find(key); v != nullptr && NumberOf(*v, key, value, min, max)) out = value;
    }
    void String(const char* key, std::optional<std::string>& out) {
        const json* v = Find(key);
        if (v == nullptr) return;
        if (!v->is_string()) return Fail(key, "not a string");
        out = v->get<std::string>();
    }
    void CellOf(const char* key, std::optional<Cell>& out) {
        const json* v = Find(key);
        Cell c;
        if (v != nullptr && CellValue(*v, key, c)) out = c;
    }
    void Cells(const char* key, std::vector<Cell>& out) {
        const json* v = Find(key);
        if (v == nullptr) return;
        if (!v->is_array()) return Fail(key, "not a list of cells");
        for (size_t i = 0; i < v->size(); ++i) {
            Cell c;
            // The cells before a bad one stay in `out`; that does no harm because the callers drop
            // the whole step once ok() is false. The fault names the element, as in "cells[2][0]".
            if (!CellValue((*v)[i], std::string(key) + "[" + std::to_string(i) + "]", c)) return;
            out.push_back(c);
        }
    }
    void BoxOf(const char* key, std::optional<Box>& out) {
        const json* v = Find(key);
        if (v == nullptr) return;
        int32_t b[4] = {};
        if (!v->is_array() || v->size() != 4) return Fail(key, "not four integers");
        for (size_t i = 0; i < 4; ++i)
            if (!IntOf((*v)[i], std::string(key) + "[" + std::to_string(i) + "]", b[i], INT32_MIN, INT32_MAX)) return;
        // Set only when all four numbers passed, so a box is never half filled.
        out = Box{b[0], b[1], b[2], b[3]};
    }
    void PointOf(const char* key, std::optional<Point>& out) {
        const json* v = Find(key);
        Point p;
        if (v != nullptr && PointValue(*v, key, p)) out = p;
    }
    // Two positions, as the dice take them.
    void Points(const char* key, size_t n) {
        // Checks the shape and range of the positions and stores none of them.
        const json* v = Find(key);
        if (v == nullptr) return;
        if (!v->is_array() || v->size() != n) return Fail(key, "not " + std::to_string(n) + " positions");
        Point p;
        for (size_t i = 0; i < n; ++i)
            if (!PointValue((*v)[i], std::string(key) + "[" + std::to_string(i) + "]", p)) return;
    }
    template <class T>
    void Pair(const char* key, std::optional<std::pair<T, T>>& out) {
        const json* v = Find(key);
        if (v == nullptr) return;
        if (!v->is_array() || v->size() != 2) return Fail(key, "not two integers");
        T a{}, b{};
        const T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
        // The second number is read only when the first passed, and the pair is set only when both
        // did. The range is the whole range of T.
        if (IntOf((*v)[0], std::string(key) + "[0]", a, lo, hi) && IntOf((*v)[1], std::string(key) + "[1]", b, lo, hi))
            out = std::pair<T, T>{a, b};
    }
    // A nested object's fields, named under this one's.
    std::optional<Fields> Object(const char* key) {
        const json* v = Find(key);
        if (v == nullptr) return std::nullopt;
        if (!v->is_object()) {
            Fail(key, "not an object");
            return std::nullopt;
        }
        // The inner reader collects its own fault, named for instance "step 3: seed: plant: ...".
        // The outer one learns of it only through Take.
        return Fields(*v, _where + ": " + key);
    }
    // Takes a nested object's fault as this one's.
    void Take(const Fields& inner) {
        // An earlier fault of this object wins over the nested one.
        if (ok() && !inner.ok()) _error = inner._error;
    }
    void Need(bool present, const std::string& what) {
        // Runs only while there is no fault, so a key that is present but wrong is reported as
        // wrong and not as missing.
        if (ok() && !present) _error = _where + ": needs " + what;
    }
    void Fail(const std::string& key, const std::string& what) {
        if (ok()) _error = _where + ": " + key + ": " + what;
    }

private:
    const json* Find(const char* key) const {
        // This is what makes the first fault final: after it each lookup acts as if the key were
        // absent, and the readers leave their outputs alone.
        if (!ok()) return nullptr;
        const auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }
    template <class T>
    bool IntOf(const json& v, const std::string& key, T& out, T min, T max) {
        const std::string range = "an integer from " + std::to_string(min) + " to " + std::to_string(max);
        // The test is on the JSON type, so 2.0 or 1e3 is refused although its value is whole.
        if (!v.is_number_integer()) {
            Fail(key, "not " + range);
            return false;
        }
        bool inside = false;
        // The JSON library stores a parsed integer without a minus sign as unsigned and a negative
        // one as signed, so both forms are checked, each in its own type.
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            // A negative `min` must not reach the cast: INT32_MIN would become
            // 18446744071562067968 and every ordinary value would fall below it. For "type" with
            // bounds 0 and 2, a 3 fails on `u <= 2` and is reported as "3 is not an integer from 0
            // to 2".
            inside = u <= static_cast<uint64_t>(max) && (min <= 0 || u >= static_cast<uint64_t>(min));
        } else {
            const int64_t s = v.get<int64_t>();
            // An unsigned T takes no negative value. The bounds are compared as long double so
            // that a negative `s` is not converted to a huge unsigned number when T is unsigned.
            inside = (std::is_signed_v<T> || s >= 0) && static_cast<long double>(s) >= static_cast<long double>(min) &&
                     static_cast<long double>(s) <= static_cast<long double>(max);
        }
        if (!inside) {
            Fail(key, v.dump() + " is not " + range);
            return false;
        }
        // The range is proven by now, so the narrowing cast keeps the value.
        out = v.is_number_unsigned() ? static_cast<T>(v.get<uint64_t>()) : static_cast<T>(v.get<int64_t>());
        return true;
    }
    bool NumberOf(const json& v, const std::string& key, double& out, double min, double max) {
        // NaN compares false with both bounds and would pass the range test alone, hence the
        // separate isfinite.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > max) {
            Fail(key, "not a number from " + Text(min) + " to " + Text(max));
            return false;
        }
        out = v.get<double>();
        return true;
    }
    bool CellValue(const json& v, const std::string& key, Cell& out) {
        if (!v.is_array() || v.size() != 2) {
            Fail(key, "a cell is two integers");
            return false;
        }
        return IntOf(v[0], key + "[0]", out.x, INT32_MIN, INT32_MAX) && IntOf(v[1], key + "[1]", out.y, INT32_MIN, INT32_MAX);
    }
    bool PointValue(const json& v, const std::string& key, Point& out) {
        if (!v.is_array() || v.size() != 2) {
            Fail(key, "a position is two numbers");
            return false;
        }
        double x = 0, y = 0;
        if (!NumberOf(v[0], key + "[0]", x, -kMaxPosition, kMaxPosition) ||
            !NumberOf(v[1], key + "[1]", y, -kMaxPosition, kMaxPosition))
            return false;
        // Narrowed to float only after the range check in double. At the limit of 1e6 neighbouring
        // floats are 0.0625 apart, still much finer than one cell.
        out = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
    static std::string Text(double v) {
        // The dump of a whole double ends in ".0"; dropping it makes a range read "from 0 to 60"
        // and not "from 0.0 to 60.0".
        std::string s = json(v).dump();
        return s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0 ? s.substr(0, s.size() - 2) : s;
    }

    // Not owned; see the constructor.
    const json& _object;
    std::string _where;
    std::string _error;
};

// The touch steps' keys beside "op", by op.
const std::map<std::string, std::set<std::string>>& TouchKeys() {
    // A new key needs an entry here as well as a reader in TouchStepOf, because Only refuses it
    // otherwise. An op with an empty set takes nothing beside "op".
    static const std::map<std::string, std::set<std::string>> keys = {
        {"editMode", {"on"}},
        {"openZone", {"cell"}},
        {"tap", {"cell"}},
        {"longPress", {"cell", "seconds"}},
        {"drag", {"from", "to", "steps"}},
        {"rotate", {}},
        {"confirm", {}},
        {"end", {}},
        {"cancel", {}},
        {"store", {}},
        {"create", {"object", "func", "count", "bought", "price", "currency"}},
        {"terrain", {"kind", "asset"}},
        {"stroke", {"cells"}},
        {"endTerrain", {"confirm"}},
        {"frames", {"n"}},
        {"wallpaper", {"id", "cells", "confirm"}},
        // The new home's feature steps.
        {"warehouse", {}},
        {"takeOut", {"object"}},
        {"dice", {"faces", "seed", "to"}},
        {"terrainViews", {}},
    };
    return keys;
}

std::optional<TouchStep> TouchStepOf(const json& st, size_t index, std::string& error) {
    // Steps are counted from 1 in messages: index 0 is "step 1".
    const std::string where = "step " + std::to_string(index + 1);
    if (!st.is_object()) {
        error = where + ": not an object";
        return std::nullopt;
    }
    const auto op = st.find("op");
    // Both end() calls are on the same static map, so the iterators can be compared. An op that is
    // no string lands on end() too and is reported with its JSON, as in "unknown step 5".
    const auto keys = op != st.end() && op->is_string() ? TouchKeys().find(op->get<std::string>()) : TouchKeys().end();
    if (keys == TouchKeys().end()) {
        error = where + ": op: " + (op == st.end() ? std::string("missing") : "unknown step " + op->dump());
        return std::nullopt;
    }
    TouchStep s;
    s.op = keys->first;
    s.raw = st;
    Fields f(st, where + " (" + s.op + ")");
    std::set<std::string> allowed = keys->second;
    allowed.insert("op");
    f.Only(allowed);
    // From here every reader runs for every op. That is harmless: a key foreign to this op has
    // already failed in Only, and an absent one leaves its default.
    f.Bool("on", s.on);
    f.CellOf("cell", s.cell);
    f.CellOf("from", s.from);
    // "to" has two shapes: two positions for the dice, one cell for the other op that takes it,
    // "drag".
    if (s.op == "dice")
        f.Points("to", 2);  // where the two dice land
    else
        f.CellOf("to", s.to);
    // Number works in double, so the float goes through a local. The default survives the round
    // trip unchanged when the key is absent.
    double seconds = s.seconds;
    f.Number("seconds", seconds, 0, 60);
    s.seconds = static_cast<float>(seconds);
    f.Int("steps", s.steps, 1, 1000);
    f.Int("object", s.object);
    f.Int("func", s.func);
    f.Int("count", s.count, 1);
    f.Bool("bought", s.bought);
    f.Int("price", s.price, 0);
    f.Int("currency", s.currency);
    f.Int("kind", s.kind);
    f.Int("asset", s.asset);
    f.Cells("cells", s.cells);
    f.Bool("confirm", s.confirm);
    f.Int("n", s.frames);
    f.Int("id", s.wallpaper, 1);
    // The dice values are only checked here, into locals; `raw` holds the step's JSON with them.
    if (s.op == "dice") {
        std::optional<std::pair<int32_t, int32_t>> faces;
        f.Pair("faces", faces);
        int32_t seed = 0;
        f.Int("seed", seed);
    }
    const bool cellStep = s.op == "tap" || s.op == "longPress" || s.op == "openZone";
    if (cellStep) f.Need(s.cell.has_value(), "a cell");
    if (s.op == "drag") f.Need(s.from && s.to, "from and to");
    // Int refuses an id below 1, so a 0 here cannot come from the script. An empty "cells" list
    // counts as missing.
    if (s.op == "wallpaper") f.Need(s.wallpaper != 0 && !s.cells.empty(), "an id and cells");
    if (!f.ok()) {
        error = f.error();
        return std::nullopt;
    }
    return s;
}

}  // namespace

std::optional<std::vector<TouchStep>> ReadTouchScript(std::string_view text, std::string& error) {
    const json doc = Parse(text, error);
    if (!error.empty()) return std::nullopt;
    // The order of the tests matters: `doc` is const, and operator[] on a const object requires
    // the key to exist.
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = "not a touch script (an object with \"steps\")";
        return std::nullopt;
    }
    for (const auto& [key, value] : doc.items())
        if (key != "steps") {
            error = key + ": not a key of a touch script (it takes steps)";
            return std::nullopt;
        }
    std::vector<TouchStep> steps;
    const json& list = doc["steps"];
    for (size_t i = 0; i < list.size(); ++i) {
        auto step = TouchStepOf(list[i], i, error);
        // One bad step refuses the whole script; its message is already in `error`. An empty
        // "steps" list is no fault and gives an empty vector.
        if (!step) return std::nullopt;
        steps.push_back(std::move(*step));
    }
    return steps;
}

namespace {

// The calls' keys beside "op", by op.
const std::map<std::string, std::set<std::string>>& OpsKeys() {
    // Lists what an op may take; what it must take is decided by the Need calls in OpsCallOf. A
    // new op belongs in both when some of its keys are required.
    static const std::map<std::string, std::set<std::string>> keys = {
        {"QueryPoint", {"type", "cell"}},
        {"QueryArea", {"type", "box"}},
        {"QueryForbiddenZone", {"cell", "box"}},
        {"QueryTerrainSurfaceType", {"box"}},
        {"Select", {"type", "at"}},
        {"IsoQtSelect", {"type", "at", "filter"}},
        {"CheckValidityOfEditing4Terrain", {"cell", "box", "water"}},
        {"ChangeForbiddenZoneState", {"at", "cell", "state", "force"}},
        {"ForceForbiddenZoneUnlock", {"at", "cell"}},
        {"ChangeWallpaper", {"at", "wallpaperId"}},
    };
    return keys;
}

std::optional<OpsCall> OpsCallOf(const json& c, std::string& error) {
    if (!c.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    const auto op = c.find("op");
    const auto keys = op != c.end() && op->is_string() ? OpsKeys().find(op->get<std::string>()) : OpsKeys().end();
    if (keys == OpsKeys().end()) {
        error = op == c.end() ? std::string("no op") : "unknown op " + op->dump();
        return std::nullopt;
    }
    OpsCall call;
    call.op = keys->first;
    call.raw = c;
    // The message opens with the op alone, as in "QueryArea: needs type and box". The line number
    // travels beside it in OpsLine.
    Fields f(c, call.op);
    std::set<std::string> allowed = keys->second;
    allowed.insert("op");
    f.Only(allowed);
    f.Int("type", call.type, 0, 2);
    f.CellOf("cell", call.cell);
    f.BoxOf("box", call.box);
    f.PointOf("at", call.at);
    f.Int("filter", call.filter);
    f.Bool("water", call.water);
    f.Bool("force", call.force);
    f.Int("state", call.state, 0, 5);
    f.Int("wallpaperId", call.wallpaperId);
    const std::string& name = call.op;
    if (name == "QueryPoint") f.Need(call.type && call.cell, "type and cell");
    if (name == "QueryArea") f.Need(call.type && call.box, "type and box");
    // Either key is enough, and giving both is accepted as well.
    if (name == "QueryForbiddenZone" || name == "CheckValidityOfEditing4Terrain")
        f.Need(call.cell || call.box, "cell or box");
    if (name == "QueryTerrainSurfaceType") f.Need(call.box.has_value(), "box");
    if (name == "Select" || name == "IsoQtSelect") f.Need(call.type && call.at, "type and at");
    if (name == "ChangeForbiddenZoneState") f.Need((call.at || call.cell) && call.state, "at or cell and a state 0..5");
    if (name == "ForceForbiddenZoneUnlock") f.Need(call.at || call.cell, "at or cell");
    if (name == "ChangeWallpaper") f.Need(call.at && call.wallpaperId, "at and wallpaperId");
    if (!f.ok()) {
        error = f.error();
        return std::nullopt;
    }
    return call;
}

// Calls f(line number, line) for every line that is not blank.
template <class F>
void ForEachLine(std::string_view text, F f) {
    int lineNo = 0;
    while (!text.empty()) {
        // Without a newline `eol` is npos: substr then takes the rest as the last line and the
        // text becomes empty, which ends the loop. A newline at the very end adds no extra line.
        const size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        // Blank lines are counted though not passed on, so numbers match the script: "a\n\nb"
        // calls f with 1 and then 3. A trailing '\r' stays in the line, where JSON takes it as
        // white space.
        ++lineNo;
        if (line.find_first_not_of(" \t\r") != std::string_view::npos) f(lineNo, line);
    }
}

}  // namespace

std::vector<OpsLine> ReadOpsScript(std::string_view text) {
    std::vector<OpsLine> lines;
    ForEachLine(text, [&](int lineNo, std::string_view line) {
        OpsLine l;
        l.line = lineNo;
        const json c = Parse(line, l.error);
        // Each line that is not blank yields one entry, in order: with a call, or with the reason
        // there is none. A faulty line does not stop the ones after it.
        if (l.error.empty()) l.call = OpsCallOf(c, l.error);
        lines.push_back(std::move(l));
    });
    return lines;
}

namespace {

std::optional<TourStep> TourStepOf(const json& st, int lineNo, std::string& error) {
    // The number is the line in the tour, blank lines included, not the count of steps.
    const std::string where = "step " + std::to_string(lineNo);
    if (!st.is_object()) {
        error = where + ": not a JSON object";
        return std::nullopt;
    }
    TourStep s;
    s.line = lineNo;
    Fields f(st, where);
    // There is no op here: one step may carry several of these keys, and an empty object passes as
    // a step of defaults.
    f.Only({"wait", "world", "lua", "tap", "touch", "seed", "harvest", "storage", "piece", "fund", "tapFund", "report"});
    // An hour of frames at most: a longer wait is a slip of the finger.
    f.Number("wait", s.wait, 0, 3600);
    f.Int("world", s.world, 0);
    f.String("lua", s.lua);
    f.PointOf("tap", s.tap);
    f.PointOf("touch", s.touch);
    if (auto seed = f.Object("seed")) {
        seed->Only({"plant", "over"});
        TourStep::Seed v;
        std::optional<Point> over;
        seed->Int("plant", v.plant);
        seed->PointOf("over", over);
        // Has asks the JSON itself, so a plant given as 0 counts as present. "over" is read
        // through an optional because the step's own field could not show that it was missing.
        seed->Need(seed->Has("plant") && over, "plant and over");
        // Without this the outer reader would stay ok and a half-filled seed would be returned.
        // After a fault the later Object calls return nothing, so their blocks are skipped.
        f.Take(*seed);
        if (over) v.over = *over;
        s.seed = v;
    }
    f.PointOf("harvest", s.harvest);
    if (auto storage = f.Object("storage")) {
        storage->Only({"object", "func", "count", "at", "move"});
        TourStep::Storage v;
        std::optional<Point> at, move;
        storage->Int("object", v.object);
        storage->Int("func", v.func);
        storage->Int("count", v.count, 1);
        storage->PointOf("at", at);
        storage->PointOf("move", move);
        // "func" and "count" may be left out and keep their defaults; a count that is given must
        // be at least 1.
        storage->Need(storage->Has("object") && at && move, "object, at and move");
        f.Take(*storage);
        if (at) v.at = *at;
        if (move) v.move = *move;
        s.storage = v;
    }
    if (auto piece = f.Object("piece")) {
        piece->Only({"to", "dir"});
        TourStep::Piece v;
        std::optional<Point> to;
        piece->PointOf("to", to);
        piece->Int("dir", v.dir);
        // As with the plant, a "dir" of 0 is a given value, hence Has.
        piece->Need(to && piece->Has("dir"), "to and dir");
        f.Take(*piece);
        if (to) v.to = *to;
        s.piece = v;
    }
    f.Pair("fund", s.fund);
    f.Bool("tapFund", s.tapFund);
    f.String("report", s.report);
    if (!f.ok()) {
        error = f.error();
        return std::nullopt;
    }
    return s;
}

}  // namespace

std::optional<std::vector<TourStep>> ReadTour(std::string_view text, std::string& error) {
    std::vector<TourStep> steps;
    bool ok = true;
    ForEachLine(text, [&](int lineNo, std::string_view line) {
        // ForEachLine cannot be stopped from inside, so the lines after a fault are passed over
        // here; the first message is thereby kept.
        if (!ok) return;
        // Parse knows no line number, so its message goes to a local and gets the "step N" prefix
        // below. TourStepOf adds the prefix itself.
        std::string parseError;
        const json st = Parse(line, parseError);
        if (!parseError.empty()) {
            error = "step " + std::to_string(lineNo) + ": " + parseError;
            ok = false;
            return;
        }
        auto step = TourStepOf(st, lineNo, error);
        if (!step) {
            ok = false;
            return;
        }
        steps.push_back(std::move(*step));
    });
    // The steps read before the fault are dropped. A tour of blank lines only is valid and empty.
    if (!ok) return std::nullopt;
    return steps;
}

}  // namespace home_scripts
