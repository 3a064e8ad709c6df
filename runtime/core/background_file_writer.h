#pragma once
// Background text writes (the log file), worked off one at a time on the thread pool.

#include <string>

class BackgroundFileWriter {
public:
    // Queues a UTF-8 text write and returns at once. The task creates the
    // folders of both paths; unless appending it writes `content` to a new
    // tempPath and renames that over `path`; when appending it appends
    // `content` to tempPath and replaces `path` with a copy of it (through
    // "<tempPath>.copy"). A failure is logged as an error and leaves `path`
    // as it was.
    static void WriteFile(const std::string& path, const std::string& tempPath, const std::string& content,
                          bool append);
    // Blocks until every queued write has finished (shutdown, tests).
    static void WaitIdle();
};
