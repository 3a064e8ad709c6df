/*
 * Keeps one shared PlayerArchiveTable per open key and tells subscribers when a key is opened,
 * changed or closed. The static methods work on a single registry created on demand: TryOpen loads
 * and registers a table, ApplyChange saves it, and Close disposes it, which saves again, and
 * unregisters it. OnOpen and OnClose are raised after the registry has been updated, so a handler
 * sees the new state. Nothing here locks, so calls must not overlap between threads.
 */
#include "data/storage/player_archive.h"

#include <filesystem>

#include "data/storage/archive_manager.h"

namespace storage {

ArchiveKeyEvent PlayerArchive::OnOpen;
ArchiveKeyEvent PlayerArchive::OnChange;
ArchiveKeyEvent PlayerArchive::OnClose;

namespace {
const char* TrueFalse(bool v) { return v ? "True" : "False"; }
}  // namespace

int ArchiveKeyEvent::Add(Handler h) {
    // Ids only grow and the map is ordered by id, which gives handlers their subscription order
    // and keeps an old id from removing a newer handler.
    int id = next_++;
    handlers_.emplace(id, std::move(h));
    return id;
}

void ArchiveKeyEvent::Remove(int handle) { handlers_.erase(handle); }

void ArchiveKeyEvent::Raise(const std::string& key) const {
    auto copy = handlers_;  // a handler may unsubscribe while called
    for (auto& [id, h] : copy)
        if (h) h(key);
}

std::unique_ptr<PlayerArchive::Registry>& PlayerArchive::Reg() {
    // Null until the first TryOpen with a key and again after Dispose, so users other than
    // EnsureReg test it first.
    static std::unique_ptr<Registry> reg;
    return reg;
}

PlayerArchive::Registry& PlayerArchive::EnsureReg() {
    auto& r = Reg();
    if (!r) r = std::make_unique<Registry>();
    return *r;
}

void PlayerArchive::LogFunc(const std::function<std::string()>& text) {
    if (!text) return;
    ArchiveManager::LogFunc([&text] { return "PlayerArchive " + text(); });
}

bool PlayerArchive::HasArchive(const std::string& key) {
    auto& r = Reg();
    return r && r->table.count(key) > 0;
}

bool PlayerArchive::Exists(const std::string& key) {
    if (HasArchive(key)) return true;
    std::error_code ec;
    return !key.empty() && std::filesystem::exists(key, ec);
}

PlayerArchive::TablePtr PlayerArchive::Open(const std::string& key, int32_t label, bool isTransaction) {
    LogFunc([&] {
        return "Open key: " + key + ", label: " + std::to_string(label) + ", isTransaction: " + TrueFalse(isTransaction);
    });
    TablePtr table;
    TryOpen(key, label, isTransaction, table);
    return table;
}

bool PlayerArchive::TryOpen(const std::string& key, int32_t label, bool isTransaction, TablePtr& table) {
    LogFunc([&] {
        return "TryOpen key: " + key + ", label: " + std::to_string(label) + ", isTransaction: " + TrueFalse(isTransaction);
    });
    if (key.empty()) {
        table = std::make_shared<PlayerArchiveTable>(isTransaction);
        return false;
    }
    Registry& r = EnsureReg();
    auto it = r.table.find(key);
    // An open table is returned as it is: the label and isTransaction of this call have no effect
    // on it.
    if (it != r.table.end() && !it->second->IsDisposed()) {
        LogFunc([&] { return "TryOpen key: " + key + " already exist"; });
        table = it->second;
        return true;
    }
    LogFunc([&] { return "TryOpen key: " + key + " new"; });
    table = std::make_shared<PlayerArchiveTable>(isTransaction);
    bool ok = table->Initialize(key);
    // Registered even when nothing could be loaded, so later openers share this table; the result
    // still tells the caller that it started empty.
    r.table[key] = table;
    if (label != ArchiveLabel::None) r.labels[label].push_back(key);
    OnOpen.Raise(key);
    return ok;
}

void PlayerArchive::ApplyChange(const PlayerArchiveTable* table) {
    if (table) ApplyChange(table->GetPath());
}

void PlayerArchive::ApplyChange(const std::string& key) {
    auto& r = Reg();
    if (key.empty() || !r) return;
    auto it = r->table.find(key);
    if (it == r->table.end() || it->second->IsDisposed() || it->second->IsTransaction()) return;
    it->second->SaveArchive();
    OnChange.Raise(key);
}

void PlayerArchive::Close(const PlayerArchiveTable* table) {
    if (table) Close(table->GetPath());
}

void PlayerArchive::Close(const std::string& key) {
    auto& r = Reg();
    if (key.empty() || !r) return;
    auto it = r->table.find(key);
    if (it == r->table.end() || it->second->IsDisposed()) return;
    // This reference keeps the table alive past the erase. The overload taking a table passes its
    // own path by reference, so key would otherwise dangle when OnClose is raised.
    TablePtr table = it->second;
    if (!table->IsTransaction()) OnChange.Raise(key);
    table->Dispose();
    r->table.erase(key);
    OnClose.Raise(key);
}

void PlayerArchive::CloseByLabel(int32_t label) {
    auto& r = Reg();
    if (!r) return;
    auto it = r->labels.find(label);
    if (it == r->labels.end()) return;
    // Works on a copy because a handler called by Close may open archives and so change the
    // label's list. Keys closed earlier are skipped by Close.
    std::vector<std::string> keys = it->second;
    for (const auto& k : keys) Close(k);
    if (Reg()) Reg()->labels.erase(label);
}

void PlayerArchive::Dispose() {
    auto& r = Reg();
    if (!r) return;
    // Each table saves itself as it is disposed, but no OnChange or OnClose is raised here.
    for (auto& [k, t] : r->table) t->Dispose();
    r.reset();
}

std::vector<std::string> PlayerArchive::KeysOf(int32_t label) {
    auto& r = Reg();
    if (!r) return {};
    auto it = r->labels.find(label);
    return it == r->labels.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace storage
