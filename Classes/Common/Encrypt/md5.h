#ifndef CLASSES_COMMON_ENCRYPT_MD5_H
#define CLASSES_COMMON_ENCRYPT_MD5_H

#include <cstdint>
#include <string>

// MD5 message digest (RFC 1321) of a whole byte string, computed in the constructor.
class MD5 {
public:
    typedef std::size_t size_type;

    explicit MD5(const std::string& text);

    // Same as hexdigest().
    std::string md5() const;
    // 32 lower-case hexadecimal characters; empty while not finalised.
    std::string hexdigest() const;

private:
    enum { blocksize = 64 };

    void init();
    void update(const unsigned char* input, size_type length);
    void update(const char* input, size_type length);
    MD5& finalize();
    void transform(const uint8_t block[blocksize]);

    // len counts bytes and is taken four at a time per word, so it should be a multiple of 4.
    static void decode(uint32_t output[], const uint8_t input[], size_type len);
    static void encode(uint8_t output[], const uint32_t input[], size_type len);

    static inline uint32_t F(uint32_t x, uint32_t y, uint32_t z);
    static inline uint32_t G(uint32_t x, uint32_t y, uint32_t z);
    static inline uint32_t H(uint32_t x, uint32_t y, uint32_t z);
    static inline uint32_t I(uint32_t x, uint32_t y, uint32_t z);
    static inline uint32_t rotate_left(uint32_t x, int n);
    static inline void FF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s, uint32_t ac);
    static inline void GG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s, uint32_t ac);
    static inline void HH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s, uint32_t ac);
    static inline void II(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, uint32_t s, uint32_t ac);

    // Set once the digest exists. hexdigest checks it before rendering.
    bool finalized = false;
    // Holds the bytes of a block that is not yet complete, fewer than blocksize.
    uint8_t buffer[blocksize] = {};
    uint32_t count[2] = {0, 0}; // bit count, low word first
    // The four 32-bit chaining words the digest is built from.
    uint32_t state[4] = {};
    // 16 bytes, which render as the 32 hexadecimal characters of hexdigest.
    uint8_t digest[16] = {};
};

#endif
