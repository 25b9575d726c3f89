/*
 * Tests the updater's download, signature check, install and run steps against a local HTTP server
 * that serves an installer script and its detached libsodium signature. Each test gets a fresh
 * work folder holding the public key file, a fresh server, and that folder as the current
 * directory. The tests drive UpdateController and observe its signals through a Relay on this
 * thread. Success is judged by the marker files the installer and client scripts leave behind and
 * by the state of the saved setup file under TMPDIR. The window tests load the QML page with the
 * controller as UpdateCtrl and check its rows and buttons.
 */
#include "installersignature.h"
#include "savefile.h"
#include "updatecontroller.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A small HTTP/1.1 server on loopback: one response per path, then the connection closes.
class HttpServer : public QObject
{
    Q_OBJECT
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        bool withLength = true; // false: no Content-Length, the end of the body is the close
        bool stall = false;     // send half the body and never finish
    };

    // Port 0 lets the system pick a free port, and url reads back whichever port it chose.
    HttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &HttpServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void route(const QString &path, const Response &response) { m_routes.insert(path, response); }
    int requests(const QString &path) const { return m_requests.value(path); }

private:
    void accept()
    {
        // Each socket deletes itself on disconnect. A request may arrive in several reads, and
        // answer collects them until the request is complete.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    }

    void answer(QTcpSocket *socket)
    {
        // Partial request bytes are kept for each socket until the blank line that ends the
        // headers arrives.
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // The path is the second space-separated token of the request line: "GET /pkg/setup
        // HTTP/1.1" gives "/pkg/setup".
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        m_pending.remove(socket);
        ++m_requests[path];
        // Any path without a route gets a 404 with a short body. Requests are counted before the
        // route is looked up, so unserved paths are counted too.
        const Response r = m_routes.value(path, Response{404, "not found", true, false});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + (r.status == 200 ? " OK" : " Error")
            + "\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n";
        // A stalled response still announces its full length, so the client keeps waiting for
        // bytes that never come instead of treating the close as the end.
        if (r.withLength || r.stall)
            head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        socket->write(head + "\r\n");
        // In pieces further apart than the client's progress interval (100 ms), so the
        // client sees the body arrive in steps.
        const int pieces = 4;
        const int gapMs = 120;
        // The step is the ceiling of size / 4. A 100000-byte body goes out as four 25000-byte
        // pieces at 0, 120, 240 and 360 ms, and the close follows at 480 ms. For an empty body the
        // step is 1 and the loop sends nothing.
        const int step = qMax(1, (r.body.size() + pieces - 1) / pieces);
        for (int i = 0; i * step < r.body.size(); ++i) {
            // With a stall, only the first two pieces are scheduled. The return also skips the
            // disconnect, so the connection stays open.
            if (r.stall && i >= pieces / 2)
                return;
            // The timers use the socket as their context, so they are dropped if the socket is
            // deleted first.
            QTimer::singleShot(gapMs * i, socket, [socket, piece = r.body.mid(i * step, step)] { socket->write(piece); });
        }
        QTimer::singleShot(gapMs * pieces, socket, [socket] { socket->disconnectFromHost(); });
    }

    QTcpServer m_server;
    QMap<QString, Response> m_routes;
    QMap<QString, int> m_requests;
    // Holds only requests whose headers have not fully arrived. The entry is removed once the
    // request is answered.
    QHash<QTcpSocket *, QByteArray> m_pending;
};

// The controller's signals, received queued on the test's thread as QML receives them,
// so the spies are only ever touched by this thread.
class Relay : public QObject
{
    Q_OBJECT
public:
    explicit Relay(UpdateController &c)
    {
        // Queued connections deliver each signal through this thread's event loop. The spies
        // therefore fill only while a test waits or processes events.
        connect(&c, &UpdateController::signalDownloadProgress, this, &Relay::progress, Qt::QueuedConnection);
        connect(&c, &UpdateController::signalDownloadFinished, this, &Relay::finished, Qt::QueuedConnection);
        connect(&c, &UpdateController::signalVerifyFailed, this, &Relay::verifyFailed, Qt::QueuedConnection);
        connect(&c, &UpdateController::signalInstallFinished, this, &Relay::installFinished, Qt::QueuedConnection);
    }
signals:
    void progress(int nValue);
    void finished(bool bRet);
    void verifyFailed();
    void installFinished();
};

