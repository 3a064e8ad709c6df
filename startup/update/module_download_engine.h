#pragma once
// Joins the content module manager to the update manager's module
// downloads: each batch of the manager becomes one DownloadByDLC request
// whose listener record the manager polls.

namespace AssetBundleMgr {

// Installs the engine into AbDlcManager (idempotent).
void InstallModuleDownloads();

}  // namespace AssetBundleMgr
