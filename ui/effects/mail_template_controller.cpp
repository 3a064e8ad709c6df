#include "ui/effects/mail_template_controller.h"

#include <zlib.h>

#include <flatbuffers/flatbuffers.h>

#include "engine/resources.h"
#include "runtime/logging/debug.h"
#include "ui/effects/mail_template_generated.h"

namespace {

// A record with items that all carry text; otherwise an error naming the asset.
bool ReadRecord(const Mail::MailRecord* in, const std::string& where, MailData& out, std::vector<std::string>* errors) {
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
        if (!item || !item->Msg()) return refuse("an item without text");
        out.MailItem.push_back({item->LanguageId(), item->Msg()->str()});
    }
    return true;
}

void ReadList(const flatbuffers::Vector<flatbuffers::Offset<Mail::MailRecord>>* in, const char* name, std::vector<MailData>& out,
              std::vector<std::string>* errors) {
    if (!in) return;
    for (flatbuffers::uoffset_t i = 0; i < in->size(); ++i) {
        MailData d;
        if (ReadRecord(in->Get(i), std::string(name) + "[" + std::to_string(i) + "]", d, errors)) out.push_back(std::move(d));
    }
}

std::optional<std::string> Find(const std::vector<MailData>& list, uint32_t crc, int language, bool fallback) {
    for (const MailData& d : list) {
        if (d.CRCId != crc) continue;
        for (const ::MailItem& item : d.MailItem)
            if (item.LanguageId == language) return item.Msg;
        if (fallback && !d.MailItem.empty()) return d.MailItem.front().Msg;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

bool MailTemplateController::Load(std::span<const uint8_t> bytes, std::vector<std::string>* errors) {
    flatbuffers::Verifier verifier(bytes.data(), bytes.size());
    if (bytes.empty() || !Mail::VerifyMailTemplateBuffer(verifier)) {
        const std::string e = std::string(AssetName) + ": not a valid mail template";
        Debug::LogError(e);
        if (errors) errors->push_back(e);
        return false;
    }
    const Mail::MailTemplate* root = Mail::GetMailTemplate(bytes.data());
    MailTemplate t;
    if (root->SignItem()) ReadRecord(root->SignItem(), "SignItem", t.SignItem, errors);
    ReadList(root->TitleList(), "TitleList", t.TitleList, errors);
    ReadList(root->ContentList(), "ContentList", t.ContentList, errors);
    template_ = std::move(t);
    loaded_ = true;
    return true;
}

bool MailTemplateController::EnsureLoaded(std::vector<std::string>* errors) {
    if (loaded_) return true;
    const std::optional<std::string> text = engine::Resources::LoadText(AssetName);
    if (!text) return false;
    return Load(std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()), errors);
}

std::optional<std::string> MailTemplateController::GetTitle(uint32_t crc, int language, bool fallbackToFirst) const {
    return Find(template_.TitleList, crc, language, fallbackToFirst);
}

std::optional<std::string> MailTemplateController::GetContent(uint32_t crc, int language, bool fallbackToFirst) const {
    return Find(template_.ContentList, crc, language, fallbackToFirst);
}

std::optional<std::string> MailTemplateController::GetSign(int language) const {
    for (const ::MailItem& item : template_.SignItem.MailItem)
        if (item.LanguageId == language) return item.Msg;
    return std::nullopt;
}

bool MailTemplateController::Exist(uint32_t crc) const {
    for (const auto* list : {&template_.TitleList, &template_.ContentList})
        for (const MailData& d : *list)
            if (d.CRCId == crc) return true;
    return false;
}

uint32_t MailTemplateController::GetCRC32(const std::string& text) {
    if (text.empty()) return 0;
    return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}
