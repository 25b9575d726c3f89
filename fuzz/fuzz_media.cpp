// What a media host sends and what the platform hands out as a context are outside
// input: the context parser, every pushed-message layout and the hour index reader must
// reject short or malformed bytes without reading past them.
#include "mediaframes.h"
#include "mediastream.h"
#include "netsdk.h"
#include "playvideo.h"
#include "viewcontext.h"

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

static void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_media";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = (qInstallMessageHandler(quiet), new QCoreApplication(argc, argv));
    static MediaStream *stream = [] {
        auto *s = new MediaStream;
        s->setFacePictures(true); // as while a face view is open
        return s;
    }();
    // The callback thread runs for the stream's requests; face pictures go to their worker.
    static const int core = (netsdk_log_set_sink([](int, const char *) {}), netsdk_setup(nullptr));
    (void)app;
    (void)core;

    ViewContext context;
    context.parse(QString::fromLatin1(reinterpret_cast<const char *>(data), int(size)));
    mediaframes::readHourIndex(data, size);
    mediaframes::mediaLoginResult(0, data, size);
    if (size < 1)
        return 0;
    // The first byte picks the message; the rest is its body.
    static const int ids[] = {mediaframes::VideoFrame, mediaframes::AudioFrame, mediaframes::TimedAudioFrame,
                              mediaframes::WordNotice, mediaframes::FaceArea, mediaframes::FacePicture, 1517099};
    const int id = ids[data[0] % (sizeof ids / sizeof ids[0])];
    stream->dispatch(id, data + 1, size - 1);
    // Keep the workers' queues short so a long run stays within memory.
    stream->video()->clear();
    return 0;
}
