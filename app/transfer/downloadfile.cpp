/*
 * Streams a download into a hidden temporary file beside its target, counting bytes against an
 * optional cap, and moves the file into place on commit. A failure, a write over the cap or a
 * discard drops the temporary file through QTemporaryFile's auto-removal.
 */
#include "downloadfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

DownloadFile::DownloadFile(const QString &targetPath, qint64 maxBytes) : m_maxBytes(maxBytes)
{
    const QFileInfo target(targetPath);
    // e.g. target /rec/a.mp4 gives /rec/.a.mp4.XXXXXX.part with a unique suffix; staying in the
    // target's folder lets commitTo usually rename on one file system.
    m_file = std::make_unique<QTemporaryFile>(target.absolutePath() + "/." + target.fileName() + ".XXXXXX.part");
    if (!m_file->open())
        m_file.reset();
}

bool DownloadFile::isOpen() const
{
    return m_file != nullptr;
}

bool DownloadFile::write(const QByteArray &data)
{
    if (!m_file || m_failed)
        return false;
    m_received += data.size();
    // Bytes are counted before writing, so a chunk that crosses the cap is refused whole; e.g. cap
    // 100, 60 received, a 50-byte chunk fails.
    if (m_maxBytes > 0 && m_received > m_maxBytes) {
        m_overCap = true;
        m_failed = true;
        m_file.reset(); // the temporary file goes at once, not when the reply ends
        return false;
    }
    if (m_file->write(data) != data.size())
        m_failed = true;
    return !m_failed;
}

bool DownloadFile::commitTo(const QString &finalPath)
{
    if (!m_file || m_failed || !m_file->flush())
        return false;
    const QString temporary = m_file->fileName();
    m_file->close();
    QDir().mkpath(QFileInfo(finalPath).absolutePath());
    // rename() replaces the target in one step; across file systems copy instead.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(finalPath).constData()) == 0) {
        // After the rename the temporary name no longer exists, so auto-removal is turned off
        // before the object is destroyed.
        m_file->setAutoRemove(false);
        m_file.reset();
        return true;
    }
    QFile::remove(finalPath);
    const bool copied = QFile::copy(temporary, finalPath);
    m_file.reset();
    return copied;
}

void DownloadFile::discard()
{
    m_file.reset();
}
