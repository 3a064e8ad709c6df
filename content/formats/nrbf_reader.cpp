/*
 * Reads a .NET binary serialization (NRBF) stream and extracts two known object graphs from it:
 * the file list of a binary bundle and a list of relation files. Parsing and extraction are
 * separate steps. Run walks the records once and stores each string, object and array under its
 * id, leaving references as bare ids; the extraction then starts at the root id and follows them.
 * No types are created from the stream: class names are matched against a short list, and values
 * stay in a generic variant. Input that breaks a format rule or a limit ends in NrbfError.
 */
#include "content/formats/nrbf_reader.h"

#include "content/formats/nrbf_records.h"

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

namespace AssetBundleMgr {

namespace {

using namespace nrbf;

// ClassValue holds a vector of Value while Value holds ClassValue through a shared_ptr, so one of
// them must be declared ahead.
struct Value;
// members and values run in parallel: values[i] belongs to members[i].
struct ClassValue {
    std::string name;
    std::vector<std::string> members;
    std::vector<Value> values;
};
struct NullValue {};
struct RefValue {
    int32_t id;
};
// A run of nulls inside an array.
struct NullRun {
    int32_t count;
};
// Objects and arrays sit behind shared pointers, so the value returned to the enclosing record and
// the one stored by id are the same object.
struct Value {
    std::variant<NullValue, int32_t, std::string, RefValue, std::shared_ptr<ClassValue>,
                 std::shared_ptr<std::vector<Value>>, NullRun>
        v;
};

// The layout of a class, kept under the id of the first object that spelled it out. Later objects
// of that class name this id instead of repeating the layout.
struct ClassMeta {
    std::string name;
    std::vector<std::string> members;
    std::vector<uint8_t> types;
};

// The list's full name goes on after its element type, so only its beginning is compared.
bool IsBundleInfoClass(std::string_view name) {
    return name == "BinaryBundleInfo" || name == "BinaryBundleFile" || name == "BinaryBundleFile[]" ||
           name.starts_with("System.Collections.Generic.List`1[[BinaryBundleFile");
}

bool IsRelationInfoClass(std::string_view name) {
    return name == "RelationInfo" || name == "RelationFile" || name == "RelationFile[]" ||
           name.starts_with("System.Collections.Generic.List`1[[RelationFile");
}

using ClassAllowList = bool (*)(std::string_view);

// "FileName" also as an auto-property's backing field "<FileName>k__BackingField".
std::string_view PlainMember(std::string_view m) {
    // The suffix has 16 characters and the opening bracket is one more, hence 17.
    // "<FileName>k__BackingField" has 25, so 8 are taken from index 1: "FileName". The size test
    // also demands at least one character of name.
    if (m.size() > 17 && m.front() == '<' && m.ends_with(">k__BackingField")) return m.substr(1, m.size() - 17);
    return m;
}

class Reader {
public:
    // Keeps a view of the bytes and a reference to the limits, so both must outlive the reader.
    Reader(std::span<const uint8_t> data, const NrbfLimits& limits, ClassAllowList allowed)
        : data_(data), limits_(limits), allowed_(allowed) {}

