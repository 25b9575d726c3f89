// A hostile or broken platform: the simulator's answers are replaced ("override_answer")
// or its pushes made huge, and the client's real parts must keep the operator's machine
// safe. Every case checks what may never happen: a file written outside its folder, a
// file: address opened, memory or the GUI thread's lateness growing without bound.
//
//  finding                                   case
//  channel id becomes a path                 channelIdNeverLeavesTheFolder
//  upload address overwrites a file          uploadAddresses
//  playback download of any scheme / size    downloads
//  pushes queued without bound               pushFlood
//  non-JSON answers logged whole             nonJsonAnswerLoggedShort
//  platform strings shown as rich text       platformTextsArePlain
//  (updater, face pictures, cloud clips, CSV and the gates' tables: tst_update*,
//   tst_media, tst_qmlvlc, tst_exchange, tst_outside)
#include "networkstart.h"
#include "outsideinput.h"
#include "simpeer.h"
#include "slapplication.h"
#include "slsession.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Hex MD5 of the text's UTF-8 bytes; doLogin below is given the password in this form.
QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Resident memory of this process in KiB (Linux).
qint64 residentKiB()
{
    // Returns 0 when the status file cannot be opened or has no VmRSS line, as on systems without
    // /proc; the memory checks then take differences of 0.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = status.readAll();
    const int at = text.indexOf("VmRSS:");
    if (at < 0)
        return 0;
    // Takes the text after the 6 characters of "VmRSS:" up to the line's end, drops the unit and
    // spaces: "VmRSS:    51234 kB" gives 51234.
    return text.mid(at + 6, text.indexOf('\n', at) - at - 6).replace("kB", "").trimmed().toLongLong();
}

// How late a 20 ms timer on the GUI thread fires, at worst, while it runs.
class Lateness : public QObject
{
public:
    // Measurement starts at construction and covers only the time the event loop runs, such as the
    // QTRY_ waits of a case; a timeout that cannot be delivered because the GUI thread is busy
    // shows up as lateness.
    Lateness()
    {
        // Qt's default coarse timers may fire several percent off their period, which would count
        // as lateness here.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.elapsed();
            // Lateness is the gap beyond the 20 ms period: timeouts at 20 and 65 ms after the
            // clock starts give 65 - 20 - 20 = 25. An early timeout gives a negative value, which
            // qMax leaves out.
            m_worst = qMax(m_worst, now - m_last - 20);
            m_last = now;
        });
        // The first interval is measured from this start, so a case that blocks right after
        // construction is caught too.
        m_clock.start();
        m_timer.start(20);
    }
    qint64 worstMs() const { return m_worst; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

// An HTTP server on loopback whose answer never ends.
class EndlessServer : public QObject
{
public:
    EndlessServer()
    {
        // Port 0 lets the system choose a free port; url() reads it back from the server.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // A socket deletes itself once the client hangs up, so the server does not hold
                // finished connections.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // The request is read and thrown away. Only the first readyRead sends the
                    // header and starts the body; the "started" property keeps later request bytes
                    // from sending a second header.
                    s->readAll();
                    if (s->property("started").toBool())
                        return;
                    s->setProperty("started", true);
                    // There is no Content-Length and the connection closes only when a side drops
                    // it, so the body has no announced end and goes on while the client reads.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
                    pump(s);
                });
                // Each flush of written bytes refills the queue, so sending continues as long as
                // the client takes data.
                connect(s, &QTcpSocket::bytesWritten, s, [this, s] { pump(s); });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/record.mp4").arg(m_server.serverPort()); }
    qint64 sent() const { return m_sent; }

private:
    // Writes 256 KiB chunks while less than 1 MiB waits in the socket, so up to about 1.25 MiB can
    // be queued. m_sent counts bytes handed to the socket, not bytes the client received, so it
    // can exceed what arrived by that queue.
    void pump(QTcpSocket *s)
    {
        static const QByteArray chunk(256 * 1024, 'r');
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 1024 * 1024) {
            s->write(chunk);
            m_sent += chunk.size();
        }
    }
    QTcpServer m_server;
    qint64 m_sent = 0;
};

