// Reading a level file into its record: a dense level (every grid full, a
// feature record on most cells, producers with rules) against a plain one.
//
// Dense load against its verification (RelWithDebInfo, the shared build
// machine; the old figures from the reader before the data managers' cell
// index, the sized cell sets and the exact type check, timed in alternation
// with the new one, best of 15 rounds of 2000 loads):
//   old: load 28.3 us, verify 5.4 us (5.2x); 401k vs 77k instructions per load
//   now: load 23.5 us, verify 5.2 us (4.5x); 330k instructions per load
// (instructions from valgrind --tool=callgrind). What bounds it: the record is
// 315 heap blocks (a vector per grid row, per record list and per path, an
// object per data-manager entry, the item grid copied for Reset), whose
// allocation and release is a third of a load's instructions
// (BM_LevelLoadDenseKept leaves the release out); the copying itself costs
// about one verification. 2x would need a record made of fewer, larger blocks.
// Then the element getter became the vector itself (no std::function call
// per element) and a read record moves into its list once: a load went from
// 273.8k to 251.5k instructions (verify 79.0k: 3.46x to 3.18x). Timed medians
// of 3 on the loaded machine: 38.1 / 7.8 us (4.9x) before; 46.1-57.5 / 9.9-11.9
// us (3.9x-5.2x) after, swinging with the load. The floor is
// BM_LevelVerifyAndFlatCopyDense: the verification and one copy of each kept
// value into one block reserved ahead, 138k instructions (1.75x the verify on
// its own, 15.6-24.8 us): a load is 1.82x of it. Within 2x of the verify is
// out of reach of any record this format fills; what is left over the floor is
// the record's own blocks (about 250 per dense load) and its cell indexes.
// Then the plain-field records (the cell lists, pairs, limits) are read
// inline: handed back out of line in an optional, each was written in parts
// and read whole, a store-forwarding stall on every element (half of a cell
// list's read time); the data manager lists are filed straight from their
// entries, a board-sized cell index is kept inline, each cell set gets its
// room before its first cell and the sets come from one scan, not two. Blocks
// per load 251 -> 240 (blocks/load). Median of 3, one run each: before, load
// 31.4 us, verify 8.1, floor 14.9 (load 3.87x the verify, 2.10x the floor);
// after, 26.4 / 7.6 / 14.5 (3.49x, 1.81x; 3.52x-3.55x and 1.77x-1.78x in
// the other runs). What is left over the floor is the
// allocation and release of the 240 blocks (a third of a load's time, with
// the allocator's merging of the blocks the last release left) and the
// record's shape (a vector per rule, sequence, path and list; a data manager
// entry per path item); 1.5x the floor would need a record of fewer blocks,
// that is other types for the fields the level code reads.
// Profile of that reader (perf, dwarf stacks, a dense load): the verification
// 29 %, the record's reads 61 %, its release 8 %. Allocation is 19.5 % of a
// load, a quarter of it malloc_consolidate: the record itself is 1632 bytes,
// a large-bin request, so each load starts by merging every small block the
// last release left in the fast bins, and the small blocks that follow are
// split again from the merged room. Reading the producers is the largest
// single share (11 % of a load, seven blocks per producer). Asking for the
// record's block last instead (read on the stack, moved out at the end) only
// moved the merging: 27.0 us, two blocks more (the moved map's room). An
// arena for the lists (std::pmr vectors over a monotonic buffer the record
// owns) pays only if the readers build each record in its list's room: they
// read a record whole and then move it in, and a move across resources
// copies. So it means allocator-aware records (allocator-extended
// constructors on every record with a list) and pmr vectors at the read
// sites that name a list's type, not a change of the readers alone. Median of 3, two runs: load 26.3 / 26.5 us, verify 7.36 /
// 7.56, floor 14.8 / 14.7 (3.57x / 3.51x the verify, 1.78x / 1.80x the
// floor), 240 blocks per load.
// Then the record's lists and path entries take their room from an arena the
// record owns (one chunk sized from the file, a list moved within a load
// keeps it, copies made after the load and lists that grow after it use the
// heap): 240 -> 15 blocks per load. Medians of 3, one run each: before, load
// 26.0 / 26.0 / 26.2 us, verify 7.40 / 7.44 / 7.39, floor 14.6 / 14.6 / 14.5
// (3.52x / 3.50x / 3.55x the verify, 1.78x / 1.78x / 1.81x the floor);
// after, 20.5 / 20.5 / 20.3 us, verify 7.42 / 7.35 / 7.44, floor 14.7 / 14.7
// / 14.7 (2.76x / 2.79x / 2.73x the verify, 1.39x / 1.40x / 1.38x the floor).
// BM_LevelLoadDenseKept went from 24.9 to 37.4 us: the 64 kept records' chunks
// are freed at once at the top of the heap, which glibc then gives back to
// the system, so the next 64 loads fault their pages in again (19.9 us with
// MALLOC_TRIM_THRESHOLD_ raised). The plain level loads in 3.0-3.1 us against
// 2.8-2.9 before (the arena's two blocks outweigh the few lists it saves).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "match3/level/level_data.h"
#include "match3/level/level_data_json.h"
#include "engine/testing/counting_new.h"