    // Reads every record up to the end; the root is then in objects_.
    void Run() {
        if (U8() != SerializedStreamHeader) throw NrbfError("no serialization header");
        rootId_ = I32();
        I32();  // header id
        if (I32() != 1 || I32() != 0) throw NrbfError("unknown format version");
        while (true) {
            uint8_t kind = U8();
            if (kind == MessageEnd) break;
            // Handled here as well as in ReadRecord, because there a library must be followed by
            // another record, while at the top level the next byte may also be the end mark.
            if (kind == BinaryLibrary) {
                I32();
                Text();
                Count();
                continue;
            }
            // The returned value can be dropped: whatever has an id was put into objects_ on the
            // way.
            ReadRecord(kind, 0);
        }
    }

private:
    uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    int32_t I32() {
        Need(4);
        int32_t v;
        // A copy instead of a cast, as pos_ need not be aligned. The format is little-endian and
        // the bytes are taken in host order, so this expects a little-endian host.
        std::memcpy(&v, data_.data() + pos_, 4);
        pos_ += 4;
        return v;
    }
    void Need(size_t n) {
        // The subtraction cannot wrap: pos_ moves forward only by amounts that were checked here
        // first, so it stays within the data.
        if (data_.size() - pos_ < n) throw NrbfError("header ends inside a record");
    }
    // The length comes first, 7 bits per byte with the low bits leading, and a set high bit means
    // another byte follows. The bytes AC 02 give 0x2C + (2 << 7) = 300. A fifth byte is shifted by
    // 28 and a sixth is refused.
    std::string Text() {
        uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) throw NrbfError("bad string length");
            uint8_t b = U8();
            len |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (len > static_cast<uint32_t>(limits_.maxStringBytes)) throw NrbfError("string too long");
        Need(len);
        std::string s(reinterpret_cast<const char*>(data_.data() + pos_), len);
        pos_ += len;
        return s;
    }
    void Count() {
        if (++records_ > limits_.maxRecords) throw NrbfError("too many records");
    }
    void Store(int32_t id, Value v) {
        // emplace leaves an existing entry alone and reports it, so a repeated id is an error and
        // never replaces an object.
        if (id <= 0 || !objects_.emplace(id, std::move(v)).second) throw NrbfError("bad or repeated object id");
    }

    // Reads one record; returns the value it stands for where it appears.
    Value ReadRecord(uint8_t kind, int depth) {
        // Nested records recurse, so this limit bounds the stack, while Count bounds the total
        // work over the whole stream.
        if (depth > limits_.maxDepth) throw NrbfError("records nested too deep");
        Count();
        switch (kind) {
            case BinaryLibrary:
                // Announces a library and stands before the record it serves.
                I32();
                Text();
                return ReadRecord(U8(), depth + 1);
            case ClassWithMembersAndTypes:
            case SystemClassWithMembersAndTypes: {
                int32_t id = I32();
                ClassMeta meta;
                meta.name = Text();
                // Checked before any member is read. The class names in the member type details
                // below are only skipped, since an object found there brings its own record and is
                // checked here by its own name.
                if (!allowed_(meta.name)) throw NrbfError("class not allowed here: " + meta.name);
                int32_t n = I32();
                if (n < 0 || n > limits_.maxMembers) throw NrbfError("bad member count");
                for (int32_t i = 0; i < n; ++i) meta.members.push_back(Text());
                for (int32_t i = 0; i < n; ++i) meta.types.push_back(U8());
                // The stream holds all names, then all type bytes, then the extra details of those
                // types that have any, so this needs a loop of its own. Skipping a detail would
                // shift everything read after it.
                for (uint8_t t : meta.types) {
                    if (t == Primitive) {
                        if (U8() != kPrimitiveInt32) throw NrbfError("member of a primitive type other than Int32");
                    } else if (t == SystemClass) {
                        Text();
                    } else if (t == Class) {
                        Text();
                        I32();
                    } else if (t != String && t != Object) {
                        throw NrbfError("member of an unsupported type");
                    }
                }
                if (kind == ClassWithMembersAndTypes) I32();  // library id
                // Registered before the values are read, so that an object nested in this one can
                // already refer to the same layout.
                metas_[id] = meta;
                return ReadClassValues(id, meta, depth);
            }
            case ClassWithId: {
                int32_t id = I32();
                auto it = metas_.find(I32());
                if (it == metas_.end()) throw NrbfError("class record names unknown metadata");
                // A copy, because reading the values can run into further class records that write
                // to metas_.
                ClassMeta meta = it->second;
                return ReadClassValues(id, meta, depth);
            }
            case BinaryObjectString: {
                int32_t id = I32();
                std::string s = Text();
                Store(id, {s});
                return {std::move(s)};
            }
            case MemberReference:
                return {RefValue{I32()}};
            case ObjectNull:
                return {NullValue{}};
            case ObjectNullMultiple256:
                return {NullRun{U8()}};
            case ObjectNullMultiple: {
                int32_t n = I32();
                if (n < 0 || n > limits_.maxArrayLength) throw NrbfError("bad null count");
                return {NullRun{n}};
            }
            case BinaryArray: {
                int32_t id = I32();
                uint8_t arrayKind = U8();
                // The rank is read only if the array kind is 0, and the length follows it
                // directly.
                if (arrayKind != 0 || I32() != 1) throw NrbfError("only single-dimension arrays");
                int32_t length = I32();
                uint8_t type = U8();
                if (type == Class) {
                    if (!allowed_(Text())) throw NrbfError("array of a class not allowed here");
                    I32();
                } else if (type == SystemClass) {
                    Text();
                } else if (type != Object && type != String) {
                    throw NrbfError("array of an unsupported type");
                }
                return ReadArray(id, length, depth);
            }
            case ArraySingleObject: {
                // The id is read in its own statement because the order in which function
                // arguments are evaluated is unspecified. Two reads in one call could swap id and
                // length.
                int32_t id = I32();
                return ReadArray(id, I32(), depth);
            }
            default:
                throw NrbfError("record kind " + std::to_string(kind) + " is not used by the header");
        }
    }

