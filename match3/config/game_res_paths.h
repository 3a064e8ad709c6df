#pragma once
// The asset paths of view templates: element tables by view id, target tables
// by goal id, each with variants picked by the active A/B issues (the issue
// nearest the end of the list that picks a variant wins). Parsed once; the
// bytes are dropped after parsing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Core {

class GameResPaths {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr const char* ElementTableName = "InLevelViewConfig/GameRes_Element";
    static constexpr const char* TargetTableName = "InLevelViewConfig/GameRes_Target";
    // The variants each kind of table has, as suffixes of its name ("_" + suffix).
    static const std::vector<std::string>& ElementVariants();
    static const std::vector<std::string>& TargetVariants();
    // The variant an issue id picks; empty when it picks none.
    static std::string_view ElementVariantOf(int32_t issue);
    static std::string_view TargetVariantOf(int32_t issue);

    // Reads the default and variant tables through the configuration bridge;
    // a missing or unverifiable table is logged and holds no paths.
    void LoadElement();
    void LoadTarget();
    // One table from bytes: variant "" is the default table. False when the
    // bytes do not verify (the table then holds no paths).
    bool SetElementTable(const std::string& variant, const std::optional<Bytes>& bytes);
    bool SetTargetTable(const std::string& variant, const std::optional<Bytes>& bytes);

    // The template path of a view id or goal id under the given issue list;
    // empty when no table knows the id.
    std::string ElementPath(int32_t viewId, const std::vector<int32_t>& issues) const;
    std::string TargetPath(int32_t goalId, const std::vector<int32_t>& issues) const;
    // The goal gets its own view object (default target table only).
    bool IsShowCollect(int32_t goalId) const;

private:
    using Table = std::unordered_map<int32_t, std::string>;
    static std::string Resolve(const std::unordered_map<std::string, Table>& tables, int32_t id,
                               const std::vector<int32_t>& issues, std::string_view (*variantOf)(int32_t));
    std::unordered_map<std::string, Table> elements;
    std::unordered_map<std::string, Table> targets;
    std::unordered_map<int32_t, bool> showCollect;
};

}  // namespace Core
