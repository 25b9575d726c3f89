#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Decisions of the application services, kept free of Qt objects so they can be tested
// with tables.
namespace appservices {

// A new random UUID: "{xxxxxxxx-...}" (38 characters), or its 32 hex digits when `flat`.
QString guid(bool flat);

// Hardware addresses of interfaces that are up, running, broadcast- and multicast-capable
// and not loopback, with "-" turned into ":".
QStringList qualifyingHardwareAddresses();
// The 9th to 24th hex digit of the MD5 of the addresses, sorted and joined with "::".
QString machineCodeFrom(QStringList hardwareAddresses);

// The platform's text hash (call paths, face keys): h = h * 131 + byte over the signed
// bytes with 32-bit wrap, low 31 bits.
quint32 hash131(const QByteArray &utf8);
// "faceimg/ab/cd/e/" for a key: the hash's hex digits in groups of two, each followed by "/".
QString faceImageRelativeFolder(const QString &key);

// Removes every entry below `folder` but keeps the folder itself; walks the entries from
// the end of a growing list, as the face image cleaner does on a pool thread.
void emptyFolder(const QString &folder);

// Replaces `folder` by a fresh empty folder (its parents stay).
void recreateEmptyFolder(const QString &folder);

// "" when the file cannot be read.
QString fileToBase64(const QString &path);

// Splits a picture callback text; the first part of "a:b" names the file.
QString pictureUrlFromCallback(const QString &data);

} // namespace appservices