    Value ReadClassValues(int32_t id, const ClassMeta& meta, int depth) {
        auto obj = std::make_shared<ClassValue>();
        obj->name = meta.name;
        obj->members = meta.members;
        obj->values.reserve(meta.types.size());
        for (uint8_t t : meta.types) {
            // An Int32 stands bare in the stream, without a kind byte; other members are full
            // records. With the types String, Int32, Int32 this reads one record and then twice 4
            // bytes.
            Value v = t == Primitive ? Value{I32()} : ReadRecord(U8(), depth + 1);
            if (std::holds_alternative<NullRun>(v.v)) throw NrbfError("null run as a member");
            obj->values.emplace_back(std::move(v));
        }
        // Stored only once complete. A child that points back to this object still works, as it
        // holds just the id until the extraction.
        Store(id, {obj});
        return {obj};
    }

    Value ReadArray(int32_t id, int32_t length, int depth) {
        if (length < 0 || length > limits_.maxArrayLength) throw NrbfError("bad array length");
        auto items = std::make_shared<std::vector<Value>>();
        // The length is only a claim at this point, so at most 4096 places are reserved and the
        // vector grows with the records really read.
        items->reserve(static_cast<size_t>(std::min<int32_t>(length, 4096)));
        while (static_cast<int32_t>(items->size()) < length) {
            Value v = ReadRecord(U8(), depth + 1);
            if (auto* run = std::get_if<NullRun>(&v.v)) {
                // With length 10 and 3 items read, a run of 7 fills the array and a run of 8 is
                // refused. Comparing with the remainder avoids adding two numbers from the stream.
                if (run->count > length - static_cast<int32_t>(items->size())) throw NrbfError("nulls past the array");
                items->insert(items->end(), static_cast<size_t>(run->count), Value{NullValue{}});
            } else {
                items->push_back(std::move(v));
            }
        }
        Store(id, {items});
        return {items};
    }

