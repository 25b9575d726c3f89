/*
 * Reduces names and ids from the platform to single file names, checks that a path stays inside a
 * folder, and refuses unfit paths and URLs. placeUnder chains the steps: safeName cleans the name,
 * the folder and name are joined, and liesUnder compares both through resolved. The refusal
 * functions return an empty string to accept, otherwise a short reason. The size functions pick a
 * download cap from a target's extension or a recording's span.
 */
#include "outsideinput.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace outside {

namespace {

// Each half of a surrogate pair is replaced on its own, so one character outside the basic plane
// becomes "__".
bool keptChar(QChar c)
{
    if (c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.'))
        return true;
    return !c.isSurrogate() && c.isLetterOrNumber();
}

bool isDeviceName(const QString &name)
{
    // Only the text before the first dot counts, upper-cased, so "nul.txt.bak" still matches
    // "NUL".
    const QString base = name.section(QLatin1Char('.'), 0, 0).toUpper();
    static const QStringList plain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (plain.contains(base))
        return true;
    // Exactly one digit after COM or LPT: "com1.log" matches, "COM10" (five characters) does not.
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return base.at(3) >= QLatin1Char('0') && base.at(3) <= QLatin1Char('9');
    return false;
}

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// The absolute, clean form of `path`, through the canonical form of its deepest existing
// ancestor, so a symbolic link inside the folder cannot lead out of it.
QString resolved(const QString &path)
{
    QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QString tail;
    QString head = clean;
    // Walks up one component at a time, moving each into `tail`. For "/data/out/new/a.jpg" with
    // only "/data/out" existing, tail becomes "new/a.jpg" and is appended to the canonical
    // "/data/out".
    while (!head.isEmpty()) {
        const QFileInfo info(head);
        // isSymLink also catches a link whose target is gone, which then gets an empty canonical
        // path and is refused.
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty())
                return QString(); // a dangling link: refuse rather than guess
            return tail.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + tail);
        }
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        // No parent left above: the cleaned path is returned without canonical resolution.
        if (slash <= 0)
            break;
        tail = tail.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + QLatin1Char('/') + tail;
        head = head.left(slash);
    }
    return clean;
}

} // namespace

QString safeName(const QString &raw, int maxChars)
{
    QString name;
    name.reserve(raw.size());
    for (const QChar c : raw)
        name += keptChar(c) ? c : QLatin1Char('_');
    // Leading dots are stripped after replacement, so "../x" becomes ".._x" and then "_x".
    int start = 0;
    while (start < name.size() && name.at(start) == QLatin1Char('.'))
        ++start;
    name = name.mid(start);
    while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))))
        name.chop(1);
    if (name.isEmpty() || maxChars <= 0)
        return QString();
    if (isDeviceName(name))
        name.prepend(QLatin1Char('_'));
    // The extension length includes its dot. With maxChars 96 and a 120-character name ending
    // ".jpg", left(92) plus ".jpg" gives 96. A dot at position 0, or an extension over 10
    // characters or not shorter than maxChars, means a plain cut.
    if (name.size() > maxChars) {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const int extension = dot > 0 ? name.size() - dot : 0;
        if (extension > 0 && extension <= 10 && extension < maxChars)
            name = name.left(maxChars - extension) + name.mid(dot);
        else
            name = name.left(maxChars);
    }
    return name;
}

bool liesUnder(const QString &folder, const QString &path)
{
    // NUL is refused before any file system call sees the strings.
    if (folder.isEmpty() || path.isEmpty() || folder.contains(QChar(0)) || path.contains(QChar(0)))
        return false;
    const QString base = resolved(folder);
    const QString target = resolved(path);
    if (base.isEmpty() || target.isEmpty())
        return false;
    // The trailing "/" keeps "/data/out2/x" from matching "/data/out". The length test refuses the
    // folder itself.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    return target.size() > prefix.size() && target.startsWith(prefix, kPathCase);
}

Placed placeUnder(const QString &folder, const QString &fileName)
{
    Placed placed;
    if (folder.trimmed().isEmpty()) {
        placed.error = QStringLiteral("no save folder is set");
        return placed;
    }
    if (QDir::isRelativePath(folder) || folder.contains(QChar(0))) {
        placed.error = QStringLiteral("the save folder is not an absolute path: ") + capText(folder, 200);
        return placed;
    }
    const QString name = safeName(fileName);
    if (name.isEmpty()) {
        placed.error = QStringLiteral("no usable file name in \"%1\"").arg(capText(fileName, 80));
        return placed;
    }
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
    // The name holds no separator, but an existing entry with that name may be a symbolic link
    // that resolves outside the folder.
    if (!liesUnder(folder, path)) {
        placed.error = QStringLiteral("\"%1\" would not lie inside %2").arg(name, capText(folder, 200));
        return placed;
    }
    placed.path = path;
    return placed;
}

QString pathRefusal(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("empty path");
    // The range below 0x20 includes NUL.
    for (const QChar c : path)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("control character in path");
    if (QDir::isRelativePath(path))
        return QStringLiteral("not an absolute path");
    // Backslashes count as separators, so "C:\a\..\b" is also caught.
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString &part : parts)
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return QStringLiteral("\".\" or \"..\" in path");
    // A path ending in a separator has an empty last component.
    if (parts.last().isEmpty())
        return QStringLiteral("no file name");
    if (parts.last().size() > kNameChars + 16)
        return QStringLiteral("file name too long");
    return QString();
}

QString urlRefusal(const QString &url)
{
    if (url.isEmpty())
        return QStringLiteral("empty address");
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative())
        return QStringLiteral("not an absolute URL");
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("scheme \"%1\" refused: only http and https").arg(capText(scheme, 16));
    if (parsed.host().isEmpty())
        return QStringLiteral("no host");
    if (!parsed.userName().isEmpty() || !parsed.password().isEmpty())
        return QStringLiteral("user name or password in the address");
    return QString();
}

qint64 downloadBytesFor(const QString &targetPath)
{
    static const QStringList pictures = {"jpg", "jpeg", "png", "bmp"};
    // Without a dot, section returns the whole path, so the contains check keeps "/tmp/png" from
    // counting as a picture.
    const QString extension = targetPath.section(QLatin1Char('.'), -1).toLower();
    return targetPath.contains(QLatin1Char('.')) && pictures.contains(extension) ? kPictureBytes
                                                                                 : kUnspannedDownloadBytes;
}

qint64 recordingBytes(qint64 seconds)
{
    if (seconds <= 0)
        return kUnspannedDownloadBytes;
    // For 60 seconds: 60 × 2 MiB + 32 MiB = 152 MiB. Spans longer than a day are capped at 86400
    // seconds.
    const qint64 capped = qMin<qint64>(seconds, 24 * 3600);
    return capped * 2 * kMiB + 32 * kMiB;
}

QString capText(const QString &text, int maxChars)
{
    if (maxChars <= 0)
        return QString();
    if (text.size() <= maxChars)
        return text;
    int n = maxChars;
    // If the cut would leave a lone high surrogate, it is dropped too. A pair at positions 4–5
    // with maxChars 5 leaves 4 characters.
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

} // namespace outside