struct KeyPair
{
    // The buffers start zero-filled at the sizes libsodium expects, and random or publishedSeed
    // fills them.
    QByteArray publicKey{crypto_sign_PUBLICKEYBYTES, '\0'};
    QByteArray secretKey{crypto_sign_SECRETKEYBYTES, '\0'};

    static KeyPair random()
    {
        KeyPair k;
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(k.publicKey.data()),
                            reinterpret_cast<unsigned char *>(k.secretKey.data()));
        return k;
    }
    // The key of the published seed the simulator signs its update with; no build trusts
    // it unless a key file names it.
    static KeyPair publishedSeed()
    {
        KeyPair k;
        crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(k.publicKey.data()),
                                 reinterpret_cast<unsigned char *>(k.secretKey.data()),
                                 reinterpret_cast<const unsigned char *>("ruvo-update-test-seed-not-secret"));
        return k;
    }
    QByteArray sign(const QByteArray &data) const
    {
        // A detached signature has crypto_sign_BYTES bytes, which is 64. The short and long cases
        // below are one byte fewer and one byte more than that.
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data, bool executable = false)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.close();
    // Owner read, write and execute let the scripts written here be run directly.
    if (executable)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A script that records its arguments in `marker`, one per line.
QByteArray markerScript(const QString &marker)
{
    // printf repeats its format for each argument, so every argument lands on its own line. Called
    // with no arguments it prints the format once with an empty value, which leaves just "\n".
    return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + marker.toUtf8() + "'\n";
}

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void goodSignatureInstallsAndRestarts();
    void builtInKeyWithoutKeyFile();
    void signatureRefused_data();
    void signatureRefused();
    void savedInstallerCheckedAgainBeforeRun();
    void downloadFailures_data();
    void downloadFailures();
    void progressWithoutTotalSize();
    void lockedSetupMovedAside();
    void cancelStopsStalledDownload();
    void saveFileRules();
    void windowFlow();
    void windowShowsVerifyFailure();
    void programWithoutArgument();

private:
    QString installerMarker() const { return m_work->path() + "/installer-ran"; }
    QString clientMarker() const { return m_work->path() + "/client-ran"; }
    // Serves a marker-writing installer and, unless told otherwise, its signature.
    QByteArray serveInstaller(const QString &path, const KeyPair &key, bool withSignature = true)
    {
        // About 200 KiB of padding makes the body span several server pieces, so the client
        // reports progress in steps.
        const QByteArray installer = markerScript(installerMarker()) + QByteArray(200 * 1024, '#') + "\n";
        m_http->route(path, {200, installer, true, false});
        if (withSignature)
            m_http->route(path + ".sig", {200, key.sign(installer), true, false});
        return installer;
    }
    void useKeyFile(const QByteArray &content) { writeFile(m_work->path() + "/update-key.pub", content); }

    QTemporaryDir m_tmpRoot;
    QScopedPointer<QTemporaryDir> m_work;
    QScopedPointer<HttpServer> m_http;
    KeyPair m_key;
};

void TestUpdate::initTestCase()
{
    // The return value is checked before any key is made or any signature is produced.
    QVERIFY(sodium_init() >= 0);
    QVERIFY(m_tmpRoot.isValid());
    // The updater keeps its download under the system's temporary folder.
    qputenv("TMPDIR", m_tmpRoot.path().toUtf8());
    // One random key pair serves the whole run. init writes its public half into every work
    // folder.
    m_key = KeyPair::random();
}

void TestUpdate::init()
{
    // The work folder sits inside m_tmpRoot, so markers and key files from one test never reach
    // the next.
    m_work.reset(new QTemporaryDir(m_tmpRoot.path() + "/work-XXXXXX"));
    QVERIFY(m_work->isValid());
    // A new server each time resets both the routes and the request counts.
    m_http.reset(new HttpServer);
    useKeyFile(m_key.publicKey.toHex() + "\n");
    // The client program is looked for in the current folder, so this points it at the work
    // folder.
    QDir::setCurrent(m_work->path());
}

