#include "data/storage/archive.h"

#include "data/storage/player_archive.h"
#include "runtime/logging/zb_debug.h"

namespace storage {

void Archive::Initialize(const std::string& path, bool isTransaction) {
    _path = path;
    _isTransaction = isTransaction;
}

void Archive::LoadArchive() {
    if (_path.empty() || _archive) return;
    _archive = PlayerArchive::Open(_path, ArchiveLabel::None, _isTransaction);
}

void Archive::SaveArchive() {
    if (_archive) _archive->SaveArchive();
}

std::optional<PlayerArchiveTable::Bytes> Archive::GetData() const {
    if (!_archive) return std::nullopt;
    return _archive->GetData();
}

std::optional<PlayerArchiveTable::Bytes> Archive::GetArchiveBytes() const {
    if (!_archive) return std::nullopt;
    return _archive->SerializeArchive();
}

bool Archive::TryUpdateArchive(const PlayerArchiveTable::Bytes* bytes) {
    ++ChangeCount;
    if (!_archive) return false;
    bool ok = _archive->TryUpdateArchive(bytes);
    if (ok) ++ChangeCount;
    return ok;
}

std::string Archive::GetPath() const { return _archive ? _archive->GetPath() : std::string(); }

bool Archive::HasArchive() const { return _archive && _archive->Count() > 0; }

void Archive::ClearArchive() {
    if (_archive) _archive->Clear();
}

void Archive::ResetArchive() {
    PlayerArchive::Close(_path);
    _isInitialized = false;
    _path.clear();
    if (_archive) _archive->Dispose();
    _archive.reset();
    ChangeCount = 0;
}

void UserInfoArchive::LoadArchive() {
    Archive::LoadArchive();
    IsSfxClose();
    IsBGMClose();
}

bool UserInfoArchive::BoolAt(int32_t position, int32_t element) {
    if (!_archive) return false;
    const bool* p = nullptr;
    int32_t n = _archive->GetBoolPtr(position, p);
    return element < n && p[element];
}

void UserInfoArchive::SetBools(int32_t position, std::initializer_list<bool> values) {
    if (_archive) _archive->SetBoolPtr(position, values.begin(), static_cast<int32_t>(values.size()));
    ++ChangeCount;
}

bool UserInfoArchive::IsSfxClose() {
    bool v = BoolAt(0, 0);
    isSfxClose = v;
    return v;
}

bool UserInfoArchive::IsBGMClose() {
    bool v = BoolAt(0, 1);
    isBGMClose = v;
    return v;
}

void UserInfoArchive::SetAudioData(bool closeSfx, bool closeBgm) {
    isSfxClose = closeSfx;
    isBGMClose = closeBgm;
    SetBools(0, {closeSfx, closeBgm});
}

void UserInfoArchive::SetPayData(bool isPay) { SetBools(1, {isPay}); }
bool UserInfoArchive::IsPay() { return BoolAt(1, 0); }

void UserInfoArchive::SetQuestionnaireData(const std::string& text) {
    if (_archive) _archive->SetString(2, text);
    ++ChangeCount;
}

std::optional<std::string> UserInfoArchive::GetQuestionnaireData() {
    if (!_archive) return std::nullopt;
    return _archive->GetString(2);
}

void UserInfoArchive::SetShakeClose(bool close) { SetBools(3, {close}); }
bool UserInfoArchive::IsShakeClose() { return BoolAt(3, 0); }

bool ABTestArchive::Usable(int32_t content, const char* op) const {
    if (!_archive || content < 0) return false;
    if (content > PlayerArchiveTable::MaxPosition.load()) {
        ZBDebug::LogError(std::string("ABTestArchive ") + op + ": content id " + std::to_string(content) + " is beyond the limit " +
                          std::to_string(PlayerArchiveTable::MaxPosition.load()));
        return false;
    }
    return true;
}

std::optional<std::string> ABTestArchive::GetTestGroup(int32_t content) {
    if (!Usable(content, "GetTestGroup")) return std::nullopt;
    return _archive->GetString(content);
}

int64_t ABTestArchive::GetTestId(int32_t content) {
    if (!Usable(content, "GetTestId")) return 0;
    const int64_t* p = nullptr;
    return _archive->GetLongPtr(content, p) > 0 ? p[0] : 0;
}

void ABTestArchive::SetTestContentData(int32_t content, const std::string& group) {
    if (Usable(content, "SetTestContentData")) _archive->SetString(content, group);
}

void ABTestArchive::SetTestContentData(int32_t content, int64_t id, const std::string& group) {
    if (!Usable(content, "SetTestContentData")) return;
    _archive->SetString(content, group);
    _archive->SetLongPtr(content, &id, 1);
}

void ABTestArchive::SetJoinAbTestFlag(int32_t content, bool joinAbTest) {
    if (Usable(content, "SetJoinAbTestFlag")) _archive->SetBoolPtr(content, &joinAbTest, 1);
}

bool ABTestArchive::IsJoinAbTest(int32_t content) {
    if (!Usable(content, "IsJoinAbTest")) return false;
    const bool* p = nullptr;
    return _archive->GetBoolPtr(content, p) > 0 && p[0];
}

void ABTestArchive::ClearGroupName(int32_t content) {
    if (Usable(content, "ClearGroupName")) _archive->ClearString(content);
}

}  // namespace storage
