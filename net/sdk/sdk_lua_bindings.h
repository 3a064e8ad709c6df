#pragma once
// The SDK facade as Lua sees it: SDKMgr and the active SDK's operations and
// callbacks ("SDKMgr", "SDKBase").
namespace Lua {
class Env;
}

namespace SDK {
void InstallSdkBindings(Lua::Env& env);
// Registers the installer with the Lua host once.
void EnsureSdkBindings();
}  // namespace SDK
