#ifndef CLASSES_CHANNEL_SDKLOGINBRIDGE_H
#define CLASSES_CHANNEL_SDKLOGINBRIDGE_H

#include <string>

// Turns the game's sign-in and payment requests into calls of the installed channel SDK.
// Main thread only.
class SDKLoginBridge {
public:
    static SDKLoginBridge* shareInstance();

    void login();
    void showUserCenter();
    // Logs the current user out in the SDK, then shows the login view.
    void switchAccount();
    // price in hundredths; the SDK takes whole units.
    void doPay(int price, std::string zoneId, std::string orderId, std::string serverAddress, long long playerId,
               int productId, int platformId, std::string title);

    // "<address>_<player>_<product>_<platform>".
    static std::string billNumber(const std::string& serverAddress, long long playerId, int productId, int platformId);

private:
    SDKLoginBridge() = default;
};

#endif
