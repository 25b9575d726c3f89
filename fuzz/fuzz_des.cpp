// DES body decryption: any length is accepted, the unpadded length stays
// within the input, and encryption followed by decryption gives the input.
#include "sl_des.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Owned copies: never a null pointer, even for empty input (libFuzzer may pass null).
    std::vector<uint8_t> in(size ? size : 1);
    if (size)
        std::copy(data, data + size, in.begin());
    std::vector<uint8_t> out(size ? size : 1);
    const size_t n = sl_des_decrypt_body(in.data(), size, out.data());
    if (n > size)
        std::abort();
    if (size && size % 8 == 0 && n + 8 < size)
        std::abort();
    if (size % 8 != 0 && (n != size || std::memcmp(out.data(), in.data(), size) != 0))
        std::abort();

    std::vector<uint8_t> enc(size / 8 * 8 + 8);
    const size_t e = sl_des_encrypt_body(in.data(), size, enc.data());
    if (e != enc.size())
        std::abort();
    std::vector<uint8_t> back(e ? e : 1);
    const size_t b = sl_des_decrypt_body(enc.data(), e, back.data());
    if (b != size || (size && std::memcmp(back.data(), in.data(), size) != 0))
        std::abort();
    return 0;
}