namespace {

std::string Grid(int rows, int cols, int (*value)(int, int)) {
    std::string s = "[";
    for (int r = 0; r < rows; ++r) {
        s += r ? ", {\"Element\": [" : "{\"Element\": [";
        for (int c = 0; c < cols; ++c) s += (c ? ", " : "") + std::to_string(value(r, c));
        s += "]}";
    }
    return s + "]";
}

std::string Cells(int id, int count) {
    std::string s = "[";
    for (int i = 0; i < count; ++i) {
        s += (i ? ", {" : "{") + std::string("\"Id\": ") + std::to_string(id + i % 3) + ", \"Row\": " +
             std::to_string(i / 12) + ", \"Col\": " + std::to_string(i % 12) + "}";
    }
    return s + "]";
}

std::string PathEntries(int count, int length, const char* own) {
    std::string s = "[";
    for (int i = 0; i < count; ++i) {
        s += (i ? ", {" : "{") + std::string("\"Id\": 1, \"Row\": ") + std::to_string(i % 9) + ", \"Col\": " +
             std::to_string(i % 12) + ", " + own + "\"Path\": [";
        for (int k = 0; k < length; ++k) {
            s += (k ? ", " : "") + std::string("{\"Row\": ") + std::to_string(k % 9) + ", \"Col\": " +
                 std::to_string(k % 12) + "}";
        }
        s += "]}";
    }
    return s + "]";
}

std::string DenseJson() {
    std::string producers = "[";
    for (int c = 0; c < 12; ++c) {
        producers += (c ? ", " : "") + std::string(R"({"Row": 0, "Col": )") + std::to_string(c) +
                     R"(, "GroupId": 1, "ColorChances": [1, 2, 3], "ProduceItems": [2, 3, 4, 5, 6, 7],
                        "FixedSequences": [{"Items": [{"Id": 11, "Num": 1}]}, {"IsDefault": true, "Items": [{"Id": 2, "Num": 3}]}],
                        "NumberRules": [{"Id": 1, "Conditions": [{"Op": 1}]}]})";
    }
    producers += "]";
    std::string dropRules = "[";
    for (int w = 0; w < 8; ++w) {
        dropRules += (w ? ", " : "") + std::string(R"({"MoveStart": )") + std::to_string(w * 5) +
                     R"(, "MoveEnd": )" + std::to_string(w * 5 + 4) +
                     R"(, "Weights": [{"Id": 2, "Num": 10}, {"Id": 3, "Num": 10}, {"Id": 4, "Num": 10}, {"Id": 5, "Num": 10}],
                        "SpawnLimits": [{"Id": 13, "MaxOnBoard": 2}], "NumberRules": [{"Id": 11, "PerDrop": 20}],
                        "ContainerRules": {"Containers": [{"Id": 8, "Num": 1}], "Probabilitys": [1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0]}})";
    }
    dropRules += "]";
    return std::string("{") +
           R"("LevelId": 900, "Seed": 9, "Steps": 30, "Rows": 9, "Cols": 12, "ExcludeColors": [], "ColorChances": [],
              "StartColorWeights": [0, 0, 0, 0, 0, 0, 0], "Targets": [{"Id": 1, "Num": 40}, {"Id": 94, "Num": 108}],
              "MainDropWeights": [{"Id": 2, "Num": 10}, {"Id": 3, "Num": 10}, {"Id": 4, "Num": 10}, {"Id": 5, "Num": 10}, {"Id": 6, "Num": 10}, {"Id": 7, "Num": 10}],)" +
           "\"Map\": " + Grid(9, 12, [](int, int) { return 1; }) +
           ", \"Item\": " + Grid(9, 12, [](int r, int c) { return (r * 12 + c) % 7 == 0 ? 32 : 1 + (r + c) % 7; }) +
           ", \"Stack\": " + Grid(9, 12, [](int r, int c) { return (r + c) % 4; }) +
           ", \"CanCageStack\": " + Grid(9, 12, [](int, int) { return 0; }) +
           ", \"HBorder\": " + Grid(10, 12, [](int r, int c) { return (r * c) % 5 == 1 ? 1 : 0; }) +
           ", \"VBorder\": " + Grid(9, 13, [](int r, int c) { return (r + c) % 6 == 2 ? 2 : 0; }) +
           ", \"Ice\": " + Cells(1, 108) + ", \"Cloud\": " + Cells(5, 60) +
           ", \"Tile\": " + Cells(1, 40) + ", \"Dig\": " + Cells(0, 20) +
           ", \"Carpet\": " + Cells(1, 30) + ", \"IronChain\": " + Cells(1, 20) +
           ", \"Produce\": " + producers + ", \"GeneratorGroups\": [{\"Id\": 1, \"DropRules\": " + dropRules + "}]" +
           ", \"Conveyor\": " + PathEntries(6, 12, "\"HeadDirection\": 1, ") +
           ", \"Curtain\": " + PathEntries(4, 6, "") + ", \"Cat\": " + PathEntries(4, 5, "") +
           ", \"Lamp\": " + PathEntries(4, 6, "\"SelectColors\": [true, false, true, false, true], ") +
           ", \"DirPath\": " + PathEntries(4, 4, "\"Direction\": 2, ") + "}";
}

