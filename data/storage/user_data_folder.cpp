/*
 * Keeps one process-wide folder string behind a mutex; Get hands out a copy, so a later Set never
 * changes a string a caller already holds.
 */
#include "data/storage/user_data_folder.h"

#include <mutex>

namespace storage {
namespace {
std::mutex& M() {
    static std::mutex m;
    return m;
}
std::string& Folder() {
    static std::string f;
    return f;
}
}  // namespace

std::string UserDataFolder::Get() {
    std::lock_guard<std::mutex> lock(M());
    return Folder();
}

void UserDataFolder::Set(std::string folder) {
    std::lock_guard<std::mutex> lock(M());
    Folder() = std::move(folder);
}

}  // namespace storage
