#ifndef CLASSES_UI_WIDGET_AWAITEDREPLIES_H
#define CLASSES_UI_WIDGET_AWAITEDREPLIES_H

#include "platform/CCCommon.h"

// The requests of one kind that a page sent and whose replies have not come yet, for requests
// that cost money. A reply is taken only while one is awaited: a repeated reply, or a late one to
// a request of a page of the same kind that has since closed, finds none and changes nothing, so
// nothing is shown or stored twice. A request that timed out stays awaited: its late reply still
// tells what the server did. Main thread only.
class CAwaitedReplies {
public:
    // `what` names the request in the log; a literal.
    explicit CAwaitedReplies(const char* what) : m_what(what) {}

    void sent() { ++m_count; }
    // One awaited reply taken; false, with a log line, when none is awaited.
    bool take()
    {
        if (m_count <= 0) {
            engine::CCLog("%s: a reply that no request of this page awaits; ignored", m_what);
            return false;
        }
        --m_count;
        return true;
    }
    int count() const { return m_count; }

private:
    const char* m_what;
    int m_count = 0;
};

#endif
