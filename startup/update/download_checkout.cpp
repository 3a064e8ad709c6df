// The update manager's download checkout: which rows must be fetched, and
// the scan of the downloaded-content folder.

#include <filesystem>

#include "content/bundles/shipped_bundle_lists.h"
#include "runtime/logging/zb_debug.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "startup/config/app_config.h"
#include "startup/update/update_manager.h"

namespace fs = std::filesystem;

namespace {
// Suffix of the marker files. A marker "a.bundle.dfft" condemns the file "a.bundle" beside it.
const std::string kTag = UpdateManager::DownloadFinishFileTag;

// A moment of the loading stopwatch's start-up stream.
void Moment(const std::string& text) { ProcessStreamWatchManager::Instance()->Watch(1, 1008, {text}); }

// The size test must come first: the lengths are unsigned, so with a shorter s the subtraction
// would wrap and compare would throw.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

// Maps bare file names, without their subfolder, to path and length; of two files with the same
// name the first one met is kept. The call also changes the disk, since marked files are deleted
// along with their markers. A missing folder gives an empty table.
UpdateManager::FileTable UpdateManager::GetAssetBundleFiles(const std::string& abFilePath) {
    Moment("GetAssetBundleFiles start");
    FileTable table;
    std::vector<fs::path> tags;
    size_t listed = 0;
    std::error_code ec;
    auto& config = AppConfig::Instance();
    const std::string current = VersionFileName(config.ResVer());
    const std::string next = VersionFileName(config.NextResVer);
    if (fs::is_directory(abFilePath, ec)) {
        // The error_code overloads keep a file system error from throwing. increment sets ec anew,
        // so a failure on one entry does not end the walk, while a failure to advance does.
        for (auto it = fs::recursive_directory_iterator(abFilePath, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // Counted before any filtering, so the logged count includes markers and version files
            // and can exceed the table's size.
            ++listed;
            const std::string name = it->path().filename().string();
            if (EndsWith(name, kTag)) {
                // Markers are only collected here, because the walk may meet a marker before or
                // after its content file. Handling them once the table is full makes the order
                // irrelevant and avoids deleting during the iteration.
                tags.push_back(it->path());
            } else if (!table.count(name) && name != current && name != next) {
                table[name] = {it->path().string(), static_cast<int64_t>(it->file_size(ec))};
            }
        }
    }
    for (const auto& tag : tags) {
        const std::string name = tag.filename().string();
        // "a.bundle.dfft" less the five characters of ".dfft" gives the key "a.bundle". Erasing a
        // key that is absent does nothing.
        table.erase(name.substr(0, name.size() - kTag.size()));
        fs::remove(tag, ec);
        const std::string content = tag.string().substr(0, tag.string().size() - kTag.size());
        // For a path that starts with "jar:" the content is not deleted; its table entry is gone
        // all the same.
        if (content.rfind("jar:", 0) != 0) fs::remove(content, ec);
    }
    const std::string end = "GetAssetBundleFiles end count = " + std::to_string(listed);
    Moment(end);
    ZBDebug::Log(end);
    return table;
}

// Sets the flag, the location and the path together so that they agree. The path is built from
// isPackage alone, so Streaming and PAD rows get the same folder.
void UpdateManager::Refresh(RES_ITEM_DATA& row, bool isPackage, RES_PATH_TYPE where) const {
    row.isPackage = isPackage;
    row.resPathType = where;
    row.resFullPath = ResourceNameToFullPath(row.resName, row.resHash, isPackage);
}

void UpdateManager::UpdateServerVersionState() {
    if (!LocalVersion) return;
    Moment("UpdateServerVersionState start");
    // The folder scan runs while the arguments are evaluated, so its moments fall between the
    // start and end moments here.
    UpdateServerVersionState(*LocalVersion, GetAssetBundleFiles(options_.LocalAssetBundlePath));
    Moment("UpdateServerVersionState end");
}

// Looks for each row's file in order of preference: downloaded folder, package, PAD. A row found
// in none of them keeps its state and path, so an unfinished row stays as it was.
void UpdateManager::UpdateServerVersionState(NameTable& serverVersion, const FileTable& persistentFiles) {
    for (auto& [name, row] : serverVersion) {
        auto file = persistentFiles.find(row->resHash);
        // Files are stored under their hash, hence the key. The length must match too: a 3-byte
        // file for a row of 9 bytes does not count as present.
        if (file != persistentFiles.end() && file->second.length == row->resSize) {
            SetServerVersionState(name, ResState::Exist, false, false);
            Refresh(*row, false, RES_PATH_TYPE::Persist);
        } else if (shipped_ && shipped_->IsInPackage(row->resName, row->resHash)) {
            row->state = ResState::Exist;
            Refresh(*row, true, RES_PATH_TYPE::Streaming);
        } else if (shipped_ && shipped_->IsInPAD(row->resName, row->resHash)) {
            row->state = ResState::Exist;
            Refresh(*row, true, RES_PATH_TYPE::PAD);
        }
    }
}

// Rebuilds the download lists, settles each current row's state against the disk and strikes
// claimed files from persistentFiles. The returned reference points into the current list object,
// which the next checkout replaces, so it must not be kept across checkouts. The optional is empty
// when no row was listed.
const std::optional<std::vector<ResItemPtr>>& UpdateManager::CheckoutFileFull(NameTable& serverVersion,
                                                                              const NameTable* nextServerVersion,
                                                                              FileTable& persistentFiles) {
    std::optional<NameTable> copy;
    // Copies the table but shares the rows: erasing from the copy leaves the caller's table
    // intact, while a change to a row shows in both.
    if (nextServerVersion) {
        copy = *nextServerVersion;
        m_nextVersionDownloadList = std::make_unique<AssetBundleDownloadList>();
        ZBDebug::Log("UpdateLogic - Download: nextServerVersionCopy count = " + std::to_string(copy->size()));
    }
    m_currentVersionDownloadList = std::make_unique<AssetBundleDownloadList>();
    for (auto& [name, row] : serverVersion) {
        const bool external = IsFileExistExternal(*row);
        const bool package = IsFileExistPackage(*row);
        // Tested before the presence checks' results, so a row already marked NeedDownload is
        // listed even if a file for it exists.
        if (row->state == ResState::NeedDownload) {
            m_currentVersionDownloadList->AddDownloadInfo(row);
            if (!package) Refresh(*row, false, RES_PATH_TYPE::Persist);
        } else if (package) {
            SetServerVersionState(name, ResState::Exist, false, false);
            // Erasing means the file is claimed by a row; what remains in persistentFiles
            // afterwards is unclaimed.
            if (external) persistentFiles.erase(row->resHash);
        } else {
            if (external) {
                SetServerVersionState(name, ResState::Exist, false, false);
                persistentFiles.erase(row->resHash);
            } else if (row->state == ResState::Downloaded || row->isRepair) {
                // The row was downloaded once or is marked for repair, yet its file is in neither
                // place, so it is fetched again. Other absent rows become None and are not listed.
                row->state = ResState::NeedDownload;
                m_currentVersionDownloadList->AddDownloadInfo(row);
            } else {
                SetServerVersionState(name, ResState::None, false, false);
            }
            Refresh(*row, false, RES_PATH_TYPE::Persist);
        }
        if (copy) {
            auto same = copy->find(name);
            // Same name and same hash means the same file, which the current version already
            // covers. With a different hash the row stays, because the next version needs other
            // content.
            if (same != copy->end() && same->second->resHash == row->resHash) copy->erase(same);
        }
    }
    if (copy) {
        for (auto& [name, row] : *copy) {
            if (!IsFileExistPackage(*row)) {
                // A file already fetched for the next version is claimed as well.
                if (IsFileExistExternal(*row)) persistentFiles.erase(row->resHash);
            } else if (row->state == ResState::NeedDownload) {
                m_nextVersionDownloadList->AddDownloadInfo(row);
            }
        }
    }
    if (ZBDebug::EnableLog) {
        std::string text;
        if (AppConfig::Instance().DownloadedResVer() == 0 && !persistentFiles.empty()) {
            text += "删除过时的资源:";
            for (const auto& [name, file] : persistentFiles) {
                std::error_code ec;
                // fs::remove returns false without an error when the file is already gone, so only
                // a real error ends the loop.
                if (!fs::remove(file.fullPath, ec) && ec) {
                    ZBDebug::LogWarning("UpdateLogic - Download: CheckoutFileFull " + ec.message());
                    break;
                }
                text += name + "\t";
            }
            text += "\n";
        }
        text += "当前版本" + std::to_string(AppConfig::Instance().ResVer()) + "需要下载文件:";
        if (const auto& list = m_currentVersionDownloadList->NeedDownloadList())
            for (const auto& row : *list) text += row->resHash + "\t";
        text += "\n下版本" + std::to_string(AppConfig::Instance().NextResVer) + "需要下载文件:";
        if (m_nextVersionDownloadList && m_nextVersionDownloadList->NeedDownloadList())
            for (const auto& row : *m_nextVersionDownloadList->NeedDownloadList()) text += row->resHash + "\t";
        ZBDebug::Log("UpdateLogic - Download: " + text);
    }
    return m_currentVersionDownloadList->NeedDownloadList();
}

// The lighter checkout: it takes the recorded states as they are and looks at the disk only for
// repair rows. Rows shared by both versions are not removed from the next table, so such a row can
// stand in both lists.
const std::optional<std::vector<ResItemPtr>>& UpdateManager::CheckoutFileDownloadState(
    NameTable& serverVersion, const NameTable* nextServerVersion) {
    std::optional<NameTable> copy;
    if (nextServerVersion) {
        copy = *nextServerVersion;
        m_nextVersionDownloadList = std::make_unique<AssetBundleDownloadList>();
        ZBDebug::Log("UpdateLogic - Download S: nextServerVersionCopy count = " + std::to_string(copy->size()));
    }
    auto pass = [this](NameTable& rows, AssetBundleDownloadList& list) {
        for (auto& [name, row] : rows) {
            if (row->state == ResState::NeedDownload) {
                list.AddDownloadInfo(row);
            } else if (row->isRepair && !IsFileExistExternal(*row) && !IsFileExistPackage(*row)) {
                row->state = ResState::NeedDownload;
                Refresh(*row, false, RES_PATH_TYPE::Persist);
                list.AddDownloadInfo(row);
            }
        }
    };
    m_currentVersionDownloadList = std::make_unique<AssetBundleDownloadList>();
    pass(serverVersion, *m_currentVersionDownloadList);
    // copy is set only where the next list was created above, so the dereference is valid.
    if (copy) pass(*copy, *m_nextVersionDownloadList);
    return m_currentVersionDownloadList->NeedDownloadList();
}

void UpdateManager::RefreshResourceState() {
    const auto* list = PatchesDownloadList();
    // Three cases count as full: no checkout yet (null pointer), nothing ever listed (empty
    // optional) and a list that was cleared (empty vector).
    m_resourceState = list && *list && !(*list)->empty() ? ResourceCheckResult::ResourceUpdate
                                                         : ResourceCheckResult::ResourceFull;
}

// Null until the first checkout. The pointer leads into the list object and is invalid once
// another checkout replaces it.
const std::optional<std::vector<ResItemPtr>>* UpdateManager::PatchesDownloadList() const {
    return m_currentVersionDownloadList ? &m_currentVersionDownloadList->NeedDownloadList() : nullptr;
}

const std::optional<std::vector<ResItemPtr>>* UpdateManager::NextDownloadList() const {
    return m_nextVersionDownloadList ? &m_nextVersionDownloadList->NeedDownloadList() : nullptr;
}

// The resource name is ignored: files lie flat in their folder under the hash, which is why the
// scan's keys can be compared with resHash.
std::string UpdateManager::ResourceNameToFullPath(const std::string&, const std::string& resHash,
                                                  bool isPackage) const {
    const std::string& folder = isPackage ? options_.StreamingAssetBundlePath : options_.LocalAssetBundlePath;
    return folder + "/" + resHash;
}

// Without the shipped lists nothing counts as packaged.
bool UpdateManager::IsFileExistPackage(const RES_ITEM_DATA& resData) const {
    return shipped_ && (shipped_->IsInPackage(resData.resName, resData.resHash) ||
                        shipped_->IsInPAD(resData.resName, resData.resHash));
}

// Checks presence only, not length. A file system error reads as absent.
bool UpdateManager::IsFileExistExternal(const RES_ITEM_DATA& resData) const {
    std::error_code ec;
    return fs::is_regular_file(fs::path(options_.LocalAssetBundlePath) / resData.resHash, ec);
}
