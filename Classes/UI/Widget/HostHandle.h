#ifndef CLASSES_UI_WIDGET_HOSTHANDLE_H
#define CLASSES_UI_WIDGET_HOSTHANDLE_H

#include <memory>

// A popup reports to the page or popup that opened it, and that opener may be removed first (a
// reply, a logout, a page switch). The opener keeps a CHostAnchor member built on itself; a
// popup keeps the CHostRef it hands out and asks get() before each report: null once the anchor
// is gone, so a report to a gone host is skipped. Main thread only.
template <class T>
class CHostRef;

template <class T>
class CHostAnchor {
public:
    explicit CHostAnchor(T* host) : m_cell(std::make_shared<T*>(host)) {}
    // Cleared first, so that a report made while the host's members are torn down is skipped too.
    ~CHostAnchor() { *m_cell = nullptr; }
    CHostAnchor(const CHostAnchor&) = delete;
    CHostAnchor& operator=(const CHostAnchor&) = delete;

    CHostRef<T> ref() const { return CHostRef<T>(m_cell); }
    // For a host that stops taking reports before it goes (closed but kept alive by an action).
    void revoke() { *m_cell = nullptr; }

private:
    std::shared_ptr<T*> m_cell;
};

template <class T>
class CHostRef {
public:
    CHostRef() = default;

    T* get() const
    {
        std::shared_ptr<T*> cell = m_cell.lock();
        return cell ? *cell : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }

private:
    friend class CHostAnchor<T>;
    explicit CHostRef(const std::shared_ptr<T*>& cell) : m_cell(cell) {}

    std::weak_ptr<T*> m_cell;
};

#endif
