/*
 * Parses a view address into its fields. The first four slash-separated parts after the prefix
 * give address, segment, room and key. A missing or non-numeric port still parses, with port 0.
 */
#include "viewcontext.h"

#include <QList>

bool ViewContext::parse(const QString &text)
{
    *this = ViewContext();
    const QByteArray bytes = text.toUtf8().left(4095);
    static const QByteArray prefix("view://");
    if (!bytes.startsWith(prefix))
        return false;
    const QList<QByteArray> parts = bytes.mid(prefix.size()).split('/');
    if (parts.size() < 4)
        return false;
    const QList<QByteArray> address = parts[0].split(':');
    if (address.size() < 2)
        return false;
    segment = parts[1].left(kSegmentMax);
    room = parts[2].left(kRoomMax);
    key = parts[3].left(kKeyMax);
    host = address[0].left(kHostMax);
    bool ok = false;
    port = address[1].toInt(&ok, 10);
    if (!ok)
        port = 0;
    return true;
}
