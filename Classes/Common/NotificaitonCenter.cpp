#include "NotificaitonCenter.h"

CNotificationCenter* CNotificationCenter::getInstance()
{
    // Lives for the whole process; observers may still unregister from static destructors.
    static CNotificationCenter* s_instance = new CNotificationCenter();
    return s_instance;
}

std::size_t CNotificationCenter::recordCount(NOTIFY_TYPE type) const
{
    auto it = m_delegates.find(type);
    return it == m_delegates.end() ? 0 : it->second.records.size();
}

std::size_t CNotificationCenter::liveRegistrationCount() const
{
    std::size_t live = 0;
    for (const auto& list : m_delegates) {
        for (const NOTIFY_DELEGATE& record : list.second.records) {
            live += record.removed ? 0 : 1;
        }
    }
    for (const NOTIFY_DELEGATE& record : m_pending) {
        live += record.removed ? 0 : 1;
    }
    return live;
}

void CNotificationCenter::registerNotification(NOTIFY_TYPE type, CNotificationDelegate* observer)
{
    if (!observer || _isDelegateExist(type, observer)) {
        return;
    }
    NOTIFY_DELEGATE record{false, type, observer};
    if (m_dispatchDepth > 0) {
        m_pending.push_back(record);
        return;
    }
    _pushDelegate(type, record);
}

void CNotificationCenter::unregisterNotification(NOTIFY_TYPE type, CNotificationDelegate* observer)
{
    if (!observer) {
        return;
    }
    // A registration still waiting for the dispatch to end is cancelled, or it would bring
    // back an observer that may be destroyed right after this call.
    m_pending.remove_if([&](const NOTIFY_DELEGATE& r) { return r.type == type && r.observer == observer; });

    auto it = m_delegates.find(type);
    if (it == m_delegates.end()) {
        return;
    }
    std::list<NOTIFY_DELEGATE>& records = it->second.records;
    for (auto rec = records.begin(); rec != records.end(); ++rec) {
        if (rec->removed || rec->observer != observer) {
            continue;
        }
        // While any dispatch runs removals only flag; the next sweep of this number erases.
        if (m_dispatchDepth > 0) {
            rec->removed = true;
        } else {
            records.erase(rec);
        }
        return;
    }
}

void CNotificationCenter::notify(NOTIFY_TYPE type, void* data)
{
    auto it = m_delegates.find(type);
    if (it == m_delegates.end()) {
        return;
    }
    // The map entry stays while walkers > 0, so this reference outlives nested dispatches.
    DelegateList& list = it->second;
    ++m_dispatchDepth;
    ++list.walkers;

    auto rec = list.records.begin();
    while (rec != list.records.end()) {
        if (!rec->removed) {
            rec->observer->notifyEvent(type, data);
        }
        // Only the one walk over this list may erase: an enclosing walk of the same number
        // stands on a node of it.
        if (rec->removed && list.walkers == 1) {
            rec = list.records.erase(rec);
        } else {
            ++rec;
        }
    }

    --list.walkers;
    if (list.walkers == 0 && list.records.empty()) {
        m_delegates.erase(it);
    }
    --m_dispatchDepth;
    if (m_dispatchDepth == 0) {
        _applyPending();
    }
}

void CNotificationCenter::_applyPending()
{
    // No handler runs here, so nothing can add to the pending list while it is drained.
    for (NOTIFY_DELEGATE& record : m_pending) {
        _pushDelegate(record.type, record);
    }
    m_pending.clear();
}

void CNotificationCenter::_pushDelegate(NOTIFY_TYPE type, NOTIFY_DELEGATE& record)
{
    m_delegates[type].records.push_back(record);
}

bool CNotificationCenter::_isDelegateExist(NOTIFY_TYPE type, CNotificationDelegate* observer) const
{
    for (const NOTIFY_DELEGATE& r : m_pending) {
        if (r.type == type && r.observer == observer) {
            return true;
        }
    }
    auto it = m_delegates.find(type);
    if (it == m_delegates.end()) {
        return false;
    }
    for (const NOTIFY_DELEGATE& r : it->second.records) {
        if (!r.removed && r.observer == observer) {
            return true;
        }
    }
    return false;
}