std::vector<uint8_t> Bytes(const std::string& json) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LevelDataJson::ToBinary(json, bytes, error)) {
        std::fprintf(stderr, "bench level: %s\n", error.c_str());
        std::abort();
    }
    return bytes;
}

const std::vector<uint8_t>& Dense() {
    static const std::vector<uint8_t> bytes = Bytes(DenseJson());
    return bytes;
}

const std::vector<uint8_t>& Plain() {
    static const std::vector<uint8_t> bytes = Bytes(
        std::string(R"({"LevelId": 1, "Steps": 20, "Rows": 9, "Cols": 9, "ExcludeColors": [], "ColorChances": [],
                        "StartColorWeights": [10, 10, 10, 10, 10, 10, 0], "Map": )") +
        Grid(9, 12, [](int, int c) { return c < 9 ? 1 : 0; }) + ", \"Item\": " +
        Grid(9, 12, [](int, int c) { return c < 9 ? 1 : 0; }) + "}");
    return bytes;
}

// The heap blocks of one load, counted outside the timed loop.
double BlocksPerLoad(const std::vector<uint8_t>& bytes) {
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    auto level = LevelData::Load(bytes, "count");
    engine::testing::gCounting = false;
    return static_cast<double>(engine::testing::gAllocations.load());
}

