#include "AppController.h"

#include "Login/LoginNetworkControl.h"

#include "AppDelegate.h"
#include "LocalNotification.h"

#include "Launch/LaunchFrame.h"

#include "Channel/ChannelSdk.h"
#include "Channel/RootViewController.h"

#include "Network/NetworkCenter.h"

#include "CCDirector.h"
#include "SimpleAudioEngine.h"
#include "network/HttpClient.h"

using namespace engine;

namespace {

int g_listener = 0;

} // namespace

int AppController::launch(AppDelegate* application, const ClientConfig& config)
{
    LaunchFrame::setContentServer(config.contentServer, config.storageFolder);
    initSDK(config);
    CLoginNetworkControl::getInstance()->setServicePhone(config.servicePhone);
    LocalNotification().resetAllLocalNotification();
    listenToLifeCycle();
    return application->run();
}

void AppController::initSDK(const ClientConfig& config)
{
    RootViewController::Settings settings;
    settings.appId = config.channelAppId;
    settings.appKey = config.channelAppKey;
    settings.accountHost = config.accountHost;
    settings.accountPort = config.accountPort;
    settings.servicePhone = config.channelServicePhone;
    settings.serviceIm = config.channelServiceIm;
    RootViewController::getInstance()->configure(settings);
    CChannelSdk* sdk = CChannelSdk::sharedInstance();
    sdk->setAppId(config.channelAppId, config.channelAppKey);
    sdk->setDelegate(RootViewController::getInstance());
    sdk->setIsNSlogData(false);
    sdk->setIsLongComet(true);
    sdk->setIsLogOutPushLoginView(true);
    sdk->checkGameUpdate();
}

void AppController::applicationWillResignActive()
{
    CCDirector::sharedDirector()->pause();
}

void AppController::applicationDidBecomeActive()
{
    CCDirector::sharedDirector()->resume();
}

void AppController::listenToLifeCycle()
{
    if (g_listener != 0) {
        return;
    }
    g_listener = CCApplication::addEventListener([](ccApplicationEvent event) {
        switch (event) {
        case ccApplicationEvent::kEnterBackground:
        case ccApplicationEvent::kExit:
            LocalNotification().addLocalNotification();
            break;
        case ccApplicationEvent::kEnterForeground:
            LocalNotification().resetAllLocalNotification();
            break;
        }
    });
}

void AppController::stopListening()
{
    if (g_listener != 0) {
        CCApplication::removeEventListener(g_listener);
        g_listener = 0;
    }
}

void AppController::shutdown()
{
    stopListening();
    CNetworkCenter::getInstance()->disconnect();
    // Before the director: the client's dispatcher is on the director's scheduler.
    extension::CCHttpClient::destroyInstance();
    if (CCDirector::hasSharedDirector()) {
        CCDirector* director = CCDirector::sharedDirector();
        director->end();
        // The purge asked for runs in this pass; nothing is drawn.
        director->mainLoop();
    }
    audio::SimpleAudioEngine::end();
}