void TestUpdate::cleanup()
{
    // Removing the download folder means no test starts with a Setup file left over from an
    // earlier one.
    QDir(m_tmpRoot.path() + "/tavisen").removeRecursively();
    QDir::setCurrent(m_tmpRoot.path());
}

void TestUpdate::goodSignatureInstallsAndRestarts()
{
    const QByteArray installer = serveInstaller("/pkg/setup", m_key);
    writeFile(m_work->path() + "/ruvo", markerScript(clientMarker()), true);

    UpdateController c(m_work->path());

    Relay relay(c);
    c.setUrl(m_http->url("/pkg/setup"));
    // The setup path follows TMPDIR as set in initTestCase.
    QCOMPARE(c.setupPath(), m_tmpRoot.path() + "/tavisen/Setup");
    QSignalSpy progress(&relay, &Relay::progress);
    QSignalSpy finished(&relay, &Relay::finished);
    QSignalSpy failed(&relay, &Relay::verifyFailed);
    QSignalSpy installed(&relay, &Relay::installFinished);

    c.qmlUpdate();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(failed.count(), 0);
    // The signature is fetched exactly once, and only after a download has finished.
    QCOMPARE(m_http->requests("/pkg/setup.sig"), 1);
    QCOMPARE(readFile(c.setupPath()), installer);
    // The download folder must not be readable by other users.
    QVERIFY(!(QFile(m_tmpRoot.path() + "/tavisen").permissions() & QFileDevice::ReadOther));

    // Percentages in order, ending at 100, with steps between.
    QVERIFY(progress.count() >= 2);
    int last = -1;
    for (const QList<QVariant> &p : qAsConst(progress)) {
        const int v = p.first().toInt();
        QVERIFY(v >= last && v <= 100);
        last = v;
    }
    QCOMPARE(last, 100);
    // A first value below 100 shows at least one intermediate step arrived before the end.
    QVERIFY(progress.first().first().toInt() < 100);

    QVERIFY(!QFileInfo::exists(installerMarker()));
    c.qmlInstall();
    QVERIFY(installed.wait(10000));
    // The installer script records its only argument, so "/S\n" means it ran with /S alone.
    QCOMPARE(readFile(installerMarker()), QByteArray("/S\n"));

    // The client is looked for in the working folder, not beside the updater.
    c.qmlRun();
    // The script creates the file before it writes its line: wait for the content.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(clientMarker()), QByteArray("\n"), 10000);
}

void TestUpdate::builtInKeyWithoutKeyFile()
{
    // The tests' updater has no built-in key: without a key file nothing verifies, not
    // even an installer signed with the published seed.
    QVERIFY(installer::builtInKey().isEmpty());
    QFile::remove(m_work->path() + "/update-key.pub");
    serveInstaller("/good", KeyPair::publishedSeed());
    serveInstaller("/other", m_key);
    for (const QString &path : {QStringLiteral("/good"), QStringLiteral("/other")}) {
        UpdateController c(m_work->path());
        Relay relay(c);
        c.setUrl(m_http->url(path));
        QSignalSpy finished(&relay, &Relay::finished);
        QSignalSpy failed(&relay, &Relay::verifyFailed);
        c.qmlUpdate();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(failed.count(), 1);
    }
}

void TestUpdate::signatureRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("signature missing") << "missing";
    QTest::newRow("signature of other data") << "otherData";
    QTest::newRow("signed with another key") << "otherKey";
    QTest::newRow("signature cut short") << "short";
    QTest::newRow("signature with a byte more") << "long";
    QTest::newRow("endless signature") << "endless";
    QTest::newRow("installer over its cap") << "overCap";
    QTest::newRow("file address") << "fileUrl";
    QTest::newRow("key file malformed") << "badKeyFile";
    QTest::newRow("key file empty") << "emptyKeyFile";
}