    // Used after Run, when forward references have their targets too. The result points into
    // objects_ or is v itself, so it is valid only as long as they are.
    const Value& Resolve(const Value& v, int hops = 0) {
        if (auto* r = std::get_if<RefValue>(&v.v)) {
            auto it = objects_.find(r->id);
            if (it == objects_.end() || hops > 4) throw NrbfError("reference to an unknown object");
            return Resolve(it->second, hops + 1);
        }
        return v;
    }
    std::shared_ptr<ClassValue> AsClass(const Value& v, std::string_view prefix) {
        auto* c = std::get_if<std::shared_ptr<ClassValue>>(&Resolve(v).v);
        // A prefix is enough here because the name of a generic list continues with its element
        // type.
        if (!c || !(*c)->name.starts_with(prefix)) throw NrbfError("expected a " + std::string(prefix));
        return *c;
    }
    static const Value& Member(const ClassValue& c, std::string_view name) {
        for (size_t i = 0; i < c.members.size(); ++i)
            if (PlainMember(c.members[i]) == name) return c.values[i];
        throw NrbfError(c.name + " has no member " + std::string(name));
    }
    static int32_t Int(const Value& v) {
        if (auto* i = std::get_if<int32_t>(&v.v)) return *i;
        throw NrbfError("expected an Int32");
    }

public:
    std::vector<NrbfBundleFile> BundleFiles();
    NrbfRelationInfo Relations();

private:
    std::shared_ptr<ClassValue> Root(std::string_view prefix) {
        auto root = objects_.find(rootId_);
        if (root == objects_.end()) throw NrbfError("no root object");
        return AsClass(root->second, prefix);
    }
    // The live items of a generic list (its _size of its _items).
    std::vector<const Value*> ListItems(const Value& listValue) {
        auto list = AsClass(listValue, "System.Collections.Generic.List`1");
        int32_t size = Int(Member(*list, "_size"));
        auto* items = std::get_if<std::shared_ptr<std::vector<Value>>>(&Resolve(Member(*list, "_items")).v);
        if (!items) throw NrbfError("list without its items");
        // The array behind a list may be longer than the list: with 4 places and a _size of 3 the
        // last place is ignored. A _size above the array's length is an error.
        if (size < 0 || size > static_cast<int32_t>((*items)->size())) throw NrbfError("list count past its items");
        std::vector<const Value*> out;
        // The pointers lead into arrays owned by objects_, so they must not be used after the
        // reader is gone.
        for (int32_t i = 0; i < size; ++i) out.push_back(&(**items)[static_cast<size_t>(i)]);
        return out;
    }
    // A text member; null stands for the empty text when allowed.
    std::string Text(const ClassValue& c, std::string_view name, bool nullIsEmpty) {
        // A string may appear as a reference to an earlier one, so it is resolved before its kind
        // is tested.
        const Value& v = Resolve(Member(c, name));
        if (auto* s = std::get_if<std::string>(&v.v)) return *s;
        if (nullIsEmpty && std::holds_alternative<NullValue>(v.v)) return {};
        throw NrbfError(c.name + "." + std::string(name) + " is not a text");
    }

    std::vector<NrbfBundleFile> BundleFilesImpl() {
        auto info = Root("BinaryBundleInfo");
        std::vector<NrbfBundleFile> files;
        for (const Value* item : ListItems(Member(*info, "SerializedBundleFiles"))) {
            auto file = AsClass(*item, "BinaryBundleFile");
            const Value& name = Resolve(Member(*file, "FileName"));
            auto* s = std::get_if<std::string>(&name.v);
            // Unlike the relation texts, a null name is not accepted as empty.
            if (!s) throw NrbfError("file without a name");
            files.push_back({*s, Int(Member(*file, "Offset")), Int(Member(*file, "Size"))});
        }
        return files;
    }

    NrbfRelationInfo RelationsImpl() {
        auto info = Root("RelationInfo");
        NrbfRelationInfo out;
        for (const Value* item : ListItems(Member(*info, "RelationFiles"))) {
            auto file = AsClass(*item, "RelationFile");
            out.RelationFiles.push_back({Text(*file, "keyedAssetName", true), Text(*file, "relationFile", true),
                                         Text(*file, "relationPath", true)});
        }
        return out;
    }

    std::span<const uint8_t> data_;
    const NrbfLimits& limits_;
    ClassAllowList allowed_;
    size_t pos_ = 0;
    int records_ = 0;
    int32_t rootId_ = 0;
    std::map<int32_t, Value> objects_;
    std::map<int32_t, ClassMeta> metas_;
};

std::vector<NrbfBundleFile> Reader::BundleFiles() { return BundleFilesImpl(); }
NrbfRelationInfo Reader::Relations() { return RelationsImpl(); }

}  // namespace

std::vector<NrbfBundleFile> ReadBinaryBundleInfo(std::span<const uint8_t> header, const NrbfLimits& limits) {
    Reader reader(header, limits, IsBundleInfoClass);
    // Must come before the extraction, which would otherwise find no root object. The result holds
    // copies and does not depend on the header bytes.
    reader.Run();
    return reader.BundleFiles();
}

NrbfRelationInfo ReadRelationInfo(std::span<const uint8_t> bytes, const NrbfLimits& limits) {
    Reader reader(bytes, limits, IsRelationInfoClass);
    reader.Run();
    return reader.Relations();
}

}  // namespace AssetBundleMgr
