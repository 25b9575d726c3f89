#pragma once

#include <QString>
#include <QtGlobal>

// The one place where values from the platform are checked before they touch the
// operator's machine: names and ids that become file names, URLs the client fetches or
// uploads to, and the sizes it accepts. Pure functions; every caller (snapshots,
// recordings, downloads, face pictures, uploads, cloud clips, the updater, the session's
// pushes) goes through them.
namespace outside {

// ---- file names ----------------------------------------------------------------------

// Longest file name the maker produces (characters, before the folder).
constexpr int kNameChars = 96;

// A platform name or id reduced to a file name: letters (any script), digits, "-", "_"
// and "." are kept, everything else (path separators, NUL, control characters, ":" ...)
// becomes "_"; leading dots and trailing dots/spaces are dropped, so "." and ".." cannot
// come out; a Windows device name (CON, NUL, COM1 ...) gets a "_" in front; the result is
// at most `maxChars` long (its extension kept). Empty when nothing usable is left.
QString safeName(const QString &raw, int maxChars = kNameChars);

struct Placed
{
    QString path;  // the absolute, clean final path; empty when refused
    QString error; // why it was refused; empty when placed
    bool ok() const { return error.isEmpty(); }
};

// `fileName` made safe with safeName and joined to `folder`; refused (with a message)
// when the folder is empty or relative, the name is empty after cleaning, or the final
// path, symbolic links of the existing folder resolved, would not lie inside the folder.
Placed placeUnder(const QString &folder, const QString &fileName);

// True when `path` lies strictly inside `folder` (both made absolute and clean; an
// existing folder or parent is compared through its canonical form).
bool liesUnder(const QString &folder, const QString &path);

// For writers that receive a whole path from the user interface (snapshots, recordings,
// downloads): "" when the path is absolute, has no NUL or control character, no "." or
// ".." component and a file name of at most kNameChars + 16 characters; otherwise why not.
QString pathRefusal(const QString &path);

// ---- URLs ----------------------------------------------------------------------------

// "" when `url` may be fetched or uploaded to: an absolute http or https URL with a host
// and no user name or password in it. Everything else (file:, ftp:, data:, a bare local
// path, a relative URL) is refused with the reason. The host is not restricted: uploads
// and downloads go to the address the platform's answer names for that purpose (its
// storage hosts are not the login host); what makes them safe is the scheme, the size
// cap and the checked target path.
QString urlRefusal(const QString &url);
inline bool isTransferUrl(const QString &url) { return urlRefusal(url).isEmpty(); }

// ---- sizes ---------------------------------------------------------------------------

constexpr qint64 kMiB = 1024 * 1024;
// A picture (alarm picture, face picture, inspection picture) downloaded or uploaded.
constexpr qint64 kPictureBytes = 20 * kMiB;
// A download whose span is not known (alarm clips and pictures).
constexpr qint64 kUnspannedDownloadBytes = 256 * kMiB;
// The updater's installer and its detached signature (exactly this long).
constexpr qint64 kInstallerBytes = 512 * kMiB;
constexpr int kSignatureBytes = 64;
// A pushed notification or a media side message handed to the user interface.
constexpr int kPushBytes = 8 * 1024;
// How much of an answer that is not JSON goes into the log.
constexpr int kLoggedAnswerChars = 256;
// Longest platform string (a name, a label) kept in a model or shown on screen.
constexpr int kShownTextChars = 256;
// A face picture's largest side before it is decoded.
constexpr int kFacePictureSide = 4096;

// The cap of a download without a known span: a picture (by its target's extension: jpg,
// jpeg, png, bmp) kPictureBytes, anything else kUnspannedDownloadBytes.
qint64 downloadBytesFor(const QString &targetPath);

// The largest recording download of a span of `seconds`: 2 MiB a second (16 Mbit/s,
// above any camera's main stream) plus 32 MiB; kUnspannedDownloadBytes when the span is
// not positive.
qint64 recordingBytes(qint64 seconds);

// The first `maxChars` characters of `text` (a surrogate pair is not split).
QString capText(const QString &text, int maxChars = kShownTextChars);

} // namespace outside
