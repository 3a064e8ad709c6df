// Verifies and walks each script-read root through the registry: the first
// byte picks one of those roots, the rest are the file. Accepted files are
// walked column by column through the binary schema (every string, vector and
// nested row read), dumped to JSON and written back.
// Seeds reach: WalkAccepted

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <flatbuffers/reflection.h>

#include "tables/table_check.h"
#include "tables/table_json_samples.h"

namespace {

volatile size_t g_sink;

std::vector<const tables::TableRoot*> ScriptRoots() {
    std::vector<const tables::TableRoot*> roots;
    for (const tables::TableRoot& r : tables::TableRegistry::Roots())
        for (const char* ns : {"ShopData.", "GiftPackTables.", "ElementsConfigTables.", "ActivityMergeEvent.",
                               "GameConfig.", "MergeGame."})
            if (r.qualified.rfind(ns, 0) == 0) roots.push_back(&r);
    return roots;
}

void Walk(const reflection::Schema* schema, const reflection::Object* obj, const flatbuffers::Table& t, int depth) {
    if (depth > 8) return;
    for (const reflection::Field* f : *obj->fields()) {
        switch (f->type()->base_type()) {
            case reflection::BaseType::String:
                if (const auto* s = flatbuffers::GetFieldS(t, *f)) g_sink = g_sink + s->size();
                break;
            case reflection::BaseType::Float: g_sink = g_sink + static_cast<size_t>(flatbuffers::GetAnyFieldF(t, *f) != 0); break;
            case reflection::BaseType::Vector: {
                const flatbuffers::VectorOfAny* v = flatbuffers::GetFieldAnyV(t, *f);
                if (v == nullptr) break;
                if (f->type()->element() == reflection::BaseType::Obj) {
                    const reflection::Object* child = schema->objects()->Get(f->type()->index());
                    auto* rows = reinterpret_cast<const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>*>(v);
                    for (uint32_t i = 0; i < rows->size(); ++i) Walk(schema, child, *rows->Get(i), depth + 1);
                } else {
                    for (uint32_t i = 0; i < v->size(); ++i)
                        g_sink = g_sink + static_cast<size_t>(flatbuffers::GetAnyVectorElemI(v, f->type()->element(), i));
                }
                break;
            }
            default: g_sink = g_sink + static_cast<size_t>(flatbuffers::GetAnyFieldI(t, *f)); break;
        }
    }
}

// Reached only with bytes the verifier accepts as a table of the root.
[[gnu::noinline]] void WalkAccepted(const tables::TableRoot& root, const std::vector<uint8_t>& bytes) {
    const reflection::Schema* schema = tables::samples::SchemaOf(root);
    Walk(schema, tables::samples::SchemaObject(schema, root.qualified), *flatbuffers::GetAnyRoot(bytes.data()), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<const tables::TableRoot*> roots = ScriptRoots();
    if (size < 1) return 0;
    const tables::TableRoot& root = *roots[data[0] % roots.size()];
    std::vector<uint8_t> bytes(data + 1, data + size);
    if (!tables::TableCheck::Check(root, bytes).empty()) return 0;
    WalkAccepted(root, bytes);
    std::string json, error;
    if (!tables::TableCheck::ToJson(root, bytes, json, error)) return 0;
    std::vector<uint8_t> again;
    if (tables::TableCheck::FromJson(root, json, again, error)) g_sink = g_sink + again.size();
    return 0;
}
