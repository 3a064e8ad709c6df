// Languages: a switch that builds the five whole-table text modules from
// 10,000-row tables (each module reads its language and the default one),
// against walking the same rows of the same bytes into plain maps; masking a
// 5,000-unit text against the same number of plain hash-set lookups.

#include <benchmark/benchmark.h>

#include <flatbuffers/flatbuffers.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/log_console.h"
#include "ui/localisation/language_module.h"
#include "ui/localisation/language_text_tables_generated.h"
#include "ui/localisation/localisation_services.h"
#include "ui/localisation/words_filter_tool.h"

namespace {

// Rows in each table. Five paths in two languages make ten tables, which is where the factor 10 in
// the item counts comes from: 100,000 rows per iteration.
constexpr int32_t kRows = 10000;
using Bytes = std::vector<uint8_t>;

// The id is stored as decimal text. With the prefix "Language/Mail7", row 12 has the id "12", the
// text "Language/Mail712" and font 2 (12 % 5).
Bytes UIRows(const std::string& prefix) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::Language::UI::UI3>> rows;
    for (int32_t i = 0; i < kRows; ++i)
        rows.push_back(::Language::UI::CreateUI3Direct(b, std::to_string(i).c_str(), (prefix + std::to_string(i)).c_str(), i % 5));
    b.Finish(::Language::UI::CreateUI3Table(b, b.CreateVector(rows)));
    // The builder frees its buffer when the function returns, so the finished bytes are copied
    // out.
    return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// Chapter rows carry a number as their id and have no font, so they need their own table type and
// their own branch in the plain walk.
Bytes ChapterRows(const std::string& prefix) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::Language::Chapter::Chapter3>> rows;
    for (int32_t i = 0; i < kRows; ++i)
        rows.push_back(::Language::Chapter::CreateChapter3Direct(b, i, (prefix + std::to_string(i)).c_str()));
    b.Finish(::Language::Chapter::CreateChapter3Table(b, b.CreateVector(rows)));
    return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// Serves the bytes of each asset key.
class MapLoader final : public config::ITableAssetLoader {
public:
    // Keyed by the result of transKey, not by the plain path; a file stored under its path would
    // not be found by its asset key.
    std::map<std::string, Bytes> files;
    // Hands out a copy, so the stored bytes stay the same for every later load and for the plain
    // walk. An unknown key gives nullopt rather than an empty file.
    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string& key) override {
        auto it = files.find(key);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    bool IsDownloaded(const std::string& key) override { return files.count(key) != 0; }
};

// The four paths whose rows are addressed by text key; the chapter table is handled apart wherever
// this list is used.
const char* const kUIPaths[] = {"Language/UI", "Language/Character", "Language/Mail", "Language/Bubble"};

struct Fixture {
    config::FlatbufferObjManager manager;
    std::shared_ptr<MapLoader> loader = std::make_shared<MapLoader>();
    Fixture() {
        for (const char* path : kUIPaths)
            for (int lang : {3, 7})
                loader->files[config::FlatbufferObjManager::transKey(std::string(path) + "/" + std::to_string(lang) + ".bin")] =
                    UIRows(std::string(path) + std::to_string(lang));
        for (int lang : {3, 7})
            loader->files[config::FlatbufferObjManager::transKey("Language/Chapter/" + std::to_string(lang) + ".bin")] =
                ChapterRows("chapter" + std::to_string(lang));
        manager.SetAssetLoader(loader);
    }
};

// Built on the first call and kept until the program ends. Both benchmarks fetch it before their
// timed loop, so making the tables is never measured and both read identical bytes.
Fixture& TheFixture() {
    static Fixture f;
    return f;
}

void BM_LanguageSwitchFiveModules(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    Fixture& f = TheFixture();
    // The written return type matters: without it the lambda would deduce a value and try to
    // return a copy of the manager instead of the shared one.
    Localisation::Services().tables = [&f]() -> config::FlatbufferObjManager& { return f.manager; };
    Localisation::Services().isMainlandChannel = [] { return false; };
    for (auto _ : state) {
        Localisation::LanguageModule chapter("Language/Chapter", Localisation::Language::FR, Localisation::LanguageAddress::Id);
        // Reading the count gives the compiler a result it must keep, so the module's construction
        // cannot be dropped as unused.
        benchmark::DoNotOptimize(chapter.Count());
        for (const char* path : kUIPaths) {
            Localisation::LanguageModule m(path, Localisation::Language::FR, Localisation::LanguageAddress::Key);
            benchmark::DoNotOptimize(m.Count());
        }
    }
    // Runs after the loop, so the services set above do not carry over into the next benchmark.
    Localisation::ResetServices();
    state.SetItemsProcessed(state.iterations() * kRows * 10);
}
BENCHMARK(BM_LanguageSwitchFiveModules)->Unit(benchmark::kMillisecond);

// The same rows of the same bytes into plain maps: a copy of the bytes, the
// bare verifier, and the row walk with the decimal key of each row.
void BM_WalkRowsIntoPlainMaps(benchmark::State& state) {
    Fixture& f = TheFixture();
    struct Row {
        int32_t font;
        std::string text;
    };
    for (auto _ : state) {
        // Covers all ten files, the same set the five modules draw on, one after the other.
        for (const auto& [key, bytes] : f.loader->files) {
            Bytes copy = bytes;
            std::unordered_map<int32_t, Row> map;
            // rfind with position 0 can only match at the start, so this is a prefix test. It
            // relies on transKey turning the slash of "Language/Chapter" into an underscore.
            if (key.rfind("Language_Chapter", 0) == 0) {
                flatbuffers::Verifier v(copy.data(), copy.size());
                benchmark::DoNotOptimize(v.VerifyBuffer<::Language::Chapter::Chapter3Table>(nullptr));
                const auto* t = flatbuffers::GetRoot<::Language::Chapter::Chapter3Table>(copy.data());
                // Reserving for the known row count avoids rehashing while the map fills.
                map.reserve(t->Data()->size());
                for (const auto* r : *t->Data()) map.emplace(r->ID(), Row{0, r->Content()->str()});
            } else {
                flatbuffers::Verifier v(copy.data(), copy.size());
                // The verdict is only kept alive for the timing and does not steer the walk; the
                // bytes come from the builders above.
                benchmark::DoNotOptimize(v.VerifyBuffer<::Language::UI::UI3Table>(nullptr));
                const auto* t = flatbuffers::GetRoot<::Language::UI::UI3Table>(copy.data());
                map.reserve(t->Data()->size());
                for (const auto* r : *t->Data()) {
                    auto k = Localisation::ParseDecimal32(r->ID()->string_view());
                    // A key that does not parse lands under 0, and emplace keeps the first row of
                    // a repeated key. Here the keys are "0" to "9999", so neither happens and the
                    // map ends with 10,000 entries.
                    map.emplace(k ? *k : 0, Row{r->Font(), r->Content()->str()});
                }
            }
            benchmark::DoNotOptimize(map.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows * 10);
}
BENCHMARK(BM_WalkRowsIntoPlainMaps)->Unit(benchmark::kMillisecond);

constexpr int kTextUnits = 5000;

// Steps through the alphabet by 7 (a, h, o, v, c, ...). As 7 and 26 share no factor, all 26
// letters appear before the pattern repeats. The text is plain ASCII, so bytes and text units are
// equal in number.
std::string LongText() {
    std::string s;
    for (int i = 0; i < kTextUnits; ++i) s += static_cast<char>('a' + (i * 7) % 26);
    return s;
}

// Writes 5,000 hashes of four bytes each, lowest byte first, 20,000 bytes in all. The multiplier
// is odd, so no two values of i give the same hash modulo 2^32. For i = 1 the bytes are B1 79 37
// 9E.
Bytes WordFile() {
    Bytes out;
    for (uint32_t i = 0; i < 5000; ++i) {
        const uint32_t h = i * 2654435761u;
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(h >> (8 * k)));
    }
    return out;
}

void BM_MaskText(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    auto& tool = Localisation::WordsFilterTool::Instance();
    tool.ResetForTests();
    // Static, so the lambda below can use it without a capture and it stays valid for as long as
    // the lambda is stored.
    static const Bytes file = WordFile();
    Localisation::Services().loadWordFile = [] { return std::optional<Bytes>(file); };
    Localisation::Services().sdkIsMainlandChannel = [] { return false; };
    const std::string text = LongText();
    for (auto _ : state) benchmark::DoNotOptimize(tool.SensitiveWordsReplace(text, u'*'));
    Localisation::ResetServices();
    state.SetItemsProcessed(state.iterations() * kTextUnits);
}
BENCHMARK(BM_MaskText)->Unit(benchmark::kMicrosecond);

// As many lookups as the masking makes: every end from every start.
void BM_PlainHashSetLookups(benchmark::State& state) {
    auto set = Localisation::WordsFilterTool::parseBinLib(WordFile());
    // Copied into a standard set so that the lookups measure std::unordered_set itself.
    std::unordered_set<int32_t> plain(set->begin(), set->end());
    const std::string text = LongText();
    for (auto _ : state) {
        size_t hits = 0;
        // For 5,000 characters the two loops make 5000 * 5001 / 2 = 12,502,500 lookups per
        // iteration. The item count below is still in characters, to match the masking benchmark.
        for (size_t i = 0; i < text.size(); ++i) {
            uint32_t h = 0;
            for (size_t j = i; j < text.size(); ++j) {
                // Extends the hash of the substring from i by one character, so no substring is
                // hashed from scratch: "a" gives 97 and "ab" gives 97 * 131 + 98 = 12805. Unsigned
                // arithmetic wraps on overflow, and the cast on the next line only matches the
                // set's signed key type.
                h = h * 131u + static_cast<unsigned char>(text[j]);
                hits += plain.count(static_cast<int32_t>(h));
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kTextUnits);
}
BENCHMARK(BM_PlainHashSetLookups)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
