#ifndef CLASSES_NETWORK_NETWORKPACKAGE_H
#define CLASSES_NETWORK_NETWORKPACKAGE_H

#include <mutex>
#include <string>

// Base of objects shared between the main, network and send threads: the count lives under
// its own mutex, and the last release deletes on whichever thread it happens.
class CPtrBase {
public:
    CPtrBase() = default;
    virtual ~CPtrBase() = default;
    CPtrBase(const CPtrBase&) = delete;
    CPtrBase& operator=(const CPtrBase&) = delete;

    int AddRef();
    int Release();

private:
    int m_nRef = 0;
    std::mutex m_mutex;
};

// Intrusive pointer to a CPtrBase-derived object.
template <class T>
class CQIPtr {
public:
    CQIPtr() = default;
    CQIPtr(T* p) : m_p(p) // NOLINT: implicit on purpose, like a raw pointer
    {
        if (m_p) {
            m_p->AddRef();
        }
    }
    CQIPtr(const CQIPtr& other) : CQIPtr(other.m_p) {}
    CQIPtr(CQIPtr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
    ~CQIPtr()
    {
        if (m_p) {
            m_p->Release();
        }
    }
    CQIPtr& operator=(const CQIPtr& other)
    {
        setPtr(other.m_p);
        return *this;
    }
    CQIPtr& operator=(CQIPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = m_p;
            m_p = other.m_p;
            other.m_p = nullptr;
            if (old) {
                old->Release();
            }
        }
        return *this;
    }
    // Takes the new reference before dropping the old one, so self-assignment is harmless.
    void setPtr(T* p)
    {
        if (p) {
            p->AddRef();
        }
        T* old = m_p;
        m_p = p;
        if (old) {
            old->Release();
        }
    }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    T* get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// One byte string: a whole outgoing frame or one received chunk.
class CNetworkPackage : public CPtrBase {
public:
    CNetworkPackage() = default;
    ~CNetworkPackage() override = default;

    void setData(const void* data, int length);
    void appendData(const void* data, int length);
    const char* getData() const { return m_data.data(); }
    int getDataSize() const { return static_cast<int>(m_data.size()); }
    std::string& data() { return m_data; }
    const std::string& data() const { return m_data; }
    void clear() { m_data.clear(); }

private:
    std::string m_data;
};

typedef CQIPtr<CNetworkPackage> NetworkPackagePtr;

#endif
