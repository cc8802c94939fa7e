/*
 * Forwards the game's sign-in, account and payment requests to the CChannelSdk singleton; doPay
 * converts the price and builds the bill number that goes with the order.
 */
#include "SDKLoginBridge.h"

#include "ChannelSdk.h"

#include "Common/CommonFunc.h"

#include <cstdlib>

SDKLoginBridge* SDKLoginBridge::shareInstance()
{
    static SDKLoginBridge bridge;
    return &bridge;
}

void SDKLoginBridge::login()
{
    CChannelSdk::sharedInstance()->showLogin();
}

void SDKLoginBridge::showUserCenter()
{
    CChannelSdk::sharedInstance()->showCenter();
}

void SDKLoginBridge::switchAccount()
{
    CChannelSdk::sharedInstance()->QXlogout();
    CChannelSdk::sharedInstance()->showLogin();
}

std::string SDKLoginBridge::billNumber(const std::string& serverAddress, long long playerId, int productId,
                                       int platformId)
{
    // For example, "srv1", 42, 7 and 3 give "srv1_42_7_3".
    return FormatString("%s_%lld_%d_%d", serverAddress.c_str(), playerId, productId, platformId);
}

void SDKLoginBridge::doPay(int price, std::string zoneId, std::string orderId, std::string serverAddress,
                           long long playerId, int productId, int platformId, std::string title)
{
    // Integer division drops the remainder: a price of 1999 becomes 19.
    const int amount = price / 100;
    // atoi gives 0 for a zone id that does not start with a number.
    CChannelSdk::sharedInstance()->exchangeGoods(amount, billNumber(serverAddress, playerId, productId, platformId),
                                                 title, orderId, std::atoi(zoneId.c_str()));
}
