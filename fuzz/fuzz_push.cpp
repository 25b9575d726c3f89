// Pushed notifications of the platform: the session's text of a push and the alarm
// screens' reading of it (qml/res/js/alarm.js, run as the client runs it) accept any
// bytes; nothing throws.
#include "slsession.h"

#include <QCoreApplication>
#include <QFile>
#include <QJSEngine>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

static void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The JavaScript engine's garbage-collected heap lives in memory the leak checker cannot
// follow; what it keeps (its objects and the strings they hold) is the engine's, not the
// code under test. Allocation stacks are unwound in full (Qt has no frame pointers), so
// what the engine allocates is told by its frames; the push text handed to it is made by
// pushText, which only returns a value, and is kept by the engine's heap.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt5Qml.so\nleak:SLSession::pushText\n";
}
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_push";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = (qInstallMessageHandler(quiet), new QCoreApplication(argc, argv));
    static QJSEngine *engine = [] {
        auto *e = new QJSEngine;
        e->installExtensions(QJSEngine::TranslationExtension);
        QFile file(QStringLiteral(ALARM_JS));
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        QString code = QString::fromUtf8(file.readAll());
        code.replace(QStringLiteral(".pragma library"), QString());
        if (e->evaluate(code, QStringLiteral("alarm.js")).isError())
            std::abort();
        return e;
    }();
    static QJSValue decide = engine->evaluate(QStringLiteral(
        "(function(text) {"
        "  var a = parseAlarm(text);"
        "  if (a) { alarmChannels(a); popupDecision(a, { openDialog: true, last: a, ignoring: true });"
        "           listContent(a.type, a.sensorType, a.context); }"
        "  parseOnline(text, 1); parseOnline(text, 2);"
        "})"));
    (void)app;
    // What the session hands on: nothing over its cap, the text up to a zero byte.
    if (size > size_t(SLSession::kMaxPushBytes))
        return 0;
    const QString text = SLSession::pushText(data, size);
    if (decide.call({text}).isError())
        std::abort();
    // The engine collects its garbage only when it allocates enough; a long run does it
    // now and then so memory stays flat.
    static int runs = 0;
    if (++runs % 1000 == 0)
        engine->collectGarbage();
    return 0;
}
