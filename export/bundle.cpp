/*
 * Signs and checks export bundles with libsodium Ed25519. loadOrCreateKey makes or reads the
 * installation's secret key file and always derives the public half from the secret on disk. sign
 * and signatureHolds wrap detached signatures over the manifest bytes. verify reads the manifest,
 * signature and key text from a bundle folder, checks the signature, then each listed file's size
 * and SHA-256, then flags anything unlisted, collecting one FileCheck per finding. report turns
 * that Verdict into lines, and the functions that call libsodium first check sodiumReady.
 */
#include "bundle.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <sodium.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace bundle {

const char *const kManifest = "manifest.json";
const char *const kSignature = "manifest.sig";
const char *const kPublicKey = "public.key";
const char *const kKeyFile = "export-signing.key";

namespace {

// Cap on the manifest verify will read; a larger manifest is reported as missing or unreadable.
constexpr qint64 kManifestBytes = 4 * 1024 * 1024;

// sodium_init runs once, on the first call, through the static's initialisation; later calls reuse
// the result, so a failed start is not retried.
bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads at most cap + 1 bytes, so a file that grows between size() and read() still fails. *ok is
// true only when the file opened and no more than cap bytes came back. On failure the returned
// bytes may be partial, so callers go by *ok or by the size they need.
QByteArray readSmall(const QString &path, qint64 cap, bool *ok)
{
    QFile f(path);
    *ok = false;
    if (!f.open(QIODevice::ReadOnly) || f.size() > cap)
        return QByteArray();
    QByteArray data = f.read(cap + 1);
    *ok = data.size() <= cap;
    return data;
}

// Fails when the path already exists. On Unix, O_EXCL and mode 0600 apply at creation, so the
// secret is never in a file with a wider mode. Short writes are looped, a failed write unlinks the
// file, and it is fsynced before close. Elsewhere the owner-only permissions are set after the
// file is opened.
bool writeOwnerOnly(const QString &path, const QByteArray &data)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n <= 0) {
            ::close(fd);
            ::unlink(name.constData());
            return false;
        }
        done += n;
    }
    // Result kept so that close still runs; the write counts only when both fsync and close
    // succeed.
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
#else
    QFile f(path);
    if (f.exists() || !f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return f.write(data) == data.size() && f.flush();
#endif
}

} // namespace

// Checks lengths only, not whether the bytes form a working key pair.
bool Key::valid() const
{
    return secret.size() == int(crypto_sign_SECRETKEYBYTES) && pub.size() == int(crypto_sign_PUBLICKEYBYTES);
}

Key loadOrCreateKey(const QString &folder, QString *error)
{
    Key key;
    if (!sodiumReady()) {
        *error = QStringLiteral("libsodium did not start");
        return key;
    }
    const QString path = QDir(folder).filePath(QLatin1String(kKeyFile));
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(folder);
        // This public half is not stored. The key returned is always derived below from the secret
        // read back, so a new key and a loaded one take the same path.
        QByteArray pub(int(crypto_sign_PUBLICKEYBYTES), '\0');
        QByteArray secret(int(crypto_sign_SECRETKEYBYTES), '\0');
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(pub.data()), reinterpret_cast<unsigned char *>(secret.data()));
        const bool written = writeOwnerOnly(path, secret);
        // Wipes the in-memory secret whether or not the write succeeded.
        sodium_memzero(secret.data(), size_t(secret.size()));
        if (!written && !QFileInfo::exists(path)) {
            *error = QStringLiteral("cannot create the signing key file");
            return key;
        }
        // written, or made by another copy at the same moment: read what is there
    }
#ifdef Q_OS_UNIX
    {
        struct stat st;
        const QByteArray name = QFile::encodeName(path);
        // Narrows only when group or other bits are set: a 0644 file becomes 0600, while 0600 or
        // 0400 is left as it is.
        if (::stat(name.constData(), &st) == 0 && (st.st_mode & 077))
            ::chmod(name.constData(), 0600);
    }
#else
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
    bool ok = false;
    // The cap equals the key size, so a longer file fails ok and a shorter one fails the size
    // test; a damaged file is reported, never rewritten.
    const QByteArray secret = readSmall(path, crypto_sign_SECRETKEYBYTES, &ok);
    if (!ok || secret.size() != int(crypto_sign_SECRETKEYBYTES)) {
        *error = QStringLiteral("the signing key file is damaged");
        return key;
    }
    QByteArray pub(int(crypto_sign_PUBLICKEYBYTES), '\0');
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(pub.data()),
                                 reinterpret_cast<const unsigned char *>(secret.constData()));
    key.secret = secret;
    key.pub = pub;
    return key;
}

