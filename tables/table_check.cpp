/*
 * Checks a table's bytes against the binary schema of its root and converts them to and from JSON.
 * Check combines the library's verifier with SchemaWalk, which follows the offsets itself and can
 * name the field where it stopped. ToJson and FromJson unfold or fold nested buffers by calling
 * themselves, and leave the plain conversion to ToFlatJson and FromFlatJson. Both plain
 * conversions run Check, one on the bytes it is given and the other on the bytes it has built.
 * Faults travel as text, an empty string meaning none.
 */
#include "tables/table_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

#include <flatbuffers/idl.h>
#include <flatbuffers/reflection.h>

#include "data/tables/flat_buffer_verifier.h"
#include "engine/json_nesting.h"
#include "engine/json_read.h"

namespace tables {

using flatbuffers::soffset_t;
using flatbuffers::uoffset_t;

namespace {

// The verifier's least buffer: a root offset, a table offset and a vtable's two sizes.
constexpr size_t kMinTableBytes = FLATBUFFERS_MIN_BUFFER_SIZE;

// Walks a buffer from its root, guided by the schema, and stops at the first fault. It keeps bare
// pointers and a view of the root's name, so schema, bytes and name must outlive it. Use one
// object per buffer: neither the table count nor the fault text is reset.
class SchemaWalk {
public:
    SchemaWalk(const reflection::Schema* schema, const uint8_t* buf, size_t size) : schema_(schema), buf_(buf), size_(size) {}

    // True when the walk found nothing wrong; fault() holds the first fault.
    bool Root(const reflection::Object* root, std::string_view rootName) {
        rootName_ = rootName;
        if (size_ < 4) return Fail("", 0, "too short for a root offset (" + std::to_string(size_) + " bytes)");
        if (size_ < kMinTableBytes)
            return Fail("", 0, "too short for a table (" + std::to_string(size_) + " bytes)");
        // Safe to read only after the size tests above, since U32 does no bounds check of its own.
        uint32_t off = U32(0);
        if (!Table(root, off, "", 0)) return false;
        // A damaged root offset can lead to another table that reads whole: a builder puts the root at the front.
        const char* identifier =
            schema_->file_ident() != nullptr && schema_->file_ident()->size() != 0 ? schema_->file_ident()->c_str() : nullptr;
        if (!config::FlatBufferVerifier::RootAtFront(buf_, size_, identifier))
            return Fail("", 0, "the root offset (" + std::to_string(off) + ") does not lead to the root table at the front");
        return true;
    }
    const std::string& fault() const { return fault_; }

private:
    // Returns false so that a check can end with "return Fail(...)". As each caller passes that
    // false straight up, the first fault is the one kept. An empty path stands for the root and is
    // shown by its name.
    bool Fail(const std::string& path, size_t at, const std::string& what) {
        fault_ = (path.empty() ? std::string(rootName_) : path) + ": " + what + " at " + std::to_string(at);
        return false;
    }
    // Subtracts instead of adding, so a huge pos or len cannot wrap round. With 100 bytes, pos 96
    // and len 4 fit, while len 5 does not.
    bool Inside(size_t pos, size_t len) const { return pos <= size_ && len <= size_ - pos; }
    // Copies the bytes because p need not be aligned in memory. The caller must have shown that
    // four bytes at p are inside.
    uint32_t U32(size_t p) const {
        uint32_t v;
        std::memcpy(&v, buf_ + p, 4);
        return v;
    }
    uint16_t U16(size_t p) const {
        uint16_t v;
        std::memcpy(&v, buf_ + p, 2);
        return v;
    }
    static std::string Join(const std::string& path, std::string_view field) {
        return path.empty() ? std::string(field) : path + "." + std::string(field);
    }

