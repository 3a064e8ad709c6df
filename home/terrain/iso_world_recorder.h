#pragma once
// The home edit journal: one "[time] text" line per change while enabled.
// Lines go to a sink when one is set; otherwise they are kept (the newest
// ones, for Lines()) and, once a journal file is chosen, appended to it. The
// file is capped (a setting): past the cap the oldest lines go. A journal
// that cannot be written is logged once and never stops an edit. Uploading
// reports the journal, with an error text, as gzip in Base64, and deletes it.
// Main thread only.

#include <atomic>
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace home {

class IsoWorldRecorder {
public:
    static constexpr const char* kFileName = "/IsoWorldRecorder.bytes";
    // Setting: the journal file's largest size; a trim keeps its newest half.
    static inline std::atomic<size_t> MaxJournalBytes{512u << 10};
    static constexpr size_t kKeptLines = 1000;

    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Where lines go; without a sink they are kept for Lines() and the file.
    static void SetSink(std::function<void(std::string_view)> sink);
    // The clock the lines' times are read from; null for the wall clock.
    // A tool that prints the journal sets a fixed one, so runs compare.
    static void SetClock(std::function<std::time_t()> now);
    // The journal file ("" for none); UsePersistentJournal picks the one
    // in the persistent data folder.
    static void SetJournalFile(std::string path);
    static void UsePersistentJournal();
    static const std::string& JournalFile();
    static void Log(std::string_view text);
    static const std::vector<std::string>& Lines();
    static void Clear();
    // Reports errorText and the journal (true when there was one) and deletes the file.
    static bool Upload(std::string_view errorText);
    // Deletes the journal file.
    static void Reset();
    // Closes the journal file (at quit); the next line opens it again.
    static void CloseJournalFile();
    // The report text of a journal: Base64 of gzip of its UTF-8 bytes.
    static std::string Compress(std::string_view text);
};

}  // namespace home
