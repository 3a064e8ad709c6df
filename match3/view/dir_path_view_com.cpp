/*
 * Holds values given before Start and replays them there; later calls pass straight through to the
 * subclass. Repeated calls before Start overwrite each other, so the last value is the one
 * applied.
 */
#include "match3/view/dir_path_view_com.h"

#include "match3/core/view_databases.h"

namespace Core {

void DirPathViewCom::Set(Dir dir) {
    _dir = dir;
    if (_isAwake)
        SetDir(_dir);
    else
        _isSet = true;
}

void DirPathViewCom::Start() {
    _isAwake = true;
    if (_isSet) SetDir(_dir);
}

void ProgressCom::SetProgress(int32_t current, int32_t total) {
    _current = current;
    _total = total;
    if (_isAwake)
        SetProgressCom(_current, _total);
    else
        _isSetProgress = true;
}

void ProgressCom::SetTarget(int32_t targetId, int32_t targetNum) {
    _targetId = targetId;
    _targetNum = targetNum;
    if (_isAwake)
        SetTargetCom(_targetId, _targetNum);
    else
        _isSetTarget = true;
}

void ProgressCom::SetAwake() {
    if (_isSetProgress) SetProgressCom(_current, _total);
    if (_isSetTarget) SetTargetCom(_targetId, _targetNum);
}

void ProgressCom::Start() {
    // Raised before SetAwake, so a value set from inside it is applied directly.
    _isAwake = true;
    SetAwake();
}

void SplitInitViewCom::Init(const ViewDatabases& databases, int32_t splitIndex) {
    // Start passes the stored copy back in, which must not be cloned again.
    if (&databases != _databases.get()) _databases = databases.Clone();
    _splitIndex = splitIndex;
    if (_isAwake)
        InitCom(*_databases, _splitIndex);
    else
        _isSet = true;
}

void SplitInitViewCom::Start() {
    // Must precede Init, which would otherwise just mark the data as pending again.
    _isAwake = true;
    if (_isSet && _databases) Init(*_databases, _splitIndex);
}

}  // namespace Core