    // Checks one table in the order its parts can be read: its own offset, the vtable's size, the
    // whole vtable, then each field the schema declares. Fields that are tables lead back here
    // with depth + 1.
    bool Table(const reflection::Object* obj, size_t t, const std::string& path, int depth) {
        // Depth limits the use of the call stack. The table count limits the work instead: a table
        // reached through many offsets is walked, and counted, once for each of them.
        if (depth > 64) return Fail(path, t, "tables nest too deep");
        if (++tables_ > 50000000) return Fail(path, t, "too many tables");
        if (t % 4 != 0) return Fail(path, t, "table is misaligned");
        if (!Inside(t, 4)) return Fail(path, t, "table runs past the end");
        int32_t soff;
        std::memcpy(&soff, buf_ + t, 4);
        // The stored offset is signed and is subtracted: a table at 16 holding 8 has its vtable at
        // 8, and a negative value puts the vtable behind the table. 64-bit arithmetic keeps a
        // result below zero visible to the next test.
        int64_t vt = static_cast<int64_t>(t) - soff;
        // Only the two size bytes are tested here, because the vtable's full extent is unknown
        // until they have been read.
        if (vt < 0 || !Inside(static_cast<size_t>(vt), 2)) return Fail(path, t, "vtable lies outside the buffer");
        if (vt % 2 != 0) return Fail(path, static_cast<size_t>(vt), "vtable is misaligned");
        uint16_t vsize = U16(static_cast<size_t>(vt));
        // A vtable shorter than its two sizes just has no fields.
        if (vsize % 2 != 0) return Fail(path, static_cast<size_t>(vt), "vtable size is odd");
        if (!Inside(static_cast<size_t>(vt), vsize)) return Fail(path, static_cast<size_t>(vt), "vtable runs past the end");
        size_t slots = 0;
        for (const reflection::Field* f : *obj->fields()) {
            // Ends as the highest declared id plus one, which is where the search for undeclared
            // fields starts below.
            slots = std::max(slots, static_cast<size_t>(f->id()) + 1);
            // Two 16-bit sizes come before the entries, so id 3 sits at offset 10 and needs a
            // vtable of at least 12 bytes. A shorter vtable or a zero entry means the field is
            // absent, which is no fault.
            size_t slot = 4 + 2 * static_cast<size_t>(f->id());
            if (slot + 2 > vsize) continue;
            uint16_t entry = U16(static_cast<size_t>(vt) + slot);
            if (entry == 0) continue;
            // The entry counts from the table's start, not from the vtable's.
            if (!Field(f, t + entry, Join(path, f->name()->string_view()), depth)) return false;
        }
        // No identifier tells one root's file from another's, but a table
        // holding fields its type does not have is no table of that type.
        for (size_t id = slots; 4 + 2 * id + 2 <= vsize; ++id)
            if (U16(static_cast<size_t>(vt) + 4 + 2 * id) != 0)
                return Fail(path, t,
                            "holds field " + std::to_string(id) + ", and " + obj->name()->str() + " has " +
                                std::to_string(slots) + " (a table of another type, or of a later schema)");
        return true;
    }

    // A reference at p to an object that starts with a 32-bit length.
    bool Ref(size_t p, const std::string& path, const char* what, size_t& target) {
        if (p % 4 != 0 || !Inside(p, 4)) return Fail(path, p, std::string(what) + " offset runs past the end");
        // The sum is taken in 64 bits so it cannot wrap. A reference at 20 holding 12 leads to 32.
        uint64_t tgt = p + static_cast<uint64_t>(U32(p));
        if (tgt % 4 != 0) return Fail(path, static_cast<size_t>(tgt), std::string(what) + " is misaligned");
        if (tgt > size_ || !Inside(static_cast<size_t>(tgt), 4))
            return Fail(path, static_cast<size_t>(tgt), std::string(what) + " runs past the end");
        target = static_cast<size_t>(tgt);
        return true;
    }

    bool String(size_t p, const std::string& path) {
        size_t s;
        if (!Ref(p, path, "string", s)) return false;
        uint64_t n = U32(s);
        // The extra 1 is the terminating zero. Ref has shown that s + 4 lies within the buffer, so
        // the subtraction cannot go below zero. With 40 bytes and s at 28, 8 bytes remain and the
        // longest text is 7.
        if (n + 1 > size_ - s - 4) return Fail(path, s, "string runs past the end");
        if (buf_[s + 4 + n] != 0) return Fail(path, s, "string lacks its terminating zero");
        return true;
    }

