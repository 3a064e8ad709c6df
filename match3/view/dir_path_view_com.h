#pragma once
// Components that take values before the engine has started them (a clip may
// run in the frame the view object was activated): the values are stored and
// applied at start; once started, a component applies them at once, also
// after its object went back to a pool and came out again.

#include <cstdint>
#include <memory>

#include "engine/component.h"
#include "match3/core/dir_utility.h"

namespace Core {

class ViewDatabases;

class DirPathViewCom : public engine::Component {
public:
    virtual void SetDir(Dir dir) = 0;
    // Stores the direction; applies it now when started, else at start.
    void Set(Dir dir);

    bool _isAwake = false;
    bool _isSet = false;
    Dir _dir = Dir::None;

protected:
    void Start() override;
};

class ProgressCom : public engine::Component {
public:
    virtual void SetProgressCom(int32_t current, int32_t total) = 0;
    virtual void SetTargetCom(int32_t targetId, int32_t targetNum) = 0;
    // Applies the pending progress pair, then the pending target pair.
    virtual void SetAwake();
    void SetProgress(int32_t current, int32_t total);
    void SetTarget(int32_t targetId, int32_t targetNum);

    bool _isAwake = false;
    bool _isSetProgress = false;
    bool _isSetTarget = false;
    int32_t _current = 0, _total = 0, _targetId = 0, _targetNum = 0;

protected:
    void Start() override;
};

class SplitInitViewCom : public engine::Component {
public:
    virtual void InitCom(const ViewDatabases& databases, int32_t splitIndex) = 0;
    // Keeps a copy of the data; applies it now when started, else at start.
    void Init(const ViewDatabases& databases, int32_t splitIndex);

    bool _isAwake = false;
    bool _isSet = false;
    std::shared_ptr<const ViewDatabases> _databases;
    int32_t _splitIndex = 0;

protected:
    void Start() override;
};

}  // namespace Core
