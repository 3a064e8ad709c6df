#pragma once
// One purchase order as the payment flow sees it. The scripts fill and read
// the fields; the core sets them only in the constructor and when a vendor
// payment succeeds (orderId, transactionID, payload).

#include <cstdint>
#include <optional>
#include <string>

class ZBOrderInfo {
public:
    std::optional<std::string> productId, productName, productDesc, price, uid, accessToken, regionKey, currency,
        clientBindMsg;
    int32_t count = 0;
    std::optional<std::string> transactionID, receipt;
    int64_t clientCreateTime = 0;
    bool isToServer = false;
    std::optional<std::string> signature, JsonData, payload, orderId, iapPrice, iap;
    int32_t rewardState = 0;
    float luckCouponValue = 0;
    int32_t skuType = 0;
    int32_t paySource = 0;

    ZBOrderInfo() = default;
    ZBOrderInfo(std::string productId_, std::string iap_, std::string price_, std::string userId, int64_t createTime,
                std::string orderId_, float luckCouponValue_, int32_t skuType_, int32_t paySource_)
        : productId(std::move(productId_)),
          price(price_),
          uid(std::move(userId)),
          count(1),
          clientCreateTime(createTime),
          orderId(std::move(orderId_)),
          iapPrice(std::move(price_)),
          iap(std::move(iap_)),
          luckCouponValue(luckCouponValue_),
          skuType(skuType_),
          paySource(paySource_) {}

    // The record a successful vendor payment hands to the scripts' handler.
    static ZBOrderInfo FromPaymentSuccess(std::string gameOrderId, std::string sdkOrderId, std::string extra) {
        ZBOrderInfo o;
        o.orderId = std::move(gameOrderId);
        o.transactionID = std::move(sdkOrderId);
        o.payload = std::move(extra);
        return o;
    }
};

// A purchase record with the fields of a purchase report to the server; no
// native code reads or writes them.
class PurchaseServerData {
public:
    std::optional<std::string> id, appId, packName, partnerId, productId, productName, originalProductId, uid,
        regionKey, partnerUid, clientBindMsg, clientIp;
    int32_t mode = 0;
    int32_t amount = 0;
    std::optional<std::string> originalAmount, currency, originalCurrency, originalOrderId;
    int64_t clientCreateTime = 0, clientStartTime = 0;
    std::optional<std::string> receipt, originalTransactionId, transactionId, signature, jsonData, errInfo, deviceId,
        adjustId, version, deviceType, osVersion;
    int32_t param_user_level = 0;
    std::optional<std::string> activity_type;
    bool sandbox = false;
};
