#pragma once
// Gives the archive layer of data/storage the file manager's safe reads and
// writes (".bak" fallback on read, whole replacement on write).

namespace FileHooks {

void InstallArchiveFileAccess();

}  // namespace FileHooks
