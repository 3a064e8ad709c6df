#pragma once
// The headless stand-in of the Android assets plug-in behind AndroidUnzip:
// it answers the plug-in's calls on the engine's Android bridge and unpacks
// the archive from the packaged content folder on a worker thread. An
// archive with an entry that would leave the target folder (rooted, "..")
// is refused before anything is written, and the error names the entry.

#include <string>

class AssetsHelperPlugin {
public:
    // Scripts the bridge's answers for the plug-in class; archives are looked
    // for in archiveFolder.
    static void Install(std::string archiveFolder);
    // Waits for running jobs and forgets them.
    static void Uninstall();
};
