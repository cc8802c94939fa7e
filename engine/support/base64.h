#ifndef ENGINE_SUPPORT_BASE64_H
#define ENGINE_SUPPORT_BASE64_H

namespace engine {

// Decodes into `output`, which holds `output_capacity` bytes, and stores the number of bytes
// written in *output_len. Bytes outside the alphabet are skipped; leftover characters before
// the end (no padding) are dropped. Returns 0 on success, 1 when a padding "=" follows a lone
// character or the output would not fit.
int _base64Decode(const unsigned char* input, unsigned int input_len, unsigned char* output,
                  unsigned int output_capacity, unsigned int* output_len);

// Decodes into a new buffer (free with delete[]) and returns its length; on an error *out
// is null and the result 0.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

} // namespace engine

#endif
