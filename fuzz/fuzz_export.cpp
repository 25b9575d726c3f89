// Outside input of the evidence export: the platform's hour-index answer (read into spans
// and cut into pieces) and a received bundle's manifest (read by ruvo-verify). Any bytes:
// nothing throws, pieces stay inside the range and at most ten minutes long, and the check
// of a bundle never reads a file outside its folder.
#include "bundle.h"
#include "exportplan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

static void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_export";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = (qInstallMessageHandler(quiet), new QCoreApplication(argc, argv));
    static QTemporaryDir *dir = [] {
        auto *d = new QTemporaryDir;
        QDir().mkpath(d->path() + "/bundle");
        QFile outside(d->path() + "/secret.mp4");
        if (outside.open(QIODevice::WriteOnly))
            outside.write("not for the bundle");
        return d;
    }();
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    // the hour index
    const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
    for (bool utc : {true, false}) {
        const QVector<exportplan::Span> spans = exportplan::spansOfHourIndex(answer, utc);
        const exportplan::Span range{1700000000, 1700000000 + 86400};
        const exportplan::Plan p = exportplan::plan(range, spans);
        for (const auto &piece : p.pieces)
            if (piece.start < range.start || piece.end > range.end || piece.length() <= 0
                || piece.length() > exportplan::kPieceSeconds)
                std::abort();
    }

    // a bundle whose manifest is these bytes
    const QString folder = dir->path() + "/bundle";
    QFile manifest(folder + "/manifest.json");
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    manifest.write(bytes);
    manifest.close();
    const bundle::Verdict v = bundle::verify(folder);
    for (const bundle::FileCheck &f : v.files)
        if (f.good && (f.name.contains('/') || f.name.contains('\\') || f.name.startsWith("..")))
            std::abort();
    if (v.allGood())
        std::abort(); // no signature in this folder: never verified
    bundle::report(v);
    return 0;
}