// Log lines arrive from the network core's callback thread as well.
QMutex g_logLock; // guards g_log
QStringList g_log;
// The handler that was installed before keepLog; set when nonJsonAnswerLoggedShort installs
// keepLog and put back there after its call.
QtMessageHandler g_previous = nullptr;
// Every message is recorded under the lock, as messages also come from the network core's callback
// thread. Only lines under 2000 characters go on to the previous handler, so a huge line is kept
// for measuring but never printed.
void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker locker(&g_logLock);
        g_log << text;
    }
    if (g_previous && text.size() < 2000)
        g_previous(type, context, text);
}

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT
private slots:
    // Sets up once for all cases: the application on the temporary folder, the simulator and one
    // session, then dials the simulator's entry port and logs in. Each step must answer ret 0
    // within 10 s; a failure here stops the whole run.
    void initTestCase()
    {
        startNetworkCore();
        QVERIFY(m_dir.isValid());
        m_app = std::make_unique<SLApplication>(m_dir.path(), nullptr);
        m_sim = std::make_unique<SimPeer>();
        QVERIFY2(m_sim->start(), qPrintable(m_sim->error()));
        m_session = std::make_unique<SLSession>();
        connect(m_session.get(), &SLSession::syncResponse, this,
                [this](int ctx, int ret, const QString &msg) { m_answers.insert(ctx, qMakePair(ret, msg)); });
        connect(m_session.get(), &SLSession::signalMsgAlarm, this, [this](const QString &m) { m_alarms << m; });
        const int dial = m_session->newContext();
        m_session->doDail("127.0.0.1", m_sim->entryPort(), dial);
        QTRY_VERIFY_WITH_TIMEOUT(m_answers.contains(dial), 10000);
        QCOMPARE(m_answers.value(dial).first, 0);
        const int login = m_session->newContext();
        // The password goes as the MD5 hex of its text.
        m_session->doLogin("root", md5("root123"), true, "0123456789abcdef", login);
        QTRY_VERIFY_WITH_TIMEOUT(m_answers.contains(login), 10000);
        QCOMPARE(m_answers.value(login).first, 0);
    }
    // Tears down in the reverse order of creation: the session is closed before the simulator it
    // talks to goes away.
    void cleanupTestCase()
    {
        m_session->close();
        m_session.reset();
        m_sim.reset();
        m_app.reset();
    }
    // Runs after every case, so an override_answer set by one case never answers the next case's
    // calls.
    void cleanup() { m_sim->control({{"cmd", "clear_overrides"}}); }

    void channelIdNeverLeavesTheFolder()
    {
        // The id climbs out of the temporary folder into a sibling named after it plus "-other",
        // so a file written with it would land beside the test folder, not inside.
        const QString hostile = "../../../../" + QFileInfo(m_dir.path()).fileName() + "-other/cam";
        m_sim->control({{"cmd", "override_answer"}, {"path", "/sdk/v4/channel/list"},
                        {"body", QJsonObject{{"ret", 0}, {"chan_list", QJsonArray{QJsonObject{{"chan_id", hostile}}}}}}});
        const QJsonObject answer = call("/sdk/v4/channel/list", "{}");
        const QString chanId = answer.value("chan_list").toArray().at(0).toObject().value("chan_id").toString();
        // The client passes the id through unchanged, so what follows tests the file-name maker
        // and the path checks, not the answer.
        QCOMPARE(chanId, hostile);
        const QString folder = m_dir.path() + "/shots/";
        // The capture name as the screens make it, placed by the file-name maker.
        const QString path = m_app->fileUnder(folder, chanId + "2026-12-14-22-10-05.jpg");
        QVERIFY(!path.isEmpty());
        QVERIFY(m_app->pathInside(folder, path));
        // The made path must sit directly in the folder: its directory equals the cleaned folder
        // path, which has no trailing slash.
        QCOMPARE(QFileInfo(path).absolutePath(), QDir::cleanPath(folder));
        // The old way of joining them is refused by every writer that takes a whole path.
        QVERIFY(!outside::pathRefusal(folder + chanId + ".jpg").isEmpty());
        // Plain joining resolves outside the folder: pathRefusal must give a reason and pathInside
        // must say no.
        QVERIFY(!m_app->pathInside(folder, folder + chanId + ".jpg"));
    }

    void uploadAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("expected");
        // %1 is filled with the temporary folder. Every non-HTTP address must give -1; an empty
        // address keeps the simulator's own answer, which must upload with 0.
        QTest::newRow("file url of a dotfile") << "file://%1/victim/.bashrc" << -1;
        QTest::newRow("bare local path") << "%1/victim/.bashrc" << -1;
        QTest::newRow("ftp") << "ftp://127.0.0.1:1/up" << -1;
        QTest::newRow("the platform's own address") << "" << 0;
    }
    void uploadAddresses()
    {
        QFETCH(QString, address);
        QFETCH(int, expected);
        QDir().mkpath(m_dir.path() + "/victim");
        const QString victim = m_dir.path() + "/victim/.bashrc";
        // Known contents, so any overwrite shows in the last comparison of the case.
        writeFile(victim, "export PATH\n");
        const QString picture = m_dir.path() + "/picture.jpg";
        writeFile(picture, QByteArray(4096, 'j'));
        if (!address.isEmpty())
            m_sim->control({{"cmd", "override_answer"}, {"path", "/sdk/v4/icloud/upfileurl"},
                            {"body", QJsonObject{{"ret", 0}, {"url", address.arg(m_dir.path())}}}});
        // The client uploads to whatever url the answer holds, overridden or not.
        const QString url = call("/sdk/v4/icloud/upfileurl", "{\"key\":\"k1\",\"minute\":43200}").value("url").toString();
        QVERIFY(!url.isEmpty());
        QList<int> results;
        // The lambda captures results by reference, so the connection is dropped before results
        // goes out of scope.
        auto c = connect(m_app.get(), &SLApplication::responseUploadFile, this, [&](int, int ret) { results << ret; });
        m_app->doUploadFile(url, picture, 77);
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
        disconnect(c);
        QCOMPARE(results[0], expected);
        // Whatever the result, the victim must keep its contents byte for byte.
        QCOMPARE(readFile(victim), QByteArray("export PATH\n"));
    }

    void downloads_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file url of a secret") << "file";
        QTest::newRow("bare path of a secret") << "path";
        QTest::newRow("ftp") << "ftp";
        QTest::newRow("endless body") << "endless";
        QTest::newRow("endless alarm picture") << "endlessPicture";
        QTest::newRow("target climbs out of the folder") << "climb";
    }
    void downloads()
    {
        QFETCH(QString, kind);
        const QString secret = m_dir.path() + "/id_rsa";
        writeFile(secret, "PRIVATE KEY");
        // Started for every row; only the endless rows keep its address, the others replace it
        // below.
        EndlessServer endless;
        QString url = endless.url();
        if (kind == "file")
            url = QUrl::fromLocalFile(secret).toString();
        if (kind == "path")
            url = secret;
        if (kind == "ftp")
            url = "ftp://127.0.0.1:1/record.mp4";
        const QString folder = m_dir.path() + "/records";
        // The climb target resolves to the temporary folder itself, which is why escaped.mp4 is
        // looked for there after the download.
        const QString target = kind == "climb"            ? folder + "/../escaped.mp4"
                               : kind == "endlessPicture" ? folder + "/1765750000000.jpg"
                                                          : folder + "/clip.mp4";
        QStringList tips;
        // Only tips for this row's url count, so a signal from another download does not end the
        // wait.
        auto c = connect(m_app.get(), &SLApplication::downFinish, this, [&](const QString &u, const QString &tip) {
            if (u == url)
                tips << tip;
        });
        // Lateness and memory are measured from just before the download starts.
        Lateness lateness;
        const qint64 before = residentKiB();
        if (kind == "endlessPicture")
            m_app->downPackVeido(url, target); // as the alarm screens fetch a linked picture
        else
            m_app->downRecording(url, target, 1); // a one-second span
        // The endless rows end only when the client stops reading, hence the long wait.
        QTRY_COMPARE_WITH_TIMEOUT(tips.size(), 1, 60000);
        disconnect(c);
        // Every row, the reachable endless server included, must end with the same failure tip.
        QCOMPARE(tips[0], QString("下载失败"));
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(!QFileInfo::exists(m_dir.path() + "/escaped.mp4"));
        // QDir::Hidden also catches dot-named temporary files. A folder that was never created
        // lists as empty and passes.
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()); // no partial file left
        if (kind == "endlessPicture")
            QVERIFY(endless.sent() <= outside::kPictureBytes + 32 * outside::kMiB);
        if (kind == "endless") {
            // What sockets and buffers held when the client ended it comes on top of the cap.
            QVERIFY(endless.sent() <= outside::recordingBytes(1) + 32 * outside::kMiB);
            // 64 * 1024 KiB is 64 MiB: the body must not pile up in memory beyond that.
            QVERIFY2(residentKiB() - before < 64 * 1024, qPrintable(QString::number(residentKiB() - before)));
        }
        // A worst delay of 200 ms or more means the GUI thread was held up by the download.
        QVERIFY2(lateness.worstMs() < 200, qPrintable(QString::number(lateness.worstMs())));
    }

    void pushFlood()
    {
        // Cleared so that the marker push below is the only alarm this case expects.
        m_alarms.clear();
        const qint64 before = residentKiB();
        // 300 alarm pushes of 1 MB from one control line.
        QCOMPARE(m_sim->control({{"cmd", "push_raw"}, {"msg_id", 1817000}, {"body", "{\"ret\":0,\"type\":1}  "},
                                 {"repeat", 52429}, {"times", 300}, {"account", "root"}}, 60000)
                     .value("sent").toInt(), 1);
        // Measured from here: the control call above waits for the simulator on this thread.
        Lateness lateness;
        // The marker must be the first and only alarm, so none of the 300 large pushes may be
        // delivered through signalMsgAlarm.
        m_sim->control({{"cmd", "push_raw"}, {"msg_id", 1817000}, {"body", "{\"ret\":0,\"last\":1}"}, {"account", "root"}});
        QTRY_COMPARE_WITH_TIMEOUT(m_alarms.size(), 1, 20000);
        QCOMPARE(m_alarms[0], QString("{\"ret\":0,\"last\":1}"));
        // Memory and lateness must stay bounded while the flood is taken in and thrown away.
        QVERIFY2(residentKiB() - before < 64 * 1024, qPrintable(QString::number(residentKiB() - before)));
        QVERIFY2(lateness.worstMs() < 200, qPrintable(QString::number(lateness.worstMs())));
    }

    void nonJsonAnswerLoggedShort()
    {
        // count is chosen so that copies of the 6-character "<html>" add up to about 2 MiB of text
        // that is not JSON.
        m_sim->control({{"cmd", "override_answer"}, {"path", "/sdk/v4/user/info"}, {"repeat", "<html>"},
                        {"count", 2 * 1024 * 1024 / 6}, {"times", 1}});
        {
            QMutexLocker locker(&g_logLock);
            // Cleared under the lock, as the callback thread may be writing to the log at the same
            // time.
            g_log.clear();
        }
        g_previous = qInstallMessageHandler(keepLog);
        Lateness lateness;
        const int ctx = m_session->newContext();
        m_session->doCall("/sdk/v4/user/info", "{\"flag\":0}", ctx);
        QTRY_VERIFY_WITH_TIMEOUT(m_answers.contains(ctx), 20000);
        qInstallMessageHandler(g_previous);
        // An answer that is not JSON reaches the caller as the empty object "{}".
        QCOMPARE(m_answers.value(ctx).second, QString("{}"));
        int longest = 0;
        // The locker stays held to the end of the case, so a late line from the callback thread
        // waits until the checks are done.
        QMutexLocker locker(&g_logLock);
        for (const QString &line : qAsConst(g_log))
            longest = qMax(longest, line.size());
        // No recorded line may reach 1024 characters, so the 2 MiB answer is never logged whole.
        QVERIFY2(longest < 1024, qPrintable(QString::number(longest)));
        QVERIFY2(lateness.worstMs() < 200, qPrintable(QString::number(lateness.worstMs())));
    }

    // Every Text or Label of the screens whose text is not a fixed literal shows plain
    // text, so a platform name cannot fetch an image, restyle the screen or link anywhere.
    void platformTextsArePlain()
    {
        QStringList missing;
        int checked = 0;
        // Walks every .qml file built into the resources under ":/".
        QDirIterator it(":/", QStringList{"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
            // One entry per open brace block: its type, whether it sets textFormat, and its first
            // text: value with that value's 1-based line number.
            struct Element { QString type; bool plain = false; int textLine = -1; QString text; };
            QVector<Element> stack;
            // Only a line holding just a capitalised type name and "{", with an optional //
            // comment, opens an element; a one-line "Text { text: name }" does not match and is
            // never checked.
            static const QRegularExpression open("^\\s*([A-Z][\\w.]*)\\s*\\{\\s*(//.*)?$");
            static const QRegularExpression text("^\\s*text\\s*:\\s*(.*)$");
            // A lone quoted string or qsTr of one cannot carry platform text, so elements whose
            // text matches are skipped.
            static const QRegularExpression literal("^(qsTr\\(\"[^\"]*\"\\)|\"[^\"]*\")$");
            for (int i = 0; i < lines.size(); ++i) {
                const QString &l = lines[i];
                const auto o = open.match(l);
                if (o.hasMatch()) {
                    stack.append({o.captured(1)});
                    continue;
                }
                if (!stack.isEmpty()) {
                    // textFormat: inside the innermost open element marks it as handled.
                    if (l.trimmed().startsWith("textFormat:"))
                        stack.last().plain = true;
                    const auto t = text.match(l);
                    // Only the first text: of an element is kept; nested elements have their own
                    // entries, so their text goes to them.
                    if (t.hasMatch() && stack.last().textLine < 0) {
                        stack.last().textLine = i + 1;
                        stack.last().text = t.captured(1).trimmed();
                    }
                }
                // Each net closing brace on a line closes one element: "} }" closes two, while a
                // line with as many "{" as "}" closes none.
                for (int n = l.count('}') - l.count('{'); n > 0 && !stack.isEmpty(); --n) {
                    const Element e = stack.takeLast();
                    // Only Text and Label elements with a non-literal text: are counted; those
                    // without textFormat are reported as file:line.
                    if ((e.type == "Text" || e.type == "Label") && e.textLine > 0 && !literal.match(e.text).hasMatch()) {
                        ++checked;
                        if (!e.plain)
                            missing << QString("%1:%2").arg(file).arg(e.textLine);
                    }
                }
            }
        }
        // Fails when fewer than 51 elements were checked, as when no .qml resources are found, so
        // an empty scan cannot pass.
        QVERIFY(checked > 50);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }

private:
    // Sends one request on a fresh context and parses the reply's message as a JSON object. On a
    // 10 s timeout or text that is not a JSON object it returns an empty object, so callers see
    // missing fields rather than an error.
    QJsonObject call(const QString &path, const QString &request)
    {
        const int ctx = m_session->newContext();
        m_session->doCall(path, request, ctx);
        if (!QTest::qWaitFor([&] { return m_answers.contains(ctx); }, 10000))
            return {};
        return QJsonDocument::fromJson(m_answers.value(ctx).second.toUtf8()).object();
    }
    // A failing QVERIFY here only returns from this helper; QtTest records the failure and the
    // calling case goes on.
    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as empty, which then fails the comparison with the
        // original contents.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every file the cases write lives under this folder, which is removed with its contents when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<SLApplication> m_app;
    std::unique_ptr<SimPeer> m_sim;
    std::unique_ptr<SLSession> m_session;
    // Filled by syncResponse: ret code and message text per context id.
    QHash<int, QPair<int, QString>> m_answers;
    QStringList m_alarms;
};

// Supplies main(), which creates the application object and runs the private slots in declaration
// order.
QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
