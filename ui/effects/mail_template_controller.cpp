/*
 * Load verifies a FlatBuffers buffer and copies its records into plain structs, after which the
 * lookups no longer need the buffer. Instance lookups read the controller's own template, while
 * the static ones go through Asset to one shared controller kept in Held. That controller is
 * loaded on demand and can be replaced by Hold or dropped by Release. Title and content searches
 * of both kinds end in GetMsgByCRC, which decides between an exact language match and the first
 * text. When no template can be had, the static lookups answer nullopt or false.
 */
#include "ui/effects/mail_template_controller.h"

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "engine/resources.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "startup/config/crc_helper.h"
#include "ui/effects/mail_template_generated.h"
#include "ui/localisation/language_manager.h"

namespace {

// A record with items that all carry text; otherwise an error naming the asset.
bool ReadRecord(const Mail::MailRecord* in, const std::string& where, MailData& out, std::vector<std::string>* errors) {
    // Logs the reason, adds it to the caller's list if there is one, and returns false, so each
    // check can end with a single return.
    auto refuse = [&](const std::string& why) {
        const std::string e = std::string(MailTemplateController::AssetName) + ": " + where + " refused: " + why;
        Debug::LogError(e);
        if (errors) errors->push_back(e);
        return false;
    };
    if (!in) return refuse("missing");
    if (!in->MailItem() || in->MailItem()->size() == 0) return refuse("no items");
    out.CRCId = in->CRCId();
    out.EnglishCRCId = in->EnglishCRCId();
    for (const Mail::MailEntry* item : *in->MailItem()) {
        // One item without text refuses the whole record, not just that item.
        if (!item || !item->Msg()) return refuse("an item without text");
        out.MailItem.push_back({item->LanguageId(), item->Msg()->str()});
    }
    return true;
}

void ReadList(const flatbuffers::Vector<flatbuffers::Offset<Mail::MailRecord>>* in, const char* name, std::vector<MailData>& out,
              std::vector<std::string>* errors) {
    // An absent list is not an error; it leaves the result empty.
    if (!in) return;
    for (flatbuffers::uoffset_t i = 0; i < in->size(); ++i) {
        // Each record is read into its own MailData and appended only on success, so a refused one
        // leaves no gap or half-filled entry. With records 0 to 2 and 1 refused, the list holds
        // two entries and the error names index 1.
        MailData d;
        if (ReadRecord(in->Get(i), std::string(name) + "[" + std::to_string(i) + "]", d, errors)) out.push_back(std::move(d));
    }
}

}  // namespace

bool MailTemplateController::Load(std::span<const uint8_t> bytes, std::vector<std::string>* errors) {
    // Verification must come first: GetMailTemplate merely reinterprets the bytes, and reading
    // offsets from a damaged buffer could run past its end.
    if (!config::FlatBufferVerifier::Verify<Mail::MailTemplate>(bytes, nullptr, {})) {
        const std::string e = std::string(AssetName) + ": not a valid mail template";
        Debug::LogError(e);
        if (errors) errors->push_back(e);
        return false;
    }
    const Mail::MailTemplate* root = Mail::GetMailTemplate(bytes.data());
    ::MailTemplate t;
    // A template without a signature is accepted. The results of the record reads do not affect
    // the return value either, so true means the buffer verified, not that every record was kept.
    if (root->SignItem()) ReadRecord(root->SignItem(), "SignItem", t.SignItem, errors);
    ReadList(root->TitleList(), "TitleList", t.TitleList, errors);
    ReadList(root->ContentList(), "ContentList", t.ContentList, errors);
    // The new template is built aside and moved in at the end; a refused buffer returns earlier
    // and leaves template_ and loaded_ as they were.
    template_ = std::move(t);
    loaded_ = true;
    return true;
}

bool MailTemplateController::EnsureLoaded(std::vector<std::string>* errors) {
    if (loaded_) return true;
    const std::optional<std::string> text = engine::Resources::LoadText(AssetName);
    // A missing resource returns false without logging or adding an error here, and since loaded_
    // stays false, the next call tries again.
    if (!text) return false;
    return Load(std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()), errors);
}

std::optional<std::string> MailTemplateController::GetTitle(uint32_t crc, int language, bool fallbackToFirst) const {
    // The flag is handed on as noGetFirst, where true means that the first text may stand in for a
    // missing language.
    return GetMsgByCRC(&template_.TitleList, crc, language, fallbackToFirst);
}

std::optional<std::string> MailTemplateController::GetContent(uint32_t crc, int language, bool fallbackToFirst) const {
    return GetMsgByCRC(&template_.ContentList, crc, language, fallbackToFirst);
}

// Exact language only; there is no fallback to the first text here.
std::optional<std::string> MailTemplateController::GetSign(int language) const {
    for (const ::MailItem& item : template_.SignItem.MailItem)
        if (item.LanguageId == language) return item.Msg;
    return std::nullopt;
}

// Searches titles and contents; the signature's id is not considered.
bool MailTemplateController::Exist(uint32_t crc) const {
    for (const auto* list : {&template_.TitleList, &template_.ContentList})
        for (const MailData& d : *list)
            if (d.CRCId == crc) return true;
    return false;
}

uint32_t MailTemplateController::GetCRC32(const std::string& text) {
    if (text.empty()) return 0;
    return CrcHelper::GetCRC32(std::string_view(text));
}

