/*
 * Chooses the folder that per-player files live under, stores a few yes-or-no flags in the
 * preferences, and wipes the player's local data. The chosen path is kept here under a mutex and
 * also handed to the storage layer's UserDataFolder. A path asked for before an account was chosen
 * selects the default one. The wipe relies on its order: open archives are closed first and the
 * account folder is removed last.
 */
#include "services/files/account_manager.h"

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "data/storage/archive_data_manager.h"
#include "data/storage/player_archive.h"
#include "data/storage/user_data_folder.h"
#include "match3/states/recovery_level_utils.h"
#include "runtime/core/singleton.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/sys_config.h"
#include "services/files/file_manager.h"

namespace fs = std::filesystem;

namespace {
// The mutex, path and flag are built on first use, so they also work when called during the
// start-up of other static objects.
std::mutex& M() {
    static std::mutex m;
    return m;
}
std::string& Path() {
    static std::string p;
    return p;
}
bool& Chosen() {
    static bool c = false;
    return c;
}
// Path and flag change together under the lock, so a reader that sees the flag set also sees the
// path. The storage layer is told after the lock is released.
void SetPath(std::string path) {
    {
        std::lock_guard<std::mutex> g(M());
        Path() = path;
        Chosen() = true;
    }
    storage::UserDataFolder::Set(std::move(path));
}
}  // namespace

void AccountManager::InitAccount(const std::string& account) {
    const fs::path name(account);
    // Checked before anything changes, so a refused name leaves the current account in place. A
    // rooted name would replace the data folder when joined, and ".." could climb out of it. The
    // test is for the two dots anywhere, so "a..b" is refused too.
    if (account.empty() || name.has_root_path() || account.find('/') != std::string::npos ||
        account.find('\\') != std::string::npos || account == "." || account.find("..") != std::string::npos)
        throw std::invalid_argument("account: not a plain folder name: '" + account + "'");
    SetPath((fs::path(FileManager::dataDir()) / name).string());
}

std::string AccountManager::UserDataPath() {
    {
        std::lock_guard<std::mutex> g(M());
        // The lock ends with this block, because InitAccount takes the same non-recursive mutex
        // through SetPath.
        if (Chosen()) return Path();
    }
    InitAccount("default_account");
    std::lock_guard<std::mutex> g(M());
    return Path();
}

void AccountManager::ResetForTests() {
    {
        std::lock_guard<std::mutex> g(M());
        Chosen() = false;
    }
    // Joins the name with the data folder again, so call it after that folder has changed.
    InitAccount("default_account");
}

void AccountManager::DeleteUserData() {
    std::string failures;
    // Runs one part of the wipe and turns an exception into text, so that a failure does not stop
    // the later parts. Two failures read "preferences: x; save database: y".
    auto step = [&](const char* what, auto&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            failures += std::string(failures.empty() ? "" : "; ") + what + ": " + e.what();
        }
    };
    // The open archives first: each saves as it goes, which after the wipe
    // would write the player's tables back into the emptied folder.
    step("player archives", [] { storage::PlayerArchive::Dispose(); });
    step("preferences", [] { Core::Prefs::DeleteAll(); });
    step("level records", [] { Core::RecoveryLevelUtils::Delete(Core::SysConfig::AppDir()); });
    step("save database", [] {
        Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>()->DeleteAllArchiveData(true);
    });
    step("account folder", [] {
        const std::string folder = UserDataPath();
        // A missing folder is no failure: the account may not have written a file yet.
        if (fs::exists(folder)) fs::remove_all(folder);
    });
    // Thrown only after the steps have run, so an exception here means a partial wipe, not one
    // that stopped at the first error.
    if (!failures.empty()) throw std::runtime_error("DeleteUserData: " + failures);
}

bool AccountManager::IsCGPlayed() { return Core::Prefs::GetInt("CGPlayed", 0) == 1; }
void AccountManager::SetCGPlayed() { Core::Prefs::SetInt("CGPlayed", 1); }
// Stored the other way round from its neighbours: a missing entry reads as 0 and means a first
// start. Clearing the preferences therefore makes the next start a first one again.
bool AccountManager::IsFirstStart() { return Core::Prefs::GetInt("FirstStart", 0) == 0; }
void AccountManager::SetFistStart() { Core::Prefs::SetInt("FirstStart", 1); }
bool AccountManager::IsRealNameRegistered() { return Core::Prefs::GetInt("RealNameRegistered", 0) == 1; }
void AccountManager::SetRealNameRegistered() { Core::Prefs::SetInt("RealNameRegistered", 1); }
