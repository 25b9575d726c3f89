/* DES (FIPS 46-3), ECB mode, PKCS#5 padding, for encrypted frame bodies. */
#ifndef SL_DES_H
#define SL_DES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The platform's body key: 8 ASCII characters used as the key bytes.
 * Settable through netsdk_config.des_key / sl_des_set_protocol_key. */
#define SL_DES_DEFAULT_KEY "lomdv5.3"

typedef struct sl_des_ctx {
    uint64_t subkeys[16]; /* 48-bit round keys */
} sl_des_ctx;

/* Parity bits (the low bit of each byte) are ignored, as DES does. */
void sl_des_init(sl_des_ctx *ctx, const unsigned char key[8]);
void sl_des_encrypt_block(const sl_des_ctx *ctx, const unsigned char in[8], unsigned char out[8]);
void sl_des_decrypt_block(const sl_des_ctx *ctx, const unsigned char in[8], unsigned char out[8]);

/* Replaces the protocol key (exactly 8 characters are used); NULL restores the
 * default. Returns 0, or -1 if the key is shorter than 8 characters. */
int sl_des_set_protocol_key(const char *key);

/* Encrypts with the protocol key and PKCS#5 padding. out must hold
 * len / 8 * 8 + 8 bytes; returns the encrypted length. */
size_t sl_des_encrypt_body(const unsigned char *in, size_t len, unsigned char *out);

/* Decrypts with the protocol key. len must be a non-zero multiple of 8 (else
 * nothing is written and len is returned with the input copied). Returns the
 * body length: len minus the pad count when the last decrypted byte is 1..8
 * (the pad bytes are not checked), else len. */
size_t sl_des_decrypt_body(const unsigned char *in, size_t len, unsigned char *out);

#ifdef __cplusplus
}
#endif

#endif
