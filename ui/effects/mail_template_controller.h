#pragma once
// The mail records of the built-in "MailTemplate" asset and their lookups:
// a title or content text by (CRC-32 id, language), the signature by
// language. The asset comes with downloaded content, so it is verified on
// load: a buffer that fails verification is refused whole, a record without
// items or with an item without text is refused alone (each with an error
// naming the asset) and the rest is kept.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct MailItem {
    int LanguageId = 0;
    std::string Msg;
};

struct MailData {
    uint32_t CRCId = 0;
    uint32_t EnglishCRCId = 0;
    std::vector<::MailItem> MailItem;
};

struct MailTemplate {
    MailData SignItem;
    std::vector<MailData> TitleList;
    std::vector<MailData> ContentList;
};

class MailTemplateController {
public:
    static constexpr const char* AssetName = "MailTemplate";
    // Reads the asset's bytes; false (and nothing kept) when the buffer is refused.
    // Refused records are listed in `errors`.
    bool Load(std::span<const uint8_t> bytes, std::vector<std::string>* errors = nullptr);
    // From the built-in resources, on first use.
    bool EnsureLoaded(std::vector<std::string>* errors = nullptr);
    bool loaded() const { return loaded_; }
    const ::MailTemplate& data() const { return template_; }

    std::optional<std::string> GetTitle(uint32_t crc, int language, bool fallbackToFirst) const;
    std::optional<std::string> GetContent(uint32_t crc, int language, bool fallbackToFirst) const;
    std::optional<std::string> GetSign(int language) const;
    bool Exist(uint32_t crc) const;
    // CRC-32/MPEG-2 of the text's bytes (the ids the template asset carries); 0 for an empty text.
    static uint32_t GetCRC32(const std::string& text);

    // The shared template the scripts read: loaded on first use and again
    // whenever the held one is gone (Release, or a load that failed).
    static const MailTemplateController* MailTemplate();
    static void Release();
    // Holds the given template instead of the built-in one (tools and tests).
    static void Hold(std::shared_ptr<MailTemplateController> controller);

    static std::optional<std::string> GetTitleByCRCAndLanguage(uint32_t crc, int languageId);
    static std::optional<std::string> GetContentByCRCAndLanguage(uint32_t crc, int languageId);
    static std::optional<std::string> GetCurrentOrFirstTitleMsgByCRC(uint32_t crc);
    static std::optional<std::string> GetCurrentOrFirstContentMsgByCRC(uint32_t crc);
    static std::optional<std::string> GetSignByLanguage(int languageId);
    static std::optional<std::string> GetCurrentOrFirstSignMsgByCRC(uint32_t crc);
    static bool CheckIsTitleCrcHave(uint32_t crc);
    static bool CheckIsContentCrcHave(uint32_t crc);
    static bool CheckIsSignCrcHave(uint32_t crc);
    static bool GetIsHaveCRC(const std::vector<MailData>* list, uint32_t crc);
    static std::optional<std::string> GetFirstMsgByCRC(const std::vector<MailData>* list, uint32_t crc);
    static std::optional<std::string> GetMsgByCRC(const std::vector<MailData>* list, uint32_t crc, int languageId, bool noGetFirst = false);

private:
    static int CurrentLanguage();

    ::MailTemplate template_;
    bool loaded_ = false;
};
