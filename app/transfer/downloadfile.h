#pragma once

#include <QString>
#include <QTemporaryFile>
#include <memory>

// A download streamed into a temporary file beside its target, so a large recording
// never has to fit in memory and the target stays untouched until it is complete.
class DownloadFile
{
public:
    // `maxBytes`: the most this download may bring; a write beyond it fails the download
    // (0: no cap, for callers that bound the size themselves).
    explicit DownloadFile(const QString &targetPath, qint64 maxBytes = 0);

    bool isOpen() const;
    bool write(const QByteArray &data);
    // True once more than the cap arrived; the file is then failed.
    bool overCap() const { return m_overCap; }
    qint64 received() const { return m_received; }
    // Moves the finished file to `finalPath` (replacing it); false when that fails.
    bool commitTo(const QString &finalPath);
    // Drops what was received.
    void discard();

private:
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_failed = false;
    bool m_overCap = false;
    qint64 m_maxBytes = 0;
    qint64 m_received = 0;
};