void BM_LevelLoadDense(benchmark::State& state) {
    const auto& bytes = Dense();
    for (auto _ : state) {
        auto level = LevelData::Load(bytes, "dense");
        benchmark::DoNotOptimize(level.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["blocks/load"] = BlocksPerLoad(bytes);
}
BENCHMARK(BM_LevelLoadDense);

// Loads without the release of the records, which happens when a level ends.
void BM_LevelLoadDenseKept(benchmark::State& state) {
    const auto& bytes = Dense();
    std::vector<std::unique_ptr<LevelData>> kept;
    kept.reserve(64);
    for (auto _ : state) {
        kept.push_back(LevelData::Load(bytes, "dense"));
        if (kept.size() == 64) {
            state.PauseTiming();
            kept.clear();
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LevelLoadDenseKept);

void BM_LevelVerifyDense(benchmark::State& state) {
    const auto& bytes = Dense();
    for (auto _ : state) benchmark::DoNotOptimize(LevelData::VerifyBuffer(bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LevelVerifyDense);

// The least a load can do with this format: verify the buffer, then copy
// each value the record keeps out of it once, into one block reserved ahead
// (no record, no per-list blocks, no cell index). Written for the fields the
// dense level fills.
namespace flat_copy {
using namespace LevelDataConfig;
using Out = std::vector<int32_t>;

template <class T>
void Values(const flatbuffers::Vector<T>* v, Out& out) {
    if (v == nullptr) return;
    out.push_back(static_cast<int32_t>(v->size()));
    for (auto x : *v) out.push_back(static_cast<int32_t>(x));
}

template <class Table, class Each>
void Tables(const flatbuffers::Vector<flatbuffers::Offset<Table>>* v, Out& out, Each each) {
    if (v == nullptr) return;
    out.push_back(static_cast<int32_t>(v->size()));
    for (const Table* t : *v) each(t);
}

void Grid(const flatbuffers::Vector<flatbuffers::Offset<LevelDataIntArrayTable>>* v, Out& out) {
    Tables(v, out, [&](const LevelDataIntArrayTable* row) { Values(row->Element(), out); });
}

template <class Table>
void Cells(const flatbuffers::Vector<flatbuffers::Offset<Table>>* v, Out& out) {
    Tables(v, out, [&](const Table* c) { out.insert(out.end(), {c->Id(), c->Row(), c->Col()}); });
}

template <class Table>
void IdNums(const flatbuffers::Vector<flatbuffers::Offset<Table>>* v, Out& out) {
    Tables(v, out, [&](const Table* c) { out.insert(out.end(), {c->Id(), c->Num()}); });
}

// Cells with a path: the head, the fields `own` adds, the path.
template <class Table, class Own>
void Paths(const flatbuffers::Vector<flatbuffers::Offset<Table>>* v, Out& out, Own own) {
    Tables(v, out, [&](const Table* t) {
        out.insert(out.end(), {t->Id(), t->Row(), t->Col()});
        own(t);
        Tables(t->Path(), out, [&](const LevelDataRowColTable* c) { out.insert(out.end(), {c->Row(), c->Col()}); });
    });
}

template <class Rule>
void Rules(const flatbuffers::Vector<flatbuffers::Offset<Rule>>* v, Out& out) {
    Tables(v, out, [&](const Rule* r) {
        out.insert(out.end(), {r->Id(), r->Mode(), r->Start(), r->End(), r->P(), r->Q(), r->T()});
        Tables(r->Conditions(), out,
               [&](const LevelDataConditionTable* c) { out.insert(out.end(), {c->Op(), c->Id(), c->Num()}); });
    });
}

void Level(const LevelDataTable* t, Out& out) {
    out.insert(out.end(), {t->LevelId(), t->Seed(), t->Steps(), t->Rows(), t->Cols(), t->GameMode(),
                           t->ColorCount(), t->IsHard(), t->LevelType()});
    IdNums(t->Targets(), out);
    IdNums(t->MainDropWeights(), out);
    Values(t->ExcludeColors(), out);
    Values(t->ColorChances(), out);
    Values(t->StartColorWeights(), out);
    for (auto* g : {t->Map(), t->Item(), t->Stack(), t->CanCageStack(), t->HBorder(), t->VBorder()}) Grid(g, out);
    for (auto* c : {t->Ice(), t->Cloud(), t->Tile(), t->Dig(), t->Carpet(), t->IronChain()}) Cells(c, out);
    Tables(t->Produce(), out, [&](const LevelDataProduceTable* p) {
        out.insert(out.end(), {p->Id(), p->Row(), p->Col(), p->GroupId()});
        Values(p->ColorChances(), out);
        Values(p->ProduceItems(), out);
        Tables(p->FixedSequences(), out, [&](const LevelDataFixedSequenceTable* f) {
            out.push_back(f->IsDefault());
            Tables(f->Items(), out,
                   [&](const LevelDataIDHasSubNumTable* i) { out.insert(out.end(), {i->Id(), i->Num(), i->SubId()}); });
        });
        Rules(p->NumberRules(), out);
        Rules(p->StepRules(), out);
    });
    Tables(t->GeneratorGroups(), out, [&](const LevelDataGroupRuleTable* g) {
        out.insert(out.end(), {g->Id(), g->IsBuilder()});
        Cells(g->Produces(), out);
        Tables(g->DropRules(), out, [&](const LevelDataDropRuleTable* d) {
            out.insert(out.end(), {d->MoveStart(), d->MoveEnd()});
            IdNums(d->Weights(), out);
            Tables(d->SpawnLimits(), out, [&](const LevelDataSpawnLimitTable* l) {
                out.insert(out.end(), {l->Id(), l->MaxOnBoard(), l->MinOnBoard(), l->MaxDropPerRound(), l->MaxTotal(),
                                       l->ReduceRate()});
            });
            Tables(d->NumberRules(), out, [&](const LevelDataNewNumberRuleTable* n) {
                out.insert(out.end(), {n->Id(), n->MaxOnBoard(), n->MinOnBoard(), n->MaxTotal(), n->GeneratePieces(),
                                       n->PerDrop()});
            });
            if (const auto* c = d->ContainerRules()) {
                IdNums(c->Containers(), out);
                out.push_back(c->MaxTotal());
                Values(c->Probabilitys(), out);
            }
        });
    });
    Paths(t->Conveyor(), out, [&](const LevelDataConveyorTable* c) {
        out.insert(out.end(), {c->HeadDirection(), c->TailDirection()});
    });
    Paths(t->Curtain(), out, [&](const LevelDataCurtainTable* c) {
        if (const auto* target = c->Target()) out.insert(out.end(), {target->Id(), target->Num()});
    });
    Paths(t->Cat(), out, [](const LevelDataBasePathItemTable*) {});
    Paths(t->Lamp(), out, [&](const LevelDataLampTable* l) {
        out.push_back(l->StartColor());
        Values(l->SelectColors(), out);
    });
    Paths(t->DirPath(), out, [&](const LevelDataDirPathTable* d) { out.push_back(d->Direction()); });
}
}  // namespace flat_copy

void BM_LevelVerifyAndFlatCopyDense(benchmark::State& state) {
    const auto& bytes = Dense();
    std::vector<int32_t> out;
    out.reserve(bytes.size());
    for (auto _ : state) {
        out.clear();
        if (LevelData::VerifyBuffer(bytes)) flat_copy::Level(LevelDataConfig::GetLevelDataTable(bytes.data()), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["values"] = static_cast<double>(out.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LevelVerifyAndFlatCopyDense);

void BM_LevelDeserializeDense(benchmark::State& state) {
    const auto& bytes = Dense();
    const auto* root = LevelDataConfig::GetLevelDataTable(bytes.data());
    for (auto _ : state) {
        auto level = LevelData::Deserialize(root, "dense");
        benchmark::DoNotOptimize(level.get());
    }
}
BENCHMARK(BM_LevelDeserializeDense);

void BM_LevelLoadPlain(benchmark::State& state) {
    const auto& bytes = Plain();
    for (auto _ : state) {
        auto level = LevelData::Load(bytes, "plain");
        benchmark::DoNotOptimize(level.get());
    }
}
BENCHMARK(BM_LevelLoadPlain);

}  // namespace

BENCHMARK_MAIN();
