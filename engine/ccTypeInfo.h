#ifndef ENGINE_CCTYPEINFO_H
#define ENGINE_CCTYPEINFO_H

#include <cctype>
#include <typeinfo>

namespace engine {

// Class-type id: a 32-bit hash of a run-time type name, computed once per class.
class TypeInfo {
public:
    virtual unsigned int getClassTypeInfo() = 0;

protected:
    ~TypeInfo() = default;
};

// value <- (value * 16777619) XOR upper(c) over the bytes, in 32-bit arithmetic.
inline unsigned int getHashCodeByString(const char* key)
{
    unsigned int hash = 0;
    for (; *key != '\0'; ++key) {
        hash *= 16777619u;
        hash ^= static_cast<unsigned int>(std::toupper(static_cast<unsigned char>(*key)));
    }
    return hash;
}

// The id of T's run-time type name; the local static is the one-time guard.
template <typename T>
unsigned int ccTypeInfoHash()
{
    static const unsigned int id = getHashCodeByString(typeid(T).name());
    return id;
}

} // namespace engine

#endif
