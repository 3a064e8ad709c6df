#pragma once
// A sample of any registered root as JSON with every column set, built from
// the root's binary schema, and the values each column is given. Used where a
// test walks every column of every row type rather than naming them.
//
// Rows of a vector of tables are [every column set, no column set]; a column
// in slot k holds 1000 + k (integers; k + 1 for 8- and 16-bit ones), k + 0.5 (floats), true (bools), its
// own name (strings), [k, k + 1] (scalar vectors) or one nested row.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <flatbuffers/reflection.h>

#include "tables/table_registry.h"

namespace tables::samples {

inline const reflection::Object* SchemaObject(const reflection::Schema* schema, std::string_view qualified) {
    for (const reflection::Object* o : *schema->objects())
        if (o->name()->string_view() == qualified) return o;
    return nullptr;
}

inline const reflection::Schema* SchemaOf(const TableRoot& root) {
    return reflection::GetSchema(root.schema().data());
}

inline int64_t SampleInteger(const reflection::Field* f) {
    const reflection::BaseType t = f->type()->base_type();
    const bool narrow = t == reflection::BaseType::Byte || t == reflection::BaseType::UByte ||
                        t == reflection::BaseType::Short || t == reflection::BaseType::UShort;
    return narrow ? f->id() + 1 : 1000 + f->id();
}
inline double SampleFloat(const reflection::Field* f) { return f->id() + 0.5; }

inline std::string EveryColumnJson(const reflection::Schema* schema, const reflection::Object* obj, int depth = 0) {
    using reflection::BaseType;
    if (depth > 4) return "{}";
    std::string out = "{";
    bool first = true;
    // In slot order, as the JSON dump writes them, so a file built from the
    // sample and one built from its dump are byte for byte the same.
    std::vector<const reflection::Field*> fields(obj->fields()->begin(), obj->fields()->end());
    std::sort(fields.begin(), fields.end(),
              [](const reflection::Field* a, const reflection::Field* b) { return a->id() < b->id(); });
    for (const reflection::Field* f : fields) {
        const BaseType t = f->type()->base_type();
        std::string value;
        if (t == BaseType::Bool) {
            value = "true";
        } else if (t == BaseType::Float || t == BaseType::Double) {
            value = std::to_string(SampleFloat(f));
        } else if (t >= BaseType::UType && t <= BaseType::ULong) {
            value = std::to_string(SampleInteger(f));
        } else if (t == BaseType::String) {
            value = "\"" + f->name()->str() + "\"";
        } else if (t == BaseType::Obj) {
            value = EveryColumnJson(schema, schema->objects()->Get(f->type()->index()), depth + 1);
        } else if (t == BaseType::Vector) {
            const BaseType e = f->type()->element();
            if (e == BaseType::Obj) {
                const reflection::Object* row = schema->objects()->Get(f->type()->index());
                const std::string one = EveryColumnJson(schema, row, depth + 1);
                // A struct element has every field; a table element may be empty.
                value = "[" + one + ", " + (row->is_struct() ? one : std::string("{}")) + "]";
            }
            else if (e == BaseType::String)
                value = "[\"" + f->name()->str() + "\"]";
            else
                value = "[" + std::to_string(f->id()) + ", " + std::to_string(f->id() + 1) + "]";
        } else {
            throw std::runtime_error("no sample for column " + f->name()->str());
        }
        out += (first ? " \"" : ", \"") + f->name()->str() + "\": " + value;
        first = false;
    }
    return out + " }";
}

inline std::string EveryColumnJson(const TableRoot& root) {
    const reflection::Schema* schema = SchemaOf(root);
    const reflection::Object* obj = SchemaObject(schema, root.qualified);
    if (obj == nullptr) throw std::runtime_error("no schema object " + std::string(root.qualified));
    return EveryColumnJson(schema, obj);
}

}  // namespace tables::samples
