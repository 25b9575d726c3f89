#pragma once

#include <QByteArray>
#include <QString>

// "view://" host ":" port "/" segment "/" room "/" key: where a stream's media host
// and room are, as handed out by the platform for live, playback and talk.
struct ViewContext
{
    static constexpr int kHostMax = 127;
    static constexpr int kSegmentMax = 31;
    static constexpr int kRoomMax = 1023;
    static constexpr int kKeyMax = 1023;

    QByteArray host;
    int port = 0;
    QByteArray segment;
    QByteArray room;
    QByteArray key;

    // Clears the record first; false when the text does not have the form above.
    bool parse(const QString &text);
};
