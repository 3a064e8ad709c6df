#pragma once
// Test support: a table manager whose asset loader serves the files of a
// scratch folder, each stored under the asset key of its table name, and a
// loader that serves bytes from memory.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/atomic_file_writer.h"
#include "engine/log_console.h"
#include "engine/testing/process_scratch_folder.h"
#include "engine/testing/scratch_dir.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"

namespace tables::testing {

// Serves the same bytes under every asset key (fuzz targets and benchmarks);
// the bytes are borrowed and must outlive the loader.
class MemoryTableLoader final : public config::ITableAssetLoader {
public:
    explicit MemoryTableLoader(const std::vector<uint8_t>* bytes) : bytes_(bytes) {}
    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string&) override { return *bytes_; }
    bool IsDownloaded(const std::string&) override { return true; }

private:
    const std::vector<uint8_t>* bytes_;
};

// Serves bytes by asset key or path, as stored with Put.
class KeyedTableLoader final : public config::ITableAssetLoader {
public:
    void Put(const std::string& key, std::vector<uint8_t> bytes) { files_[key] = std::move(bytes); }
    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string& key) override {
        auto it = files_.find(key);
        if (it == files_.end()) return std::nullopt;
        return it->second;
    }
    bool IsDownloaded(const std::string& key) override { return files_.count(key) != 0; }

private:
    std::map<std::string, std::vector<uint8_t>> files_;
};

class TableFolder {
public:
    TableFolder() {
        manager.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(root_));
        manager.SetApplicationDataPath(root_ + "/app");
    }
    TableFolder(const TableFolder&) = delete;
    TableFolder& operator=(const TableFolder&) = delete;

    // Stores bytes as the asset of a table name.
    void Put(const std::string& tableName, const std::vector<uint8_t>& bytes) {
        Write(root_ + "/" + config::FlatbufferObjManager::transKey(tableName), bytes);
    }
    // Stores bytes where the editor's local-file route reads the table.
    void PutLocal(const std::string& tableName, const std::vector<uint8_t>& bytes) {
        std::string path = root_ + "/app/ConfigAssetsData/Data/" + tableName;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        Write(path, bytes);
    }
    const std::string& root() const { return root_; }

    config::FlatbufferObjManager manager;

private:
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::string error;
        if (!engine::AtomicFileWriter::WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error))
            throw std::runtime_error(error);
    }
    engine::testing::ScratchFolder scratch_{"tessily-tables-"};
    const std::string root_ = scratch_.path();
};

// A table of a registered root built from its rows' JSON ("{...}, {...}");
// empty when the rows do not check (fuzz seeds and benchmarks).
inline std::vector<uint8_t> TableBytesFromRows(const char* root, const std::string& rows) {
    std::vector<uint8_t> bytes;
    std::string error;
    TableCheck::FromJson(*TableRegistry::Find(root), "{\"Data\": [" + rows + "]}", bytes, error);
    return bytes;
}

// The one table folder of a fuzz target, made at its first call. The object
// is never destroyed; its files go at exit, or each run would leave a folder
// behind.
inline TableFolder& FuzzTableFolder() {
    static TableFolder* folder = new TableFolder();
    static const engine::testing::FolderOwner files(folder->root());
    return *folder;
}

// The same, with the log's echo off before it is made (a fuzz run logs
// every refused file).
inline TableFolder& QuietFuzzTableFolder() {
    static TableFolder& folder = []() -> TableFolder& {
        engine::LogConsole::SetEcho(false);
        return FuzzTableFolder();
    }();
    return folder;
}

}  // namespace tables::testing