void TestUpdate::signatureRefused()
{
    QFETCH(QString, kind);
    // Only the "missing" case leaves the signature route out. The other cases replace or spoil one
    // input after the installer is routed.
    const QByteArray installer = serveInstaller("/setup.exe", m_key, kind != "missing");
    if (kind == "otherData")
        m_http->route("/setup.exe.sig", {200, m_key.sign(installer + "x"), true, false});
    if (kind == "otherKey")
        m_http->route("/setup.exe.sig", {200, KeyPair::random().sign(installer), true, false});
    if (kind == "short")
        m_http->route("/setup.exe.sig", {200, m_key.sign(installer).left(63), true, false});
    if (kind == "long")
        m_http->route("/setup.exe.sig", {200, m_key.sign(installer) + "\n", true, false});
    if (kind == "endless")
        m_http->route("/setup.exe.sig", {200, m_key.sign(installer) + QByteArray(4 * 1024 * 1024, '\n'), true, false});
    if (kind == "badKeyFile")
        useKeyFile(m_key.publicKey.toHex().left(62) + "zz");
    if (kind == "emptyKeyFile")
        useKeyFile("");

    UpdateController c(m_work->path());
    if (kind == "overCap")
        c.setMaxInstallerBytes(installer.size() - 1);

    Relay relay(c);
    c.setUrl(kind == "fileUrl" ? QUrl::fromLocalFile(m_work->path() + "/update-key.pub").toString()
                               : m_http->url("/setup.exe"));
    QSignalSpy finished(&relay, &Relay::finished);
    QSignalSpy failed(&relay, &Relay::verifyFailed);
    QSignalSpy installed(&relay, &Relay::installFinished);
    c.qmlUpdate();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), false);
    // A download that never completed is no verification failure.
    QCOMPARE(failed.count(), (kind == "overCap" || kind == "fileUrl") ? 0 : 1);
    QVERIFY(!QFileInfo::exists(c.setupPath()));

    // Asked to install anyway, nothing runs.
    const int before = failed.count();
    c.qmlInstall();
    // Each install request that is refused signals a verify failure again. The short wait gives a
    // wrongly started installer time to leave its marker.
    QTRY_COMPARE(failed.count(), before + 1);
    QTest::qWait(100);
    QCOMPARE(installed.count(), 0);
    QVERIFY(!QFileInfo::exists(installerMarker()));
}

void TestUpdate::savedInstallerCheckedAgainBeforeRun()
{
    serveInstaller("/setup", m_key);
    UpdateController c(m_work->path());
    Relay relay(c);
    c.setUrl(m_http->url("/setup"));
    QSignalSpy finished(&relay, &Relay::finished);
    QSignalSpy failed(&relay, &Relay::verifyFailed);
    c.qmlUpdate();
    QVERIFY(finished.wait(10000));
    QVERIFY(finished.first().first().toBool());
    // The saved file is replaced after a successful check, so the check that runs before install
    // must catch the change.
    writeFile(c.setupPath(), markerScript(installerMarker()) + "# changed after the download\n");
    c.qmlInstall();
    QTRY_COMPARE(failed.count(), 1);
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(installerMarker()));
}

void TestUpdate::downloadFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not found") << "404";
    QTest::newRow("server error with a body") << "500";
    QTest::newRow("empty body") << "empty";
    QTest::newRow("connection refused") << "refused";
}

void TestUpdate::downloadFailures()
{
    QFETCH(QString, kind);
    QString url = m_http->url("/setup");
    if (kind == "500") {
        const QByteArray page = "<html>server error</html>";
        m_http->route("/setup", {500, page, true, false});
        // The error page carries a valid signature, so the refusal can only come from the 500
        // status.
        m_http->route("/setup.sig", {200, m_key.sign(page), true, false});
    } else if (kind == "empty") {
        m_http->route("/setup", {200, QByteArray(), true, false});
    } else if (kind == "refused") {
        // A free port is reserved and then released, so nothing is listening when the controller
        // connects to it.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        url = QStringLiteral("http://127.0.0.1:%1/setup").arg(closed.serverPort());
        closed.close();
    }
    UpdateController c(m_work->path());
    Relay relay(c);
    c.setUrl(url);
    QSignalSpy finished(&relay, &Relay::finished);
    QSignalSpy failed(&relay, &Relay::verifyFailed);
    c.qmlUpdate();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(failed.count(), 0);
    QVERIFY(!QFileInfo::exists(c.setupPath()));
}