    // Checks one present field at p. What p holds depends on the type: scalars and structs lie
    // there in place, while strings, vectors and tables are reached through an offset.
    bool Field(const reflection::Field* f, size_t p, const std::string& path, int depth) {
        const reflection::Type* type = f->type();
        reflection::BaseType bt = type->base_type();
        switch (bt) {
            case reflection::String:
                return String(p, path);
            case reflection::Obj: {
                const reflection::Object* o = schema_->objects()->Get(type->index());
                if (o->is_struct()) {
                    // A struct has no vtable or offsets of its own, so its extent is all there is
                    // to test.
                    if (!Inside(p, static_cast<size_t>(o->bytesize()))) return Fail(path, p, "struct runs past the end");
                    return true;
                }
                size_t t;
                if (p % 4 != 0 || !Inside(p, 4)) return Fail(path, p, "table offset runs past the end");
                // The target is not tested here, because Table begins by checking the alignment
                // and bounds of the position it gets.
                t = p + U32(p);
                return Table(o, t, path, depth + 1);
            }
            case reflection::Vector: {
                size_t v;
                if (!Ref(p, path, "vector", v)) return false;
                uint64_t n = U32(v);
                reflection::BaseType et = type->element();
                // Width of one element: 4 for the offsets of strings and tables, replaced below by
                // the full size for structs and scalars.
                uint64_t w = 4;
                const reflection::Object* eo = nullptr;
                if (et == reflection::Obj) {
                    eo = schema_->objects()->Get(type->index());
                    if (eo->is_struct()) w = static_cast<uint64_t>(eo->bytesize());
                } else if (et != reflection::String) {
                    w = flatbuffers::GetTypeSize(et);
                }
                // A 32-bit count times a small width cannot overflow 64 bits. With 64 bytes and v
                // at 40, 20 bytes remain, enough for five 4-byte or two 8-byte elements. This must
                // come before the loops, which read element offsets without a further bounds
                // check.
                if (n * w > size_ - v - 4) return Fail(path, v, "vector runs past the end");
                size_t first = v + 4;
                if (et == reflection::String) {
                    for (uint64_t j = 0; j < n; ++j)
                        if (!String(first + j * 4, path + "[" + std::to_string(j) + "]")) return false;
                } else if (eo != nullptr && !eo->is_struct()) {
                    for (uint64_t j = 0; j < n; ++j) {
                        size_t e = first + j * 4;
                        if (!Table(eo, e + U32(e), path + "[" + std::to_string(j) + "]", depth + 1)) return false;
                    }
                }
                return true;
            }
            case reflection::Union:
            case reflection::UType:
            case reflection::None:
                return true;
            default: {
                size_t w = flatbuffers::GetTypeSize(bt);
                // A scalar must sit at a multiple of its own size, counted from the buffer's
                // start: a double at 12 is refused, a float there is not.
                if (p % w != 0) return Fail(path, p, "field is misaligned");
                if (!Inside(p, w)) return Fail(path, p, "field runs past the end");
                return true;
            }
        }
    }

    const reflection::Schema* schema_;
    const uint8_t* buf_;
    size_t size_;
    std::string_view rootName_;
    std::string fault_;
    // Counts visits over the whole walk, not distinct tables.
    size_t tables_ = 0;
};

// Compares the full name with its namespace, such as "SectionCfg.SectionInfo"; null when the
// schema has no such type.
const reflection::Object* FindObject(const reflection::Schema* schema, std::string_view qualified) {
    for (const reflection::Object* o : *schema->objects())
        if (o->name()->string_view() == qualified) return o;
    return nullptr;
}

bool LoadParser(const TableRoot& root, flatbuffers::Parser& parser, std::string& error) {
    std::span<const uint8_t> bfbs = root.schema();
    // The order matters: SetRootType looks its name up among the types that Deserialize has just
    // loaded.
    if (!parser.Deserialize(bfbs.data(), bfbs.size()) || !parser.SetRootType(std::string(root.qualified).c_str())) {
        error = "the binary schema of " + std::string(root.name) + " does not load";
        return false;
    }
    return true;
}

}  // namespace

// Runs the schema walk alone, without the verifier. The walk and its fault text are local, so the
// text is returned as a copy.
std::string TableCheck::FindFault(const TableRoot& root, std::span<const uint8_t> bytes) {
    std::span<const uint8_t> bfbs = root.schema();
    const reflection::Schema* schema = reflection::GetSchema(bfbs.data());
    const reflection::Object* obj = FindObject(schema, root.qualified);
    if (obj == nullptr) return std::string(root.name) + ": not in its binary schema";
    // Read from an aligned copy: positions are checked relative to the start.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    SchemaWalk walk(schema, copy.data(), copy.size());
    if (walk.Root(obj, root.name)) return {};
    return walk.fault();
}

// A missing identifier and an empty one both count as none.
bool TableCheck::HasIdentifier(const TableRoot& root) {
    std::span<const uint8_t> bfbs = root.schema();
    const reflection::Schema* schema = reflection::GetSchema(bfbs.data());
    return schema->file_ident() != nullptr && schema->file_ident()->size() != 0;
}

// Gives the walk's fault precedence because it names a field and a position. The verifier's bare
// refusal is reported only when the walk found nothing.
std::string TableCheck::Check(const TableRoot& root, std::span<const uint8_t> bytes) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    // Fewer than four bytes never reach the verifier; the walk then reports them as too short for
    // a root offset.
    const bool verified = copy.size() >= 4 && root.verify(copy.data(), copy.size());
    // The walk also runs over what the verifier accepts: it refuses values
    // and fields the verifier lets through.
    std::string fault = FindFault(root, bytes);
    if (fault.empty() && !verified) fault = std::string(root.name) + ": the verifier refuses the bytes";
    return fault;
}