// Streams the file in 1 MiB blocks, so memory stays flat for large files. A read error at any
// point gives an empty string, which verify treats as a mismatch.
QString sha256OfFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Uninitialized skips zero-filling; only the first n bytes of each read are hashed.
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(block.data(), block.size());
        if (n < 0)
            return QString();
        if (n == 0)
            break;
        h.addData(block.constData(), int(n));
    }
    return QString::fromLatin1(h.result().toHex());
}

// Empty when libsodium did not start or the key has the wrong lengths. Only the secret is passed
// to libsodium. The length out-pointer is null because a detached signature is always
// crypto_sign_BYTES long.
QByteArray sign(const Key &key, const QByteArray &message)
{
    if (!sodiumReady() || !key.valid())
        return QByteArray();
    QByteArray sig(int(crypto_sign_BYTES), '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
                         reinterpret_cast<const unsigned char *>(key.secret.constData()));
    return sig;
}

bool signatureHolds(const QByteArray &pub, const QByteArray &message, const QByteArray &signature)
{
    // Sizes are checked before libsodium reads the buffers, so short inputs simply fail.
    if (!sodiumReady() || pub.size() != int(crypto_sign_PUBLICKEYBYTES) || signature.size() != int(crypto_sign_BYTES))
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()),
                                       reinterpret_cast<const unsigned char *>(message.constData()),
                                       quint64(message.size()),
                                       reinterpret_cast<const unsigned char *>(pub.constData()))
        == 0;
}

QByteArray publicKeyText(const QByteArray &pub)
{
    // toHex gives lowercase, so 32 bytes become 64 digits plus a line feed, 65 bytes, well under
    // verify's 1024-byte read cap.
    return pub.toHex() + '\n';
}

QByteArray publicKeyFromText(const QByteArray &text)
{
    // trimmed drops the line feed and any surrounding whitespace.
    const QByteArray t = text.trimmed();
    if (t.size() != 2 * int(crypto_sign_PUBLICKEYBYTES))
        return QByteArray();
    // An explicit check is needed because QByteArray::fromHex skips invalid characters instead of
    // failing. Either letter case is accepted.
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return QByteArray();
    return QByteArray::fromHex(t);
}

QString fingerprint(const QByteArray &pub)
{
    // Uses the first 8 bytes of the hash, as 16 hex digits, so that "abcd1234ef567890" would read
    // "abcd 1234 ef56 7890".
    const QString hex = QString::fromLatin1(QCryptographicHash::hash(pub, QCryptographicHash::Sha256).toHex().left(16));
    return hex.mid(0, 4) + ' ' + hex.mid(4, 4) + ' ' + hex.mid(8, 4) + ' ' + hex.mid(12, 4);
}

bool Verdict::allGood() const
{
    // An empty list counts as not verified; unsure entries have good false, so they fail too.
    if (files.isEmpty())
        return false;
    for (const FileCheck &f : files)
        if (!f.good)
            return false;
    return true;
}

namespace {

bool plainName(const QString &name)
{
    // Rejects empty names, names over 255 characters, separators, NUL and a leading dot. A
    // manifest entry can therefore only reach a visible file directly inside the bundle folder.
    return !name.isEmpty() && name.size() <= 255 && !name.contains('/') && !name.contains('\\') && name != "."
        && name != ".." && !name.contains(QChar(0)) && !name.startsWith('.');
}

} // namespace

