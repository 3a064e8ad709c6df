#pragma once
// The registry of open player archives: one table per key (its file path),
// shared by every opener, grouped under labels so a group closes at once,
// saved on request and on close; the scripts subscribe to its events.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/storage/player_archive_table.h"

namespace storage {

namespace ArchiveLabel {
inline constexpr int32_t None = 0;
inline constexpr int32_t All = 1;
inline constexpr int32_t Global = 2;
inline constexpr int32_t Scene = 3;
}  // namespace ArchiveLabel

// An event with the key as argument; handlers run in subscription order.
class ArchiveKeyEvent {
public:
    using Handler = std::function<void(const std::string& key)>;
    int Add(Handler h);
    void Remove(int handle);
    void Clear() { handlers_.clear(); }
    void Raise(const std::string& key) const;

private:
    std::map<int, Handler> handlers_;
    int next_ = 1;
};

class PlayerArchive {
public:
    using TablePtr = std::shared_ptr<PlayerArchiveTable>;

    static void LogFunc(const std::function<std::string()>& text);

    static bool HasArchive(const std::string& key);
    static bool Exists(const std::string& key);
    // Never null: a fresh unregistered table for an empty key.
    static TablePtr Open(const std::string& key, int32_t label, bool isTransaction);
    // True when content was loaded or the table was already open.
    static bool TryOpen(const std::string& key, int32_t label, bool isTransaction, TablePtr& table);
    static void ApplyChange(const PlayerArchiveTable* table);
    static void ApplyChange(const std::string& key);
    static void Close(const PlayerArchiveTable* table);
    static void Close(const std::string& key);
    static void CloseByLabel(int32_t label);
    static void Dispose();

    // The keys recorded under a label, in open order (for the scripts and tests).
    static std::vector<std::string> KeysOf(int32_t label);

    static ArchiveKeyEvent OnOpen;
    static ArchiveKeyEvent OnChange;
    static ArchiveKeyEvent OnClose;

private:
    struct Registry {
        std::map<std::string, TablePtr> table;
        std::map<int32_t, std::vector<std::string>> labels;
    };
    static std::unique_ptr<Registry>& Reg();
    static Registry& EnsureReg();
};

}  // namespace storage
