#pragma once
// The account folder under which every per-player file lives, the account's
// first-run flags in the stored preferences, and the wipe of every local
// trace of the player. Main thread.

#include <string>

class AccountManager {
public:
    // The data folder joined with the account name. A name that is empty,
    // rooted, or holds a separator or ".." is refused (std::invalid_argument).
    static void InitAccount(const std::string& account);
    static std::string UserDataPath();

    // Preferences, the level replay records, the save database with its
    // files and the account folder; every step runs, and the failures are
    // reported together afterwards (std::runtime_error naming each).
    static void DeleteUserData();

    static bool IsCGPlayed();
    static void SetCGPlayed();
    static bool IsFirstStart();
    static void SetFistStart();
    static bool IsRealNameRegistered();
    static void SetRealNameRegistered();
    static bool IsLogined() { return false; }

    // Back to "default_account" under the current data folder (tests).
    static void ResetForTests();
};
