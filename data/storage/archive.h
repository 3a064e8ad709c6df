#pragma once
// Small pieces of player state kept at fixed positions of a player archive,
// behind registry services: the user settings and flags (UserInfoArchive),
// the player's A/B test groups (ABTestArchive), and, in memory only, the
// avatar chosen for each character (CharacterDataManager). The scripts choose
// the path and transaction mode, load, and take the bytes for storage.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/storage/player_archive_table.h"
#include "runtime/core/singleton_instance_base.h"

namespace storage {

class Archive : public Global::SingletonInstanceBase {
public:
    void Init() override { _isInitialized = true; }
    void OnDestroy() override {}
    bool IsInitialized() const override { return _isInitialized; }
    bool LoadedArchive() const { return _archive != nullptr; }

    virtual void Initialize(const std::string& path, bool isTransaction);
    virtual void LoadArchive();
    void SaveArchive();
    std::optional<PlayerArchiveTable::Bytes> GetData() const;
    std::optional<PlayerArchiveTable::Bytes> GetArchiveBytes() const;
    std::optional<PlayerArchiveTable::Bytes> GetBytes() const { return GetArchiveBytes(); }
    bool TryUpdateArchive(const PlayerArchiveTable::Bytes* bytes);
    std::string GetPath() const;
    bool HasArchive() const;
    void ClearArchive();
    void ResetArchive();

    int32_t ChangeCount = 0;

protected:
    bool _isInitialized = false;
    std::string _path;
    std::shared_ptr<PlayerArchiveTable> _archive;
    bool _isTransaction = false;
};

class UserInfoArchive final : public Archive {
public:
    // The last value read or written; the audio code reads them before playing.
    static inline std::atomic<bool> isSfxClose{false};
    static inline std::atomic<bool> isBGMClose{false};

    void LoadArchive() override;
    bool IsSfxClose();
    bool IsBGMClose();
    void SetAudioData(bool closeSfx, bool closeBgm);
    void SetSfx(bool closeSfx) { SetAudioData(closeSfx, IsBGMClose()); }
    void SetBgm(bool closeBgm) { SetAudioData(IsSfxClose(), closeBgm); }
    void SetPayData(bool isPay);
    bool IsPay();
    void SetQuestionnaireData(const std::string& text);
    std::optional<std::string> GetQuestionnaireData();
    void SetShakeClose(bool close);
    bool IsShakeClose();

private:
    bool BoolAt(int32_t position, int32_t element);
    void SetBools(int32_t position, std::initializer_list<bool> values);
};

// The object position is the A/B test content id; positions above
// PlayerArchiveTable::MaxPosition are refused with an error naming them.
class ABTestArchive final : public Archive {
public:
    std::optional<std::string> GetTestGroup(int32_t content);
    int64_t GetTestId(int32_t content);
    void SetTestContentData(int32_t content, const std::string& group);
    void SetTestContentData(int32_t content, int64_t id, const std::string& group);
    void SetJoinAbTestFlag(int32_t content, bool joinAbTest);
    bool IsJoinAbTest(int32_t content);
    void ClearGroupName(int32_t content);

private:
    bool Usable(int32_t content, const char* op) const;
};

class CharacterDataManager final : public Global::SingletonInstanceBase {
public:
    void Init() override {
        _isInitialized = true;
        _npcIdToAvatarId.clear();
    }
    void OnDestroy() override { _npcIdToAvatarId.clear(); }
    bool IsInitialized() const override { return _isInitialized; }
    void SetAvatarId(int32_t npcId, int32_t avatarId) { _npcIdToAvatarId[npcId] = avatarId; }
    int32_t GetAvatarId(int32_t npcId) const {
        auto it = _npcIdToAvatarId.find(npcId);
        return it == _npcIdToAvatarId.end() ? 0 : it->second;
    }

private:
    bool _isInitialized = false;
    std::map<int32_t, int32_t> _npcIdToAvatarId;
};

}  // namespace storage
