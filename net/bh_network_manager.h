#pragma once
// The network manager's scene object: made persistent on first use.

#include <string>

namespace engine {
class GameObject;
}

class BH_NetworkManager {
public:
    static constexpr const char* ObjectName = "BH_NetworkManager";
    static BH_NetworkManager* Instance();
    engine::GameObject* gameObject() const { return object_; }
    static void ResetForTests();

private:
    engine::GameObject* object_ = nullptr;
};

// Settings of the tree's HTTP client, set once at start-up.
struct HTTPManager {
    enum class Loglevels { All = 0, Information = 1, Warning = 2, Error = 3, Exception = 4, None = 5 };
    static inline int MaxConnectionIdleTimeSeconds = 20;
    static inline bool IsThreaded = false;
    static inline int ReceiveBufferSize = 0;  // 0: the client's own default
    static inline Loglevels LogLevel = Loglevels::Information;
};

// The help-desk user id, read once from the stored preferences
// ("ZBUserID" followed by the runtime environment number).
class HelpClass {
public:
    static std::string ReadHelpUserId();
    static void ResetForTests();
};
