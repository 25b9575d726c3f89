// Datagrams of the meeting audio server are outside input: what the link hands on after
// its 6-byte header (handshake text, login text, the close, AAC audio of any source) must
// be taken or refused without reading past it.
#include "aaccodec.h"
#include "sltalkex.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

static void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_meeting";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = (qInstallMessageHandler(quiet), new QCoreApplication(argc, argv));
    static SLTalkEx *talk = new SLTalkEx;
    (void)app;
    if (size < 2)
        return 0;
    // The first byte picks the datagram type, the second the source; the rest is the payload.
    static const int types[] = {100, 101, 103, 199, 200, 7};
    const int type = types[data[0] % (sizeof types / sizeof types[0])];
    talk->onReceive(type, data[1] % 8, data + 2, int(size - 2));
    adts::frameLength(data + 2, size - 2);
    return 0;
}