// Order matters: a missing manifest ends the check with a single entry. The signature finding
// always precedes a JSON failure, which ends the check. Listed files follow in manifest order, and
// strays come last.
Verdict verify(const QString &folder, const QByteArray &pinnedKey)
{
    Verdict v;
    const QDir dir(folder);
    const QString manifestName = QLatin1String(kManifest);
    bool ok = false;
    const QByteArray manifest = readSmall(dir.filePath(manifestName), kManifestBytes, &ok);
    if (!ok) {
        v.files.append({manifestName, false, QStringLiteral("missing or unreadable")});
        return v;
    }
    // Failures of these two reads show up below as a wrong signature size or an empty parsed key.
    const QByteArray sig = readSmall(dir.filePath(QLatin1String(kSignature)), 1024, &ok);
    const QByteArray keyText = readSmall(dir.filePath(QLatin1String(kPublicKey)), 1024, &ok);
    const QByteArray bundleKey = publicKeyFromText(keyText);
    QJsonParseError perr;
    const QJsonObject m = QJsonDocument::fromJson(manifest, &perr).object();
    // Used only to tell a replaced public.key from a changed manifest when the signature fails.
    const QByteArray namedKey = publicKeyFromText(m.value("public_key").toString().toLatin1());

    // A pinned key given by the receiver takes precedence over the bundle's own public.key.
    const QByteArray key = pinnedKey.isEmpty() ? bundleKey : pinnedKey;
    v.keyFingerprint = key.isEmpty() ? QString() : fingerprint(key);
    bool signedOk = false;
    if (key.isEmpty()) {
        v.files.append({QLatin1String(kPublicKey), false, QStringLiteral("missing or not a key")});
    } else if (sig.size() != int(crypto_sign_BYTES)) {
        v.files.append({QLatin1String(kSignature), false, QStringLiteral("missing or not a signature")});
    } else if (!signatureHolds(key, manifest, sig)) {
        // Without a pin, the key file is blamed when the manifest names a key other than
        // public.key. For example, if public.key is swapped for another key, the signature fails
        // and the two keys differ. Otherwise the manifest is blamed.
        if (pinnedKey.isEmpty() && !namedKey.isEmpty() && namedKey != bundleKey)
            v.files.append({QLatin1String(kPublicKey), false, QStringLiteral("not the key the manifest names")});
        else
            v.files.append({manifestName, false, QStringLiteral("signature does not match (changed after signing, or another key)")});
    } else {
        signedOk = true;
        v.files.append({manifestName, true, QString()});
        // The signature holds under the pin, but the bundle carries another key file.
        if (!pinnedKey.isEmpty() && bundleKey != pinnedKey)
            v.files.append({QLatin1String(kPublicKey), false, QStringLiteral("not the expected key")});
    }
    if (perr.error != QJsonParseError::NoError) {
        v.files.append({manifestName, false, QStringLiteral("not JSON")});
        return v;
    }
    // The three bundle files start out known, so they are never reported as strays.
    QSet<QString> known{manifestName, QLatin1String(kSignature), QLatin1String(kPublicKey)};
    const QJsonArray files = m.value("files").toArray();
    for (const QJsonValue &fv : files) {
        const QJsonObject f = fv.toObject();
        const QString name = f.value("file").toString();
        if (!plainName(name)) {
            // Cut to 80 characters so one long entry cannot swamp the report.
            v.files.append({name.left(80), false, QStringLiteral("not a plain file name")});
            continue;
        }
        known.insert(name);
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        if (!info.isFile()) {
            v.files.append({name, false, QStringLiteral("missing")});
            continue;
        }
        // A missing or non-numeric size reads as -1, which no file's size equals.
        if (info.size() != qint64(f.value("size").toDouble(-1))) {
            v.files.append({name, false, QStringLiteral("size differs")});
            continue;
        }
        const QString hash = sha256OfFile(path);
        // The manifest's digest is lowercased to match sha256OfFile. An empty hash from a read
        // error always differs.
        if (hash.isEmpty() || hash != f.value("sha256").toString().toLower()) {
            v.files.append({name, false, QStringLiteral("SHA-256 differs")});
            continue;
        }
        // a file whose hash holds is only as good as the manifest that lists it
        if (signedOk)
            v.files.append({name, true, QString()});
        else
            v.files.append({name, false, QStringLiteral("hash holds, but the manifest's signature does not"), true});
    }
    // Hidden and System make dot-files and special files count as strays. QDir::Files leaves
    // subfolders out, and sorting by name keeps the report in a stable order.
    const QStringList present = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : present)
        if (!known.contains(name))
            v.files.append({name, false, QStringLiteral("not listed in the manifest")});
    return v;
}

QStringList report(const Verdict &v)
{
    QStringList lines;
    for (const FileCheck &f : v.files)
        lines << (f.good     ? QStringLiteral("good  %1").arg(f.name)
                  : f.unsure ? QStringLiteral("??    %1: %2").arg(f.name, f.why)
                             : QStringLiteral("BAD   %1: %2").arg(f.name, f.why));
    if (!v.keyFingerprint.isEmpty())
        lines << QStringLiteral("signed with key %1").arg(v.keyFingerprint);
    // Any bad or unsure entry, or no entries at all, gives NOT verified.
    lines << (v.allGood() ? QStringLiteral("bundle verified") : QStringLiteral("bundle NOT verified"));
    return lines;
}

} // namespace bundle
