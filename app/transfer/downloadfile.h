#pragma once

#include <QString>
#include <QTemporaryFile>
#include <memory>

// A download streamed into a temporary file beside its target, so a large recording
// never has to fit in memory and the target stays untouched until it is complete.
class DownloadFile
{
public:
    explicit DownloadFile(const QString &targetPath);

    bool isOpen() const;
    bool write(const QByteArray &data);
    // Moves the finished file to `finalPath` (replacing it); false when that fails.
    bool commitTo(const QString &finalPath);
    // Drops what was received.
    void discard();

private:
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_failed = false;
};
