/*
 * Exposes the static lookups of MailTemplateController to Lua scripts, converting ids between Lua
 * integers and uint32_t on the way. The bindings keep no state, so scripts see whichever shared
 * template is held at the time of the call.
 */
#include "ui/effects/mail_template_controller_lua.h"

#include "services/lua/binding/lua_class.h"
#include "ui/effects/mail_template_controller.h"

void InstallMailTemplateBindings(Lua::Env& env) {
    using M = MailTemplateController;
    // Ids travel as Lua integers; a negative one is no id.
    auto crc = [](int64_t v) { return static_cast<uint32_t>(v); };
    // Ids go out as int64_t, which holds the full uint32_t range: 0xFFFFFFFF reaches a script as
    // 4294967295, not as -1. A nil message to GetCRC32 is taken as empty text and gives 0. The
    // lookups return std::optional, so a missing text arrives as nil.
    Lua::Class<M>(env, "MailTemplateController")
        .Static("GetCRC32", [](std::optional<std::string> msg) { return static_cast<int64_t>(M::GetCRC32(msg.value_or(""))); })
        .Static("GetTitleByCRCAndLanguage", [crc](int64_t c, int32_t lang) { return M::GetTitleByCRCAndLanguage(crc(c), lang); })
        .Static("GetContentByCRCAndLanguage", [crc](int64_t c, int32_t lang) { return M::GetContentByCRCAndLanguage(crc(c), lang); })
        .Static("GetCurrentOrFirstTitleMsgByCRC", [crc](int64_t c) { return M::GetCurrentOrFirstTitleMsgByCRC(crc(c)); })
        .Static("GetCurrentOrFirstContentMsgByCRC", [crc](int64_t c) { return M::GetCurrentOrFirstContentMsgByCRC(crc(c)); })
        .Static("GetSignByLanguage", [](int32_t lang) { return M::GetSignByLanguage(lang); })
        .Static("GetCurrentOrFirstSignMsgByCRC", [crc](int64_t c) { return M::GetCurrentOrFirstSignMsgByCRC(crc(c)); })
        .Static("CheckIsTitleCrcHave", [crc](int64_t c) { return M::CheckIsTitleCrcHave(crc(c)); })
        .Static("CheckIsContentCrcHave", [crc](int64_t c) { return M::CheckIsContentCrcHave(crc(c)); })
        .Static("CheckIsSignCrcHave", [crc](int64_t c) { return M::CheckIsSignCrcHave(crc(c)); });
}
