/*
 * Runs SLApplication's download, probe and upload calls against a TestHttpServer on the loopback
 * address. Before each test, init gives a fresh temporary folder, a listening server with two GET
 * routes and an application rooted in that folder. After each test, cleanup tears them down in a
 * fixed order. Results are read from the application's signals through QSignalSpy or lambdas, from
 * the files on disk and from the requests the server recorded.
 */
#include "slapplication.h"
#include "testhttpserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <memory>

namespace {

// Builds test data that does not repeat every 256 bytes: i·7 alone would, and i/251 shifts it. For
// example, i = 1 gives 7 and i = 251 gives (1757 + 1) & 0xff = 222.
QByteArray pattern(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + i / 251) & 0xff);
    return data;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so a missing target compares as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList leftovers(const QString &folder)
{
    // Lists "*.part" files, hidden ones included, so tests can check that no partial file is left
    // behind.
    return QDir(folder).entryList({"*.part"}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestTransfer : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function. /recording.mp4 answers 600 KiB (614400 bytes) and /gone.mp4
    // answers 404.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->listen());
        m_server->on("GET", "/recording.mp4", [](const auto &) { return TestHttpServer::Response{200, pattern(600 * 1024)}; });
        m_server->on("GET", "/gone.mp4", [](const auto &) { return TestHttpServer::Response{404, "no"}; });
        m_app = std::make_unique<SLApplication>(m_dir->path(), nullptr);
    }
    void cleanup()
    {
        // The application goes first, then the global thread pool gets up to 10 s to drain before
        // the server and folder are destroyed; QVERIFY fails the test if it does not.
        m_app.reset();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        m_server.reset();
        m_dir.reset();
    }

    // The target lies in nested folders that do not exist yet. The last dataProgress must report
    // 614400 of 614400 bytes for this URL.
    void downloadCreatesTheFolderAndStreamsToTheTarget()
    {
        QSignalSpy finished(m_app.get(), &SLApplication::downFinish);
        QSignalSpy progress(m_app.get(), &SLApplication::dataProgress);
        const QString url = m_server->url("/recording.mp4");
        const QString target = m_dir->path() + "/saved/2026/12/record.mp4";
        m_app->downPackVeido(url, target);
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first(), (QVariantList{url, "下载完成"}));
        QCOMPARE(readAll(target), pattern(600 * 1024));
        QVERIFY(leftovers(m_dir->path() + "/saved/2026/12").isEmpty());
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), (QVariantList{url, qlonglong(600 * 1024), qlonglong(600 * 1024)}));
    }

    // Both calls finish with the success tip, but only the later path is written and the earlier
    // one is never created.
    void sameUrlTwiceGoesToTheLaterPath()
    {
        QSignalSpy finished(m_app.get(), &SLApplication::downFinish);
        const QString url = m_server->url("/recording.mp4");
        const QString first = m_dir->path() + "/a/first.mp4", second = m_dir->path() + "/b/second.mp4";
        m_app->downPackVeido(url, first);
        m_app->downPackVeido(url, second);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);
        QCOMPARE(finished.at(0).at(1).toString(), QString("下载完成"));
        QCOMPARE(finished.at(1).at(1).toString(), QString("下载完成"));
        QVERIFY(!QFile::exists(first));
        QCOMPARE(readAll(second), pattern(600 * 1024));
        QVERIFY(leftovers(m_dir->path() + "/a").isEmpty());
    }

    // A handler of downFinish that starts the next download (as a download list does)
    // runs with no lock of the application held.
    void finishHandlerStartsTheNextDownload()
    {
        const QString url = m_server->url("/recording.mp4");
        const QString failedUrl = m_server->url("/gone.mp4");
        const QStringList targets{m_dir->path() + "/chain/1.mp4", m_dir->path() + "/chain/2.mp4"};
        QStringList tips;
        // The failed download finishes first and starts the download to 1.mp4. Its finish makes
        // tips 2 long and starts 2.mp4, whose finish is the third and starts nothing.
        connect(m_app.get(), &SLApplication::downFinish, this, [&](const QString &finished, const QString &tip) {
            tips << tip;
            if (finished == failedUrl)
                m_app->downPackVeido(url, targets.at(0));
            else if (tips.size() == 2)
                m_app->downPackVeido(url, targets.at(1));
        });
        m_app->downPackVeido(failedUrl, m_dir->path() + "/chain/0.mp4");
        QTRY_COMPARE_WITH_TIMEOUT(tips.size(), 3, 10000);
        QCOMPARE(tips, (QStringList{"下载失败", "下载完成", "下载完成"}));
        QCOMPARE(readAll(targets.at(1)), pattern(600 * 1024));
    }

    // An older file at the target must keep its contents when the server answers 404, and no .part
    // file may remain.
    void failedDownloadLeavesTheTargetAlone()
    {
        const QString target = m_dir->path() + "/keep.mp4";
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier recording");
        old.close();
        QSignalSpy finished(m_app.get(), &SLApplication::downFinish);
        m_app->downPackVeido(m_server->url("/gone.mp4"), target);
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(1).toString(), QString("下载失败"));
        QCOMPARE(readAll(target), QByteArray("earlier recording"));
        QVERIFY(leftovers(m_dir->path()).isEmpty());
    }

    void unwritableTargetIsReportedAsFailure()
    {
        // "blocker" is a plain file, so the target needs a folder where a file already stands.
        QFile blocker(m_dir->path() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSignalSpy finished(m_app.get(), &SLApplication::downFinish);
        m_app->downPackVeido(m_server->url("/recording.mp4"), m_dir->path() + "/blocker/x.mp4");
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(1).toString(), QString("下载失败"));
    }

    // The server has the file ready only at the third HEAD: two pauses of 3 s.
    void probeRetriesThenDownloads()
    {
        int heads = 0;
        // heads counts HEAD requests: the first two get 404 and the third gets 200.
        m_server->on("HEAD", "/prepared.mp4", [&heads](const auto &) {
            return TestHttpServer::Response{++heads < 3 ? 404 : 200, pattern(1000)};
        });
        m_server->on("GET", "/prepared.mp4", [](const auto &) { return TestHttpServer::Response{200, pattern(1000)}; });
        QSignalSpy started(m_app.get(), &SLApplication::downStart);
        QSignalSpy finished(m_app.get(), &SLApplication::downFinish);
        const QString url = m_server->url("/prepared.mp4");
        const QString target = m_dir->path() + "/prepared/x.mp4";
        QElapsedTimer clock;
        clock.start();
        m_app->td_downPackVeido(url, target);
        QVERIFY(finished.wait(20000));
        // Two 3 s pauses give about 6 s; the 5.5 s lower bound leaves room for timer slack.
        QVERIFY2(clock.elapsed() >= 5500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(heads, 3);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.first(), (QVariantList{url, target}));
        QCOMPARE(finished.first(), (QVariantList{url, "下载完成"}));
        QCOMPARE(readAll(target), pattern(1000));
    }

    void closingTheApplicationEndsAProbe()
    {
        // HEAD always answers 404, so the probe never succeeds; once the server has seen a
        // request, destroying the application must let the pool drain within 5 s.
        m_server->on("HEAD", "/never.mp4", [](const auto &) { return TestHttpServer::Response{404, ""}; });
        m_app->td_downPackVeido(m_server->url("/never.mp4"), m_dir->path() + "/never.mp4");
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->requests.isEmpty(), 5000);
        m_app.reset();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    }

    // ret is the second argument expected from responseUploadFile. A JSON ret member is passed on,
    // a JSON body without ret or a non-JSON body give 0, and an empty answer or a missing file
    // give -1.
    void uploads_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("asFileUrl");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<int>("ret");
        QTest::newRow("ret 3, file url") << QByteArray("{\"ret\": 3}") << true << true << 3;
        QTest::newRow("no ret member") << QByteArray("{\"ok\": true}") << false << true << 0;
        QTest::newRow("not json") << QByteArray("stored") << false << true << 0;
        QTest::newRow("empty answer") << QByteArray() << false << true << -1;
        QTest::newRow("missing file") << QByteArray("{\"ret\": 0}") << false << false << -1;
    }
    void uploads()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, asFileUrl);
        QFETCH(bool, fileExists);
        QFETCH(int, ret);
        // Registered again for each data row, replacing the handler; the answer is captured by
        // value.
        m_server->on("PUT", "/upload/pic.jpg", [answer](const auto &) { return TestHttpServer::Response{200, answer}; });
        const QString path = m_dir->path() + "/pic.jpg";
        if (fileExists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pattern(5000));
        }
        QSignalSpy answered(m_app.get(), &SLApplication::responseUploadFile);
        m_app->doUploadFile(m_server->url("/upload/pic.jpg"), (asFileUrl ? "file://" : "") + path, 42);
        QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, 10000);
        QCOMPARE(answered.first(), (QVariantList{42, ret}));
        if (fileExists) {
            // The PUT body must be the file bytes sent as application/octet-stream, and a missing
            // file must send no request at all.
            QCOMPARE(m_server->requests.size(), 1);
            QCOMPARE(m_server->requests.first().body, pattern(5000));
            QCOMPARE(m_server->requests.first().headers.value("content-type"), QByteArray("application/octet-stream"));
        } else {
            QVERIFY(m_server->requests.isEmpty());
        }
    }

private:
    // Replaced by init before each test function and released by cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<SLApplication> m_app;
};

QTEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