namespace {

using ojson = nlohmann::ordered_json;

// Roots whose byte vectors carry whole nested buffers: a section pack's
// sections, and a section's attachment record (picked by its type). The dump
// shows them as nested objects and the writer turns them back into bytes.
bool HasNestedBuffers(const TableRoot& root) {
    return root.qualified == "SectionCfg.SectionInfoPack" || root.qualified == "SectionCfg.SectionInfo";
}

// The attachment type is the index into the list, so the order of the entries is part of the
// format. Type 6 gives SectionCfg.SpineBaseData; types 0 to 3, negative ones and those from 13 up
// give null, and their bytes are left as a list.
const TableRoot* RecordRoot(int64_t attachmentType) {
    static const char* const records[] = {nullptr,
                                          nullptr,
                                          nullptr,
                                          nullptr,
                                          "SectionCfg.EffectRenderData",
                                          "SectionCfg.SequenceSpineAnimationData",
                                          "SectionCfg.SpineBaseData",
                                          "SectionCfg.SpineAnimtorBaseData",
                                          "SectionCfg.SliceCircleMaskAnimationData",
                                          "SectionCfg.SliceCircleMaskNoiseAnimationData",
                                          "SectionCfg.SliceSquareMaskNoiseAnimationData",
                                          "SectionCfg.BlackMaskAnimationData",
                                          "SectionCfg.SequenceAnimationData"};
    if (attachmentType < 0 || attachmentType >= static_cast<int64_t>(std::size(records))) return nullptr;
    const char* name = records[attachmentType];
    return name == nullptr ? nullptr : TableRegistry::Find(name);
}

// Calls f(field, nested root) for every byte vector of j holding a nested buffer.
template <class F>
void ForNestedFields(const TableRoot& root, ojson& j, F f) {
    if (!j.is_object()) return;
    if (root.qualified == "SectionCfg.SectionInfoPack") {
        const TableRoot* section = TableRegistry::Find("SectionCfg.SectionInfo");
        if (auto it = j.find("Assets"); it != j.end() && it->is_array())
            for (ojson& asset : *it)
                if (auto b = asset.find("Bytes"); b != asset.end()) f(*b, *section);
    } else if (root.qualified == "SectionCfg.SectionInfo") {
        const ojson::const_iterator type = j.find("AttachmentType");
        // A type that is missing or not an integer counts as 0, which has no record, so Bytes is
        // not touched.
        const TableRoot* record = RecordRoot(type != j.end() && type->is_number_integer() ? type->get<int64_t>() : 0);
        if (auto b = j.find("Bytes"); b != j.end() && record != nullptr) f(*b, *record);
    }
}

// The first place the text nests deeper than the limit, outside strings;
// empty when it never does. Brackets are counted before any parser sees the
// text, so no recursive parse starts on a document that would exhaust the stack.
std::string DepthFault(std::string_view json) {
    const size_t at = engine::JsonNestingPast(json, TableCheck::kMaxJsonDepth);
    if (at == std::string_view::npos) return {};
    return "JSON nests deeper than " + std::to_string(TableCheck::kMaxJsonDepth) + " levels at byte " + std::to_string(at);
}

}  // namespace

