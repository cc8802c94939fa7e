#ifndef CLASSES_UI_WIDGET_AWAITEDREPLIES_H
#define CLASSES_UI_WIDGET_AWAITEDREPLIES_H

#include "Network/NetworkCenter.h"

#include "platform/CCCommon.h"

#include <deque>

// The requests of one kind that a page sent and whose answers have not come yet, for requests
// that cost money. The network centre pairs each reply with the request it answers; a page takes
// a reply only when that request is one of its own. So a repeated reply, a late one to a page of
// the same kind that has since closed (even once the page opened again has asked too) and one to
// nothing asked change nothing, and nothing is shown or stored twice. A request that timed out
// stays this page's: its late reply still tells what the server did. Main thread only.
class CAwaitedReplies {
public:
    // `what` names the request in the log; a literal.
    explicit CAwaitedReplies(const char* what) : m_what(what) {}

    // `request`: what the network centre's send returned (0, nothing went out, is not kept).
    // `tag`: the page's own note on the request, handed back by take.
    void sent(unsigned long request, long long tag = 0)
    {
        if (request != 0) {
            m_requests.push_back(Request{request, tag});
        }
    }
    // For the reply being handed out: true when it answers a request of this page, whose tag
    // goes to `tag`; false, with a log line, otherwise.
    bool take(long long* tag = nullptr)
    {
        const unsigned long answered = CNetworkCenter::getInstance()->getAnsweredRequest();
        // Answers come in the order asked: requests of this page older than the one answered
        // were refused, or went with a link that is gone.
        bool mine = false;
        while (!m_requests.empty() && m_requests.front().number <= answered) {
            if (m_requests.front().number == answered) {
                mine = true;
                if (tag != nullptr) {
                    *tag = m_requests.front().tag;
                }
            }
            m_requests.pop_front();
        }
        if (!mine) {
            engine::CCLog("%s: a reply to no request of this page; ignored", m_what);
        }
        return mine;
    }
    // Requests of this page whose answers have not come (refused ones until a later answer).
    size_t count() const { return m_requests.size(); }

private:
    struct Request {
        unsigned long number;
        long long tag;
    };

    const char* m_what;
    std::deque<Request> m_requests;
};

#endif
