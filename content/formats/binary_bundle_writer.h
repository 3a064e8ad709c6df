/*
 * Builds a whole container in memory from a list of named entries. Add, AddWrong and the knobs
 * collect state and return the writer for chaining; Header turns that state into records, and
 * Bytes puts the prefix before it and the entry bytes after it. Both are const and work from
 * scratch, so a writer can be asked repeatedly and changed in between.
 */
#pragma once
// Writes binary bundle containers as the packer does (the prefix, the
// header serialized as MS-NRBF, the body): the build tools' output, with
// knobs the tests use to write them wrong on purpose.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace AssetBundleMgr {

class BinaryBundleWriter {
public:
    struct File {
        std::string name;
        std::string bytes;
        std::optional<int32_t> offset;  // a wrong offset or size on purpose
        std::optional<int32_t> size;
    };

    BinaryBundleWriter& Add(std::string name, std::string bytes) {
        files_.push_back({std::move(name), std::move(bytes), {}, {}});
        return *this;
    }
    // Only the header lies here: the bytes still go into the body whole, and the entries after it
    // keep their true offsets.
    BinaryBundleWriter& AddWrong(std::string name, std::string bytes, int32_t offset, int32_t size) {
        files_.push_back({std::move(name), std::move(bytes), offset, size});
        return *this;
    }
    // The prefix's file count (the packer's own count by default).
    BinaryBundleWriter& FileCount(int32_t n) {
        fileCount_ = n;
        return *this;
    }
    // Slots of the list's item array past its count (null in the header).
    BinaryBundleWriter& SpareSlots(int32_t n) {
        spare_ = n;
        return *this;
    }
    // Members as auto-property backing fields ("<FileName>k__BackingField").
    BinaryBundleWriter& BackingFields() {
        backing_ = true;
        return *this;
    }

    // Records are written in a fixed order and refer to each other by object id: root 1 points to
    // list 3, the list to array 4, and the array to the file objects from 100 on. Id 2 is the
    // library that the classes name.
    std::vector<uint8_t> Header() const {
        std::vector<uint8_t> h;
        const std::string list =
            "System.Collections.Generic.List`1[[BinaryBundleFile, Assembly-CSharp, Version=0.0.0.0, "
            "Culture=neutral, PublicKeyToken=null]]";
        U8(h, 0), I32(h, 1), I32(h, -1), I32(h, 1), I32(h, 0);
        U8(h, 12), I32(h, 2), Str(h, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
        U8(h, 5), I32(h, 1), Str(h, "BinaryBundleInfo"), I32(h, 1), Str(h, Member("SerializedBundleFiles"));
        U8(h, 3), Str(h, list), I32(h, 2);
        U8(h, 9), I32(h, 3);
        U8(h, 4), I32(h, 3), Str(h, list), I32(h, 3), Str(h, "_items"), Str(h, "_size"), Str(h, "_version");
        U8(h, 4), U8(h, 0), U8(h, 0), Str(h, "BinaryBundleFile[]"), I32(h, 2), U8(h, 8), U8(h, 8);
        U8(h, 9), I32(h, 4), I32(h, static_cast<int32_t>(files_.size())), I32(h, 7);
        const int32_t capacity = static_cast<int32_t>(files_.size()) + spare_;
        U8(h, 7), I32(h, 4), U8(h, 0), I32(h, 1), I32(h, capacity), U8(h, 4), Str(h, "BinaryBundleFile"), I32(h, 2);
        int32_t id = 100;
        // Ids go up in twos because each file needs one for its object and the next for its name
        // string: 100 and 101, then 102 and 103.
        for (size_t i = 0; i < files_.size(); ++i) U8(h, 9), I32(h, id + 2 * static_cast<int32_t>(i));
        if (spare_ == 1) U8(h, 10);
        // A run of nulls is one record whose count is a single byte, so SpareSlots can be at most
        // 255.
        if (spare_ > 1) U8(h, 13), U8(h, static_cast<uint8_t>(spare_));
        int32_t offset = 0;
        for (size_t i = 0; i < files_.size(); ++i) {
            const File& f = files_[i];
            int32_t objectId = id + 2 * static_cast<int32_t>(i);
            // The first file object carries the class's member names and types; later ones name
            // object 100 as their pattern and hold values only.
            if (i == 0) {
                U8(h, 5), I32(h, objectId), Str(h, "BinaryBundleFile"), I32(h, 3);
                Str(h, Member("FileName")), Str(h, Member("Offset")), Str(h, Member("Size"));
                U8(h, 1), U8(h, 0), U8(h, 0), U8(h, 8), U8(h, 8), I32(h, 2);
            } else {
                U8(h, 1), I32(h, objectId), I32(h, id);
            }
            U8(h, 6), I32(h, objectId + 1), Str(h, f.name);
            I32(h, f.offset.value_or(offset));
            I32(h, f.size.value_or(static_cast<int32_t>(f.bytes.size())));
            // The running offset follows the real byte counts, not the overrides. With alpha and
            // beta the second entry gets offset 5.
            offset += static_cast<int32_t>(f.bytes.size());
        }
        U8(h, 11);
        return h;
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> header = Header();
        std::vector<uint8_t> out;
        I32(out, static_cast<int32_t>(header.size()));
        I32(out, fileCount_.value_or(static_cast<int32_t>(files_.size())));
        out.insert(out.end(), header.begin(), header.end());
        for (const File& f : files_) out.insert(out.end(), f.bytes.begin(), f.bytes.end());
        return out;
    }
    void WriteFile(const std::string& path) const {
        std::vector<uint8_t> b = Bytes();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

private:
    std::string Member(const std::string& name) const { return backing_ ? "<" + name + ">k__BackingField" : name; }
    static void U8(std::vector<uint8_t>& o, uint8_t v) { o.push_back(v); }
    static void I32(std::vector<uint8_t>& o, int32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        o.insert(o.end(), b, b + 4);
    }
    // The length goes first in groups of seven bits, low group first, with the high bit set while
    // more follow: 200 becomes C8 01. The loop runs at least once, so an empty string still writes
    // its zero length.
    static void Str(std::vector<uint8_t>& o, const std::string& s) {
        size_t n = s.size();
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            o.push_back(n ? b | 0x80 : b);
        } while (n);
        o.insert(o.end(), s.begin(), s.end());
    }

    std::vector<File> files_;
    std::optional<int32_t> fileCount_;
    int32_t spare_ = 2;
    bool backing_ = false;
};

}  // namespace AssetBundleMgr
