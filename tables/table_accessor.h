#pragma once
// How native readers read a configuration table in place: an absent string or
// vector stays distinguishable from an empty one, an absent vector has length
// 0 and every element read is checked against the count (a missing element
// reads 0). Byte copies go through the holder's buffer, so a copy armed with
// BlobTableBase::ActiveByteBuilder lands in the shared text builder.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/blob_table.h"

namespace tables {

// The text of a string field; nothing when the field is absent.
inline std::optional<std::string> Text(const flatbuffers::String* s) {
    if (s == nullptr) return std::nullopt;
    return s->str();
}

// The bytes of a string field without a copy; empty when absent.
inline std::string_view View(const flatbuffers::String* s) {
    return s == nullptr ? std::string_view() : std::string_view(s->data(), s->size());
}

template <class V>
uint32_t Length(const V* v) {
    return v == nullptr ? 0u : v->size();
}

// Element j, or T{} when the vector is absent or shorter. The verifier checks
// a vector's length field only, so 8-byte elements may sit 4 bytes off their
// alignment: those are copied as bytes, never loaded in place.
template <class T>
T At(const flatbuffers::Vector<T>* v, uint32_t j) {
    if (v == nullptr || j >= v->size()) return T{};
    if constexpr (std::is_arithmetic_v<T> && (sizeof(T) > sizeof(flatbuffers::uoffset_t))) {
        static_assert(FLATBUFFERS_LITTLEENDIAN, "stored scalars are little-endian");
        T out;
        std::memcpy(&out, v->Data() + static_cast<size_t>(j) * sizeof(T), sizeof(T));
        return out;
    } else {
        return v->Get(j);
    }
}

// Every element of a scalar vector, copied out the way At reads one; empty
// when absent. For loops over 8-byte ids, which may sit unaligned.
template <class T>
std::vector<T> Values(const flatbuffers::Vector<T>* v) {
    std::vector<T> out;
    if (v == nullptr) return out;
    out.resize(v->size());
    if constexpr (std::is_arithmetic_v<T> && (sizeof(T) > sizeof(flatbuffers::uoffset_t))) {
        if (!out.empty()) std::memcpy(out.data(), v->Data(), out.size() * sizeof(T));
    } else {
        for (uint32_t j = 0; j < v->size(); ++j) out[j] = v->Get(j);
    }
    return out;
}

// Row j of a vector of tables; null when absent or past the end.
template <class T>
const T* Row(const flatbuffers::Vector<flatbuffers::Offset<T>>* v, uint32_t j) {
    if (v == nullptr || j >= v->size()) return nullptr;
    return v->Get(j);
}

// GetFArray of a string field over the holder that owns it: a new array of
// its UTF-8 bytes, nothing when absent. With the one-shot byte-builder mode
// armed, bytes that fit the builder go there and nothing is returned.
std::optional<std::vector<uint8_t>> GetArray(config::BlobTableBase& holder, const flatbuffers::String* s);

// GetFArray of a scalar vector; only a byte vector can land in the builder.
template <class T>
std::optional<std::vector<T>> GetArray(config::BlobTableBase& holder, const flatbuffers::Vector<T>* v) {
    static_assert(std::is_arithmetic_v<T>, "scalar vectors only");
    if (v == nullptr || holder.buffer() == nullptr) return std::nullopt;
    const uint8_t* base = holder.buffer()->Data();
    auto pos = static_cast<int32_t>(reinterpret_cast<const uint8_t*>(v->data()) - base);
    return holder.buffer()->ToArray<T>(pos, static_cast<int32_t>(v->size()));
}

// The configuration tool chain's folders (only the character tools use them).
struct ConfigDefine {
    static constexpr const char* OriginAssetsPath = "ConfigData";
    static constexpr const char* AssetsPath = "Assets/ConfigAssetsData";
    static constexpr const char* Sheets = ".Sheets";
    static constexpr const char* Schema = ".Schema";
    static constexpr const char* Jsons = "Jsons";
    static constexpr const char* JsonsCN = "Jsons_CN";
    static constexpr const char* Data = "Data";
    static constexpr const char* DataCN = "Data_CN";
    static constexpr const char* Scripts = "Scripts";

    // Set on first use from the process's current folder and the
    // application's data folder.
    static const ConfigDefine& Get();
    std::string OriginConfigFullPath;
    std::string AssetsFullPath;
    std::string AssetsSheetsFullPath;
    std::string AssetsSchemaFullPath;
    std::string AssetsJsonsFullPath;
    std::string AssetsJsonsCNFullPath;
    std::string AssetsDataFullPath;
    std::string AssetsDataCNFullPath;
    std::string AssetsScriptsFullPath;
};

// Whether a table string may name an asset: not empty, no rooted path, no
// "..", no backslash or NUL, and short enough for the shared text builder.
// A refusal is logged with the table, the row key and the column.
bool CheckAssetName(std::string_view name, std::string_view table, std::string_view rowKey, std::string_view column);
// The same test without a log line; the reason, or nothing when acceptable.
std::optional<std::string> AssetNameFault(std::string_view name);

// One log line for a table that could not be used, or a row a reader skipped.
void LogTableWarning(std::string_view message);

}  // namespace tables
