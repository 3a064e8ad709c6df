#pragma once
// Step-by-step unpacking of a zip file on disk: one entry per process() call,
// so the start-up screen can show progress between frames.
//
// Entries whose names are absolute, contain "..", or would resolve outside
// the destination folder are refused, and a short or corrupt read is an
// error: either ends the job with exceptionInfo() set.
//
// Entries are unpacked into a staging folder beside the destination and
// moved into it only after the last one passed, so a refused or failed
// archive leaves the destination as it was.

#include <optional>
#include <string>

namespace Core {

class ZipUnpacker {
public:
    ZipUnpacker(const std::string& zipFilePath, const std::string& destFolder);
    ~ZipUnpacker();
    ZipUnpacker(const ZipUnpacker&) = delete;
    ZipUnpacker& operator=(const ZipUnpacker&) = delete;

    void start() {}
    // Unpacks the next entry; after the last one marks the job completed.
    void process();

    int total() const { return m_total; }
    // m_total once completed without error, else the entries done so far.
    int complete() const;
    bool IsCompleted() const { return m_completed; }
    // nullopt while no error occurred.
    const std::optional<std::string>& exceptionInfo() const { return m_exceptionInfo; }

private:
    void Fail(std::string message);
    void CloseArchive();
    // Returns false with m_exceptionInfo set on a refused or failed entry.
    bool UnpackCurrentEntry();
    // Moves the staged entries into the destination; false with m_exceptionInfo set.
    bool MoveIn();
    void RemoveStage();

    void* m_zipFile = nullptr;  // unzFile
    std::string m_destPath;
    std::string m_destCanonical;
    std::string m_stageCanonical;  // empty once removed
    int m_total = 1;
    int m_completeEntry = 0;
    bool m_completed = false;
    bool m_started = false;
    std::optional<std::string> m_exceptionInfo;
};

// Whether a zip entry name (already using "/") may be unpacked below a
// folder: not empty-rooted, no drive prefix, no "." or ".." segment games.
bool IsSafeZipEntryName(const std::string& name);

// Where an entry (name with "/", a trailing "/" for a folder) lands below a
// canonical destination folder; nullopt when the name is unsafe or the path,
// followed through links already on disk, leaves the folder.
std::optional<std::string> ZipEntryTarget(const std::string& destCanonical, const std::string& name);

}  // namespace Core
