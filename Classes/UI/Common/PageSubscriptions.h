#ifndef CLASSES_UI_COMMON_PAGESUBSCRIPTIONS_H
#define CLASSES_UI_COMMON_PAGESUBSCRIPTIONS_H

#include "Common/NotificaitonCenter.h"
#include "Network/NetworkCenter.h"

#include <cstddef>

// What a page hears while it is in the scene: its reply ids and bus events, two constant tables
// registered in onEnter and withdrawn in onExit from the same tables. Main thread only.
template <std::size_t N>
void registerPageReplies(const int (&replies)[N], CNetworkDataDelegate* page)
{
    CNetworkCenter* network = CNetworkCenter::getInstance();
    for (int reply : replies) {
        network->registerDataDelegate(reply, page);
    }
}

// Withdraws only the page's own registrations: a successor that registered the same ids
// before this page left keeps its replies.
template <std::size_t N>
void withdrawPageReplies(const int (&replies)[N], CNetworkDataDelegate* page)
{
    CNetworkCenter* network = CNetworkCenter::getInstance();
    for (int reply : replies) {
        network->unregisterDataDelegate(reply, page);
    }
}

template <std::size_t N>
void registerPageEvents(const NOTIFY_TYPE (&events)[N], CNotificationDelegate* page)
{
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    for (NOTIFY_TYPE type : events) {
        bus->registerNotification(type, page);
    }
}

template <std::size_t N>
void withdrawPageEvents(const NOTIFY_TYPE (&events)[N], CNotificationDelegate* page)
{
    CNotificationCenter* bus = CNotificationCenter::getInstance();
    for (NOTIFY_TYPE type : events) {
        bus->unregisterNotification(type, page);
    }
}

#endif