// Dumps the outer table first, then replaces each byte list that holds a nested buffer with its
// own dump. The recursion goes from pack to section to record and ends there, as records have no
// nested buffers.
bool TableCheck::ToJson(const TableRoot& root, std::span<const uint8_t> bytes, std::string& json, std::string& error) {
    if (!ToFlatJson(root, bytes, json, error)) return false;
    if (!HasNestedBuffers(root)) return true;
    ojson j = ojson::parse(json, nullptr, false);
    // Text that does not parse again is returned as the plain dump, still as a success.
    if (j.is_discarded()) return true;
    ForNestedFields(root, j, [](ojson& field, const TableRoot& nested) {
        if (!field.is_array()) return;
        std::vector<uint8_t> inner;
        for (const ojson& b : field) {
            // One value that is no byte leaves the whole field as it was, because the field is
            // assigned only at the end.
            if (!b.is_number_unsigned() || b.get<uint64_t>() > 255) return;
            inner.push_back(static_cast<uint8_t>(b.get<uint64_t>()));
        }
        std::string sub, subError;
        // Bytes that are no buffer of the nested root stay a byte list.
        if (ToJson(nested, inner, sub, subError)) field = ojson::parse(sub);
    });
    // The ordered JSON type keeps the fields in the order the text generator wrote them.
    json = j.dump(2) + "\n";
    return true;
}