void TestUpdate::progressWithoutTotalSize()
{
    const QByteArray installer = serveInstaller("/setup", m_key);
    // Without Content-Length the total size is unknown. No percentage is sent, but the download
    // must still succeed.
    m_http->route("/setup", {200, installer, false, false});
    UpdateController c(m_work->path());
    Relay relay(c);
    c.setUrl(m_http->url("/setup"));
    QSignalSpy progress(&relay, &Relay::progress);
    QSignalSpy finished(&relay, &Relay::finished);
    c.qmlUpdate();
    QVERIFY(finished.wait(10000));
    QVERIFY(finished.first().first().toBool());
    QCOMPARE(progress.count(), 0);
    QCOMPARE(readFile(c.setupPath()), installer);
}

void TestUpdate::lockedSetupMovedAside()
{
    const QByteArray installer = serveInstaller("/setup", m_key);
    UpdateController c(m_work->path());
    Relay relay(c);
    c.setUrl(m_http->url("/setup"));
    // A folder in the installer's place cannot be removed as a file can; it stands for
    // an installer that is still locked.
    QVERIFY(QDir().mkpath(c.setupPath() + "/busy"));
    QSignalSpy finished(&relay, &Relay::finished);
    c.qmlUpdate();
    QVERIFY(finished.wait(10000));
    QVERIFY(finished.first().first().toBool());
    QCOMPARE(readFile(c.setupPath()), installer);
    // The name filter matches folders whose names start with "{" and end with "}". Exactly one
    // such folder should exist, and it should still hold the moved "busy" folder.
    const QStringList aside = QDir(QFileInfo(c.setupPath()).absolutePath()).entryList({"{*}"}, QDir::Dirs);
    QCOMPARE(aside.size(), 1);
    QVERIFY(QFileInfo::exists(QFileInfo(c.setupPath()).absolutePath() + "/" + aside.first() + "/busy"));
}

void TestUpdate::cancelStopsStalledDownload()
{
    m_http->route("/setup", {200, QByteArray(100000, 'x'), true, true});
    UpdateController c(m_work->path());
    Relay relay(c);
    c.setUrl(m_http->url("/setup"));
    QSignalSpy progress(&relay, &Relay::progress);
    QSignalSpy finished(&relay, &Relay::finished);
    c.qmlUpdate();
    // Cancelling only after the first progress signal ensures the download is in flight when it is
    // stopped.
    QTRY_VERIFY_WITH_TIMEOUT(progress.count() > 0, 10000);
    c.qmlCancel();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!QFileInfo::exists(c.setupPath()));
    // A cancelled download never reaches the signature fetch.
    QCOMPARE(m_http->requests("/setup.sig"), 0);
}

void TestUpdate::saveFileRules()
{
    const QString folder = m_work->path() + "/save/deeper";
    QVERIFY(!saveFile(QByteArray(), folder + "/a", true));
    QVERIFY(!saveFile("x", QString(), true));
    // Backslashes separate folders as slashes do.
    QVERIFY(saveFile("one", QString(folder + "/a").replace('/', '\\').replace(0, m_work->path().size(), m_work->path()),
                     false));
    QCOMPARE(readFile(folder + "/a"), QByteArray("one"));
    QVERIFY(saveFile("two", folder + "/a", false));
    QCOMPARE(readFile(folder + "/a"), QByteArray("two"));
    // A folder in the way: without renaming, saving fails and leaves it.
    QVERIFY(QDir().mkpath(folder + "/b/inner"));
    // The third argument is false, so the existing folder at the target is neither replaced nor
    // moved, and the save fails.
    QVERIFY(!saveFile("three", folder + "/b", false));
    QVERIFY(QFileInfo(folder + "/b").isDir());
    // A folder that cannot be created.
    writeFile(m_work->path() + "/plain", "file");
    // A plain file stands where a parent folder would have to be created, so the save fails even
    // with the third argument set to true.
    QVERIFY(!saveFile("four", m_work->path() + "/plain/sub/c", true));
}

