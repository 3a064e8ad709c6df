#pragma once
// Test support: the engine's data folders, and with them the player's
// account folder, in a fresh scratch folder for the object's life. What the
// code under test reads from the account (a stored language choice, an
// archive) is then the test's own, never what the user or another test
// process left in the default data folder, and nothing it writes lands
// there. The folders go back to the data root's before the scratch folder
// is removed, so no later read makes it again.

#include <string>

#include "engine/application.h"
#include "engine/player_prefs.h"
#include "engine/testing/scratch_dir.h"
#include "services/files/account_manager.h"
#include "services/files/file_manager.h"

namespace files::testing {

class ScratchUserData {
public:
    explicit ScratchUserData(const std::string& prefix = "tessily-user-data-")
        : previousRoot_(engine::Application::dataRoot()), folder_(prefix) {
        engine::Application::SetDataRoot(folder_.path());
        FileManager::ResetForTests();
        AccountManager::ResetForTests();
    }
    ~ScratchUserData() {
        // Unsaved preferences would be saved into the scratch folder once it is left.
        engine::PlayerPrefs::Save();
        engine::Application::SetDataRoot(previousRoot_);
        FileManager::ResetForTests();
        AccountManager::ResetForTests();
    }
    ScratchUserData(const ScratchUserData&) = delete;
    ScratchUserData& operator=(const ScratchUserData&) = delete;

    const std::string& path() const { return folder_.path(); }

private:
    std::string previousRoot_;
    engine::testing::ScratchFolder folder_;  // removed after the destructor's body
};

}  // namespace files::testing