namespace {

// The text generator writes a float that is NaN or infinite as a bare nan,
// inf or -inf, which is no JSON; as a string it is, and the parser reads a
// number in a string back as the number.
std::string QuoteNonFiniteFloats(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Tracks whether the scan is inside a string, so a text value such as "inf" is not quoted a
    // second time.
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out += c;
            // Takes the escaped character along with its backslash, so an escaped quote does not
            // end the string.
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == 'n' || c == 'i' || c == '-' || c == '+') {
            size_t n = 0;
            for (const char* word : {"nan", "inf", "-nan", "-inf", "+nan", "+inf"})
                if (text.compare(i, std::strlen(word), word) == 0) n = std::strlen(word);
            // The word must be followed by a delimiter or the end of the text. So [nan, 1] becomes
            // ["nan", 1], while a longer word that merely starts with "inf" is left alone.
            const bool ends = i + n == text.size() || std::strchr(" \t\r\n,]}", text[i + n]) != nullptr;
            if (n > 0 && ends) {
                out += '"' + text.substr(i, n) + '"';
                // One less than the word's length, because the loop adds the last step itself.
                i += n - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// T sets the range to test against; the converted value is dropped and only the reason for a
// failure is used.
template <class T>
std::string NumberFaultOf(const ojson& v, const std::string& path) {
    T out{};
    std::string why;
    return engine::JsonNumber(v, out, why) ? std::string() : path + ": " + why;
}

// The first JSON number its field's type cannot hold, as "path: why"; empty
// when there is none. Texts are left to the parser (an enum's name, a number
// in a string, "inf").
std::string NumberFault(const reflection::Schema& schema, const reflection::Object& obj, const ojson& j,
                        const std::string& path) {
    // A value of the wrong shape is no number fault, so it is left for the parser to refuse.
    if (!j.is_object()) return {};
    const auto one = [&](reflection::BaseType type, int32_t index, const ojson& v, const std::string& at) -> std::string {
        // Descends into nested tables and structs. The recursion is bounded because FromFlatJson
        // tests the nesting depth before calling.
        if (type == reflection::Obj) return NumberFault(schema, *schema.objects()->Get(static_cast<uint32_t>(index)), v, at);
        if (!v.is_number()) return {};
        switch (type) {
            case reflection::Byte: return NumberFaultOf<int8_t>(v, at);
            case reflection::UByte: return NumberFaultOf<uint8_t>(v, at);
            case reflection::Short: return NumberFaultOf<int16_t>(v, at);
            case reflection::UShort: return NumberFaultOf<uint16_t>(v, at);
            case reflection::Int: return NumberFaultOf<int32_t>(v, at);
            case reflection::UInt: return NumberFaultOf<uint32_t>(v, at);
            case reflection::Long: return NumberFaultOf<int64_t>(v, at);
            case reflection::ULong: return NumberFaultOf<uint64_t>(v, at);
            case reflection::Float: return NumberFaultOf<float>(v, at);
            case reflection::Double: return NumberFaultOf<double>(v, at);
            default: return {};
        }
    };
    // Goes by the schema's fields, so a key the schema does not know is passed over here and left
    // to the parser.
    for (const reflection::Field* f : *obj.fields()) {
        const auto it = j.find(f->name()->str());
        if (it == j.end()) continue;
        // Builds the name shown in the fault: a number too large for Id in the second element of
        // Rows is reported as "Rows[1].Id: " and the reason.
        const std::string at = path.empty() ? f->name()->str() : path + "." + f->name()->str();
        const reflection::Type* type = f->type();
        std::string fault;
        if (type->base_type() == reflection::Vector || type->base_type() == reflection::Array) {
            if (!it->is_array()) continue;
            for (size_t i = 0; i < it->size() && fault.empty(); ++i)
                fault = one(type->element(), type->index(), (*it)[i], at + "[" + std::to_string(i) + "]");
        } else {
            fault = one(type->base_type(), type->index(), *it, at);
        }
        if (!fault.empty()) return fault;
    }
    return {};
}

}  // namespace

// Check comes first because the text generator follows offsets without testing them. On a refusal
// json is left as it was.
bool TableCheck::ToFlatJson(const TableRoot& root, std::span<const uint8_t> bytes, std::string& json, std::string& error) {
    error = Check(root, bytes);
    if (!error.empty()) return false;
    flatbuffers::IDLOptions opts;
    // Strict mode puts field names in quotes, which ToJson needs to parse the text again.
    opts.strict_json = true;
    opts.indent_step = 2;
    flatbuffers::Parser parser(opts);
    if (!LoadParser(root, parser, error)) return false;
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    // The generator appends to the string it is given, so earlier content has to go first.
    json.clear();
    if (!flatbuffers::GenerateText(parser, copy.data(), &json)) {
        error = std::string(root.name) + ": a string is not valid UTF-8";
        return false;
    }
    json = QuoteNonFiniteFloats(json);
    return true;
}

// Reverses ToJson: nested objects are built into bytes from the inside out, then the outer table
// is parsed with plain byte lists in their place.
bool TableCheck::FromJson(const TableRoot& root, std::string_view json, std::vector<uint8_t>& bytes, std::string& error) {
    error = DepthFault(json);
    if (!error.empty()) return false;
    if (HasNestedBuffers(root)) {
        ojson j = ojson::parse(json, nullptr, false);
        if (!j.is_discarded()) {
            // The callback cannot stop the iteration, so this flag makes later fields return at
            // once and keeps the first error.
            bool ok = true;
            ForNestedFields(root, j, [&](ojson& field, const TableRoot& nested) {
                // A field still given as a byte list is not an object and passes through
                // unchanged.
                if (!ok || !field.is_object()) return;
                std::vector<uint8_t> inner;
                if (!FromJson(nested, field.dump(), inner, error)) {
                    ok = false;
                    return;
                }
                // Assigning a byte vector makes a JSON array of numbers, the form the parser reads
                // for a byte vector field.
                field = inner;
            });
            if (!ok) return false;
            return FromFlatJson(root, j.dump(), bytes, error);
        }
    }
    // Also reached when the text did not parse above, so that the plain conversion reports why.
    return FromFlatJson(root, json, bytes, error);
}

bool TableCheck::FromFlatJson(const TableRoot& root, std::string_view json, std::vector<uint8_t>& bytes,
                              std::string& error) {
    // Repeated here because this function can receive text that did not come through FromJson, and
    // the parse below must not start on text that nests too deep.
    error = DepthFault(json);
    if (!error.empty()) return false;
    // The text parser reads a number its field cannot hold as the nearest
    // value it can: 1e400 or 1e39 as an infinite float. Such a number is
    // refused first, named with its field; "inf" and "nan" as strings still
    // spell the floats that are no numbers, as the dump writes them.
    {
        // The block releases this document before the library's parser builds its own copy of the
        // data.
        ojson doc;
        if (std::string why; !engine::ParseJson(json, doc, why)) {
            error = "not JSON: " + why;
            return false;
        }
        std::span<const uint8_t> bfbs = root.schema();
        const reflection::Schema* schema = reflection::GetSchema(bfbs.data());
        if (const reflection::Object* obj = FindObject(schema, root.qualified)) {
            error = NumberFault(*schema, *obj, doc, "");
            if (!error.empty()) return false;
        }
    }
    flatbuffers::IDLOptions opts;
    opts.force_defaults = true;  // a field the JSON names stays present
    flatbuffers::Parser parser(opts);
    if (!LoadParser(root, parser, error)) return false;
    // The parser takes a C string, and a view need not end in a zero.
    std::string text(json);
    if (!parser.Parse(text.c_str())) {
        error = parser.error_;
        return false;
    }
    // Written only once the parse has succeeded, but before the final check, so a caller must go
    // by the return value and not by whether bytes was filled.
    bytes.assign(parser.builder_.GetBufferPointer(), parser.builder_.GetBufferPointer() + parser.builder_.GetSize());
    error = Check(root, bytes);
    return error.empty();
}

}  // namespace tables
