/*
 * Produces the installer bytes the simulator offers as an update, and an Ed25519 detached
 * signature over any data. The key pair is derived again on each call from a fixed seed, so the
 * same data always yields the same signature.
 */
#include "updatepackage.h"

#include <sodium.h>

namespace sim {

QByteArray demoInstaller()
{
    return QByteArrayLiteral("#!/bin/sh\n"
                             "# Update offered by platform-sim: installs nothing.\n"
                             "echo \"platform-sim demo installer $*\"\n"
                             "exit 0\n");
}

QByteArray testSignature(const QByteArray &data)
{
    static const unsigned char seed[crypto_sign_SEEDBYTES + 1] = "ruvo-update-test-seed-not-secret";
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    // An empty result means libsodium could not initialise or derive the key pair; callers get no
    // partial signature.
    if (sodium_init() < 0 || crypto_sign_seed_keypair(publicKey, secretKey, seed) != 0)
        return QByteArray();
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()), secretKey);
    sodium_memzero(secretKey, sizeof secretKey);
    return signature;
}

} // namespace sim