void TestUpdate::windowFlow()
{
    serveInstaller("/setup", m_key);
    writeFile(m_work->path() + "/ruvo", markerScript(clientMarker()), true);
    UpdateController c(m_work->path());
    Relay relay(c);
    c.setUrl(m_http->url("/setup"));
    QQmlApplicationEngine engine;
    // The page reaches the controller through this context property name, which must be set before
    // load.
    engine.rootContext()->setContextProperty("UpdateCtrl", &c);
    engine.load(QUrl("qrc:/res/qml/main.qml"));
    QCOMPARE(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QVERIFY(window);
    QCOMPARE(window->size(), QSize(540, 116));
    QVERIFY(window->flags() & Qt::FramelessWindowHint);
    QVERIFY(window->flags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(window->title(), QStringLiteral("升级"));

    auto *downloadRow = window->findChild<QQuickItem *>("downloadRow");
    auto *installRow = window->findChild<QQuickItem *>("installRow");
    auto *runButton = window->findChild<QQuickItem *>("installRowButton");
    QVERIFY(downloadRow && installRow && runButton);
    QCOMPARE(window->findChild<QQuickItem *>("downloadRowButton")->property("text").toString(), QStringLiteral("取消"));
    QCOMPARE(runButton->property("text").toString(), QStringLiteral("运行"));

    // The page starts the download itself; the run button appears once installed.
    QTRY_VERIFY_WITH_TIMEOUT(runButton->isVisible(), 10000);
    QVERIFY(!downloadRow->isVisible());
    QCOMPARE(window->findChild<QObject *>("installRowBar")->property("value").toDouble(), 100.0);
    QCOMPARE(window->findChild<QObject *>("downloadRowBar")->property("value").toDouble(), 100.0);
    QCOMPARE(readFile(installerMarker()), QByteArray("/S\n"));

    QVERIFY(QMetaObject::invokeMethod(runButton, "clicked"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(clientMarker()), 10000);
    // Running the client hides the window. main keeps the application alive when that happens.
    QVERIFY(!window->isVisible());
}

void TestUpdate::windowShowsVerifyFailure()
{
    // The signature comes from a key that the key file does not name, so verification fails as
    // soon as the page starts the update.
    serveInstaller("/setup", KeyPair::random());
    UpdateController c(m_work->path());
    Relay relay(c);
    c.setUrl(m_http->url("/setup"));
    QSignalSpy failed(&relay, &Relay::verifyFailed);
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty("UpdateCtrl", &c);
    engine.load(QUrl("qrc:/res/qml/main.qml"));
    QCOMPARE(engine.rootObjects().size(), 1);
    QObject *window = engine.rootObjects().first();
    QVERIFY(failed.wait(10000));
    auto *text = window->findChild<QQuickItem *>("installRowFailed");
    QVERIFY(text);
    QTRY_VERIFY(text->isVisible());
    QCOMPARE(text->property("text").toString(), QStringLiteral("校验失败"));
    QVERIFY(!window->findChild<QQuickItem *>("installRowBar")->isVisible());
    QVERIFY(!window->findChild<QQuickItem *>("installRowButton")->isVisible());
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(installerMarker()));
}

void TestUpdate::programWithoutArgument()
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // UPDATE_PROGRAM is the path of the updater program defined for this build. It is started with
    // no arguments, and its output is read with stderr merged into stdout.
    p.start(QStringLiteral(UPDATE_PROGRAM), QStringList());
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(p.readAll().contains("arg empty"));
}

int main(int argc, char *argv[])
{
    // No OpenGL without a display: the window is drawn by the software renderer.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    // This stops the application from quitting when windowFlow hides the only window while other
    // tests still have to run.
    app.setQuitOnLastWindowClosed(false);
    TestUpdate test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_update.moc"
