#pragma once
// Base of every service kept by the registry (Singleton). A service has a
// public parameterless constructor, sets its _isInitialized in Init (or when
// its loading has finished), and does per-frame work in Update.

namespace Global {

class SingletonInstanceBase {
public:
    virtual ~SingletonInstanceBase() = default;
    // Called once by the registry right after construction.
    virtual void Init() = 0;
    // Called when the service is removed or the registry is destroyed.
    virtual void OnDestroy() = 0;
    virtual bool IsInitialized() const = 0;
    // Called once per frame while the service is live.
    virtual void Update() {}
};

}  // namespace Global
