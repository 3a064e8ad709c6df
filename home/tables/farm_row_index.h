#pragma once
// One farm table opened once through the table loader and indexed from key
// to row in place: the first row of a key keeps it (a repeat is logged), a
// default row answers keys the file does not list. Rows are views into the
// kept table and never outlive it.

#include <cstdint>
#include <string>

#include "engine/log_console.h"
#include "tables/key_index.h"
#include "tables/table_accessor.h"
#include "tables/table_open.h"

namespace home {

enum class DefaultRowRule {
    None,          // keys not listed answer none
    FirstRow,      // the file's first row
    LastZeroKey,   // the last row whose key is 0
};

template <class Table, class Row, class Key>
class FarmRowIndex {
public:
    using KeyOf = Key (*)(const Row&);

    // Runs once, whatever its outcome. `duplicateName` opens the repeat text,
    // `noTableText` is logged whole when the table does not load.
    void Init(config::FlatbufferObjManager& manager, const char* tableName, const char* duplicateName,
              const char* noTableText, KeyOf keyOf, DefaultRowRule rule) {
        if (inited_) return;
        inited_ = true;
        table_ = tables::KeptTable<Table>::Open(manager, tableName);
        if (!table_) {
            engine::LogConsole::Write(engine::LogType::Error, noTableText);
            return;
        }
        const auto* rows = table_->table->Data();
        const uint32_t n = tables::Length(rows);
        index_.clear();
        index_.Reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            const Row* row = rows->Get(i);
            if (row == nullptr) continue;
            const Key key = keyOf(*row);
            if ((rule == DefaultRowRule::FirstRow && i == 0) || (rule == DefaultRowRule::LastZeroKey && key == 0))
                default_ = row;
            if (!index_.TryAdd(key, i))
                engine::LogConsole::Write(engine::LogType::Error, std::string(duplicateName) + " LoadTable \xEF\xBC\x9A" +
                                                                      tableName + " Add" + std::to_string(key) +
                                                                      " to Index" + std::to_string(i) + " Failed!!!!");
        }
    }

    bool inited() const { return inited_; }
    bool loaded() const { return static_cast<bool>(table_); }
    // The key's row, else the default row; none without a table.
    const Row* Get(Key key) const {
        if (!table_) return nullptr;
        const Row* row = Find(key);
        return row != nullptr ? row : default_;
    }
    // The key's row only.
    const Row* Find(Key key) const {
        if (!table_) return nullptr;
        const uint32_t* i = index_.Find(key);
        return i != nullptr ? table_->table->Data()->Get(*i) : nullptr;
    }
    const Row* DefaultRow() const { return default_; }
    const Table* Root() const { return table_ ? table_->table : nullptr; }
    void Dispose() { index_.clear(); }

private:
    bool inited_ = false;
    tables::KeptTable<Table> table_;
    tables::KeyIndex<Key, uint32_t> index_;
    const Row* default_ = nullptr;
};

}  // namespace home
