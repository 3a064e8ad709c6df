#pragma once
// Lazily created single objects of plain classes (not updated per frame):
// Global::SingletonClass for the asset and resource managers, Core::Singleton
// throughout the match-3 core. T derives from the base with itself as the
// parameter and has a public parameterless constructor:
//
//     class LuaResManager : public Global::SingletonClass<LuaResManager> { ... };
//     LuaResManager::Instance()->ReleaseBinaryBundle();
//
// No lock: the first use happens on one thread. The object lives until the
// process ends.

namespace Global {

template <class T>
class SingletonClass {
public:
    virtual ~SingletonClass() = default;

    // The single T, created on first use. The object is stored before its
    // InitSingleton runs, so the hook reading Instance() gets the same object.
    static T* Instance() {
        if (_instance) return _instance;
        T* created = new T();  // a throwing constructor leaves _instance null
        _instance = created;
        created->InitSingleton();
        return created;
    }
    static T* GetInstanceWithoutInit() { return _instance; }

    // Runs once after creation.
    virtual void InitSingleton() {}

protected:
    SingletonClass() = default;

private:
    static inline T* _instance = nullptr;
};

}  // namespace Global

namespace Core {

template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;

    static T* Instance() {
        if (_instance) return _instance;
        T* created = new T();
        _instance = created;
        created->InitSingleton();
        return created;
    }
    static T* GetInstanceWithoutInit() { return _instance; }

    virtual void InitSingleton() {}

protected:
    Singleton() = default;

private:
    static inline T* _instance = nullptr;
};

}  // namespace Core
