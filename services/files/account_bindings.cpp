/*
 * Publishes the account, its paths and the crash reporter to the scripts by registering three
 * classes on one Lua environment. Calls go straight to the static C++ members, so scripts and
 * native code share the same state. Values that read like fields are registered as properties with
 * a getter; the rest are functions that scripts must call.
 */
#include "services/files/account_bindings.h"

#include <string>
#include <tuple>

#include "services/files/account_manager.h"
#include "services/files/user_data_path_manager.h"
#include "services/lua/binding/lua_binding.h"

// The strings are the names scripts use, so changing one breaks its callers even if the C++ member
// stays as it is. That holds for odd spellings such as SetFistStart too.
void InstallAccountBindings(Lua::Env& env) {
    using A = AccountManager;
    // UserDataPath goes in as a getter, not as a string taken now: the account may be chosen after
    // the bindings are installed, and a read then gives the new folder. Reading it before
    // InitAccount selects the default account.
    Lua::Class<A>(env, "AccountManager")
        .Static("InitAccount", &A::InitAccount)
        .StaticProperty("UserDataPath", [] { return A::UserDataPath(); })
        .Static("DeleteUserData", &A::DeleteUserData)
        .Static("IsCGPlayed", &A::IsCGPlayed)
        .Static("SetCGPlayed", &A::SetCGPlayed)
        .Static("IsFirstStart", &A::IsFirstStart)
        .Static("SetFistStart", &A::SetFistStart)
        .Static("IsRealNameRegistered", &A::IsRealNameRegistered)
        .Static("SetRealNameRegistered", &A::SetRealNameRegistered)
        .Static("IsLogined", &A::IsLogined);

    using U = UserDataPathManager;
    // The properties have a getter and no setter. Members with arguments are functions, and so is
    // NewFurniturePath though it takes none: scripts write NewFurniturePath() with parentheses,
    // but RecordPath without.
    Lua::Class<U>(env, "UserDataPathManager")
        .StaticProperty("_dataPath", [] { return U::_dataPath(); })
        .StaticProperty("TaskStateDataPath", [] { return U::TaskStateDataPath(); })
        .StaticProperty("UserDataInfoPath", [] { return U::UserDataInfoPath(); })
        .StaticProperty("LanguageInfoPath", [] { return U::LanguageInfoPath(); })
        .StaticProperty("DLCDataPath", [] { return U::DLCDataPath(); })
        .StaticProperty("GiftFurniture", [] { return U::GiftFurniture(); })
        .StaticProperty("NewTaskStateDataPath", [] { return U::NewTaskStateDataPath(); })
        .StaticProperty("UserInfoPath", [] { return U::UserInfoPath(); })
        .StaticProperty("TaskMailConfigPath", [] { return U::TaskMailConfigPath(); })
        .StaticProperty("TaskMailInfoPath", [] { return U::TaskMailInfoPath(); })
        .StaticProperty("SystemMailConfigPath", [] { return U::SystemMailConfigPath(); })
        .StaticProperty("SystemMailInfoPath", [] { return U::SystemMailInfoPath(); })
        .StaticProperty("UpdateMailConfigPath", [] { return U::UpdateMailConfigPath(); })
        .StaticProperty("UpdateMailInfoPath", [] { return U::UpdateMailInfoPath(); })
        .StaticProperty("VersionInfoPath", [] { return U::VersionInfoPath(); })
        .StaticProperty("WaitTakenOrderDataPath", [] { return U::WaitTakenOrderDataPath(); })
        .StaticProperty("AbTestDataPath", [] { return U::AbTestDataPath(); })
        .StaticProperty("BranchRoomArchivePath", [] { return U::BranchRoomArchivePath(); })
        .StaticProperty("RecordPath", [] { return U::RecordPath(); })
        .StaticProperty("ViduZoraRaRecordPath", [] { return U::ViduZoraRaRecordPath(); })
        .StaticProperty("ViduZoraRaNewRecordPath", [] { return U::ViduZoraRaNewRecordPath(); })
        .StaticProperty("FriendHeadIconPath", [] { return U::FriendHeadIconPath(); })
        .StaticProperty("MailRecordPath", [] { return U::MailRecordPath(); })
        .Static("NewFurniturePath", &U::NewFurniturePath)
        .Static("NewFurnitureSelect", &U::NewFurnitureSelect)
        .Static("BranchRoomTaskPath", &U::BranchRoomTaskPath)
        .Static("GetFurnitureTypeId", &U::GetFurnitureTypeId)
        // The world, then the area (the out arguments).
        .Static("FurnitureTypeToWorldAreaId",
                [](int32_t type) {
                    // Lua has no reference parameters, so the two results land in locals first.
                    int32_t world = 0, area = 0;
                    U::FurnitureTypeToWorldAreaId(type, world, area);
                    // The tuple reaches the script as two separate results: for type 10102, "local
                    // world, area = ..." receives 1 and 2. The order is part of the contract with
                    // the scripts.
                    return std::tuple<int32_t, int32_t>(world, area);
                })
        .Static("FurnitureTypeToPath", &U::FurnitureTypeToPath)
        .Static("GetFileName", &U::GetFileName);

    using B = BuglyManager;
    // The two ids have a setter as well as a getter. Both work on static members, so a script's
    // assignment is seen by the whole process and lasts beyond the script.
    Lua::Class<B>(env, "BuglyManager")
        .StaticProperty("androidId", [] { return B::androidId; }, [](const std::string& id) { B::androidId = id; })
        .StaticProperty("iosId", [] { return B::iosId; }, [](const std::string& id) { B::iosId = id; })
        .Static("Init", &B::Init)
        .Static("AddUserData", &B::AddUserData)
        .Static("logCallback", &B::logCallback);
}
