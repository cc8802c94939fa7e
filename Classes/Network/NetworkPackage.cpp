/*
 * Gives shared objects a mutex-guarded reference count whose last Release deletes the object, and
 * lets a package replace or extend its byte string; null data or a non-positive length empties it
 * on set and changes nothing on append.
 */
#include "NetworkPackage.h"

int CPtrBase::AddRef()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ++m_nRef;
}

int CPtrBase::Release()
{
    int now;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        now = --m_nRef;
    }
    if (now == 0) {
        delete this;
    }
    return now;
}

void CNetworkPackage::setData(const void* data, int length)
{
    if (data == nullptr || length <= 0) {
        m_data.clear();
        return;
    }
    m_data.assign(static_cast<const char*>(data), static_cast<size_t>(length));
}

void CNetworkPackage::appendData(const void* data, int length)
{
    if (data == nullptr || length <= 0) {
        return;
    }
    m_data.append(static_cast<const char*>(data), static_cast<size_t>(length));
}