namespace {

std::shared_ptr<MailTemplateController>& Held() {
    // Created on first use and handed out by reference, so that Release and Hold can change the
    // one shared slot.
    static std::shared_ptr<MailTemplateController> held;
    return held;
}

}  // namespace

const MailTemplateController* MailTemplateController::MailTemplate() {
    auto& held = Held();
    // A controller passed to Hold without having been loaded counts as absent and is replaced
    // here.
    if (!held || !held->loaded()) {
        auto fresh = std::make_shared<MailTemplateController>();
        // The slot is assigned only after a successful load, so a failure is not remembered and
        // the next call tries again.
        if (!fresh->EnsureLoaded()) return nullptr;
        held = std::move(fresh);
    }
    // The pointer is borrowed: it stays valid only while something owns the controller, so don't
    // keep it across Release or Hold.
    return held.get();
}

void MailTemplateController::Release() { Held().reset(); }

void MailTemplateController::Hold(std::shared_ptr<MailTemplateController> controller) { Held() = std::move(controller); }

int MailTemplateController::CurrentLanguage() {
    auto lm = Global::Singleton::GetInstance<Localisation::LanguageManager>();
    // Without a language manager the default language is used.
    return static_cast<int>(lm ? lm->LanguageID() : Localisation::LanguageManager::DefaultLanguage);
}

// Walks the entries in order, because an id may occur more than once. Take id 11 twice, first with
// languages 3 and 4, then with 5. Asked for 5 with noGetFirst false, the first entry is passed
// over and the second answers. With noGetFirst true, the first entry answers at once with its
// language 3 text and the second is never reached.
std::optional<std::string> MailTemplateController::GetMsgByCRC(const std::vector<MailData>* list, uint32_t crc, int languageId,
                                                               bool noGetFirst) {
    if (!list) return std::nullopt;
    for (const MailData& d : *list) {
        if (d.CRCId != crc) continue;
        for (const ::MailItem& item : d.MailItem)
            if (item.LanguageId == languageId) return item.Msg;
        if (noGetFirst && !d.MailItem.empty()) return d.MailItem.front().Msg;
        // A later entry with the same id may still have the language.
    }
    return std::nullopt;
}

bool MailTemplateController::GetIsHaveCRC(const std::vector<MailData>* list, uint32_t crc) {
    if (!list) return false;
    for (const MailData& d : *list)
        if (d.CRCId == crc) return true;
    return false;
}

// The first entry with the id decides: if it has no items the answer is nullopt, even if a later
// entry shares the id.
std::optional<std::string> MailTemplateController::GetFirstMsgByCRC(const std::vector<MailData>* list, uint32_t crc) {
    if (!list) return std::nullopt;
    for (const MailData& d : *list)
        if (d.CRCId == crc) return d.MailItem.empty() ? std::nullopt : std::optional<std::string>(d.MailItem.front().Msg);
    return std::nullopt;
}

namespace {

// The result points into the shared controller, so it is fetched anew for each lookup rather than
// stored.
const MailTemplate* Asset() {
    const MailTemplateController* c = MailTemplateController::MailTemplate();
    return c ? &c->data() : nullptr;
}

}  // namespace

std::optional<std::string> MailTemplateController::GetTitleByCRCAndLanguage(uint32_t crc, int languageId) {
    const auto* t = Asset();
    return GetMsgByCRC(t ? &t->TitleList : nullptr, crc, languageId, false);
}

std::optional<std::string> MailTemplateController::GetContentByCRCAndLanguage(uint32_t crc, int languageId) {
    const auto* t = Asset();
    return GetMsgByCRC(t ? &t->ContentList : nullptr, crc, languageId, false);
}

std::optional<std::string> MailTemplateController::GetCurrentOrFirstTitleMsgByCRC(uint32_t crc) {
    const auto* t = Asset();
    return GetMsgByCRC(t ? &t->TitleList : nullptr, crc, CurrentLanguage(), true);
}

std::optional<std::string> MailTemplateController::GetCurrentOrFirstContentMsgByCRC(uint32_t crc) {
    const auto* t = Asset();
    return GetMsgByCRC(t ? &t->ContentList : nullptr, crc, CurrentLanguage(), true);
}

std::optional<std::string> MailTemplateController::GetSignByLanguage(int languageId) {
    const auto* t = Asset();
    if (!t) return std::nullopt;
    for (const ::MailItem& item : t->SignItem.MailItem)
        if (item.LanguageId == languageId) return item.Msg;
    return std::nullopt;
}

// The id is ignored, as there is a single signature: the current language's text is tried first,
// then the first one listed.
std::optional<std::string> MailTemplateController::GetCurrentOrFirstSignMsgByCRC(uint32_t) {
    const auto* t = Asset();
    if (!t || t->SignItem.MailItem.empty()) return std::nullopt;
    if (auto m = GetSignByLanguage(CurrentLanguage())) return m;
    return t->SignItem.MailItem.front().Msg;
}

bool MailTemplateController::CheckIsTitleCrcHave(uint32_t crc) {
    const auto* t = Asset();
    return GetIsHaveCRC(t ? &t->TitleList : nullptr, crc);
}

bool MailTemplateController::CheckIsContentCrcHave(uint32_t crc) {
    const auto* t = Asset();
    return GetIsHaveCRC(t ? &t->ContentList : nullptr, crc);
}

bool MailTemplateController::CheckIsSignCrcHave(uint32_t crc) {
    const auto* t = Asset();
    return t && t->SignItem.CRCId == crc;
}
