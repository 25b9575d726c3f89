// The checks of values that come from the platform: file names, final paths, URLs, caps.
#include "outsideinput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestOutside : public QObject
{
    Q_OBJECT
private slots:
    // Each row pairs a raw name with the single component safeName must return. Slashes,
    // backslashes, colons and control characters each become "_", leading and trailing dots are
    // dropped, and Chinese letters survive. "../../../../tmp/other/cam" loses only its first two
    // dots, so it starts with "_".
    void safeName_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain id") << "34020000001320000001" << "34020000001320000001";
        QTest::newRow("chinese kept") << QString::fromUtf8("大门_1.jpg") << QString::fromUtf8("大门_1.jpg");
        QTest::newRow("parent climb") << "../../../../tmp/other/cam" << "_.._.._.._tmp_other_cam";
        QTest::newRow("only dots") << ".." << "";
        QTest::newRow("hidden file") << ".bashrc" << "bashrc";
        QTest::newRow("absolute unix") << "/etc/passwd" << "_etc_passwd";
        QTest::newRow("absolute windows") << "C:\\Windows\\x.exe" << "C__Windows_x.exe";
        // The explicit length 8 keeps the NUL inside the string; without it the text would stop at
        // "cam".
        QTest::newRow("nul inside") << QString::fromLatin1("cam\0.jpg", 8) << "cam_.jpg";
        QTest::newRow("control and tab") << "a\tb\r\nc" << "a_b__c";
        QTest::newRow("trailing dots") << "cam..." << "cam";
        // Device names are matched on the part before the extension and in any case. "nul.jpg" and
        // "com1.mp4" get a leading "_", while the longer word "COM10" is left alone.
        QTest::newRow("reserved CON") << "CON" << "_CON";
        QTest::newRow("reserved nul.jpg") << "nul.jpg" << "_nul.jpg";
        QTest::newRow("reserved com1") << "com1.mp4" << "_com1.mp4";
        QTest::newRow("not reserved COM10") << "COM10" << "COM10";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("url-like") << "file:///home/x" << "file____home_x";
    }
    void safeName()
    {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QCOMPARE(outside::safeName(raw), expected);
    }

    // A 5004-character name is cut to exactly kNameChars with ".jpg" kept at the end. 100000
    // slashes become underscores and are cut to the same length.
    void safeNameCapsLengthKeepingExtension()
    {
        const QString name = outside::safeName(QString(5000, QLatin1Char('a')) + ".jpg");
        QCOMPARE(name.size(), outside::kNameChars);
        QVERIFY(name.endsWith(".jpg"));
        QCOMPARE(outside::safeName(QString(100000, QLatin1Char('/'))).size(), outside::kNameChars);
    }

    // safeName flattens names first, so climbing or absolute names still land directly in the
    // folder. Only names that flatten to nothing, such as "..." or "", are refused.
    void placeUnder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("placed");
        QTest::newRow("capture") << "cam2026-12-14-22-10-05.jpg" << true;
        QTest::newRow("parent climb") << "../../outside/cam.jpg" << true; // flattened, stays inside
        QTest::newRow("absolute") << "/tmp/x.mp4" << true;                 // flattened
        QTest::newRow("dots only") << "..." << false;
        QTest::newRow("parent pair") << "../.." << true; // "_"
        QTest::newRow("empty") << "" << false;
        QTest::newRow("nul only") << QString(QChar(0)) << true; // "_"
        QTest::newRow("very long") << QString(10000, QLatin1Char('x')) + ".mp4" << true;
    }
    // On success the path must be a direct child whose parent matches the folder's canonical form.
    // On refusal the path is empty and an error text is given.
    void placeUnder()
    {
        QFETCH(QString, name);
        QFETCH(bool, placed);
        QTemporaryDir dir;
        const auto result = outside::placeUnder(dir.path(), name);
        QCOMPARE(result.ok(), placed);
        if (placed) {
            QVERIFY(result.path.startsWith(dir.path() + "/"));
            QCOMPARE(QFileInfo(result.path).absolutePath(), QFileInfo(dir.path()).canonicalFilePath());
        } else {
            QVERIFY(result.path.isEmpty());
            QVERIFY(!result.error.isEmpty());
        }
    }

    // The folder must be a non-empty absolute path, and the error for an empty one mentions the
    // folder.
    void placeUnderRefusesBadFolders()
    {
        QVERIFY(!outside::placeUnder("", "a.jpg").ok());
        QVERIFY(!outside::placeUnder("relative/folder", "a.jpg").ok());
        QVERIFY(outside::placeUnder("", "a.jpg").error.contains("folder"));
    }

    // liesUnder resolves links and ".." before comparing. A path through "link" lands in the other
    // folder and is outside, the folder itself does not count, and "saveother" is not taken as
    // lying under "save".
    void liesUnderFollowsLinks()
    {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        QVERIFY(QDir().mkpath(dir.path() + "/save"));
        QVERIFY(QFile::link(elsewhere.path(), dir.path() + "/save/link"));
        QVERIFY(outside::liesUnder(dir.path() + "/save", dir.path() + "/save/a.jpg"));
        QVERIFY(!outside::liesUnder(dir.path() + "/save", dir.path() + "/save/link/a.jpg"));
        QVERIFY(!outside::liesUnder(dir.path() + "/save", dir.path() + "/save/../a.jpg"));
        QVERIFY(!outside::liesUnder(dir.path() + "/save", dir.path() + "/save"));
        QVERIFY(!outside::liesUnder(dir.path() + "/save", dir.path() + "/saveother/a.jpg"));
        // A link with a safe name that points out of the folder is not a place to write.
        QVERIFY(QFile::link(elsewhere.path() + "/target.jpg", dir.path() + "/save/cam.jpg"));
        QVERIFY(!outside::placeUnder(dir.path() + "/save", "cam.jpg").ok());
    }

    // pathRefusal returns an empty text to accept a full file path and a reason otherwise. A
    // drive-letter path passes only on Windows.
    void pathRefusal_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "/home/op/pictures/cam2026.jpg" << false;
#ifdef Q_OS_WIN
        QTest::newRow("windows") << "C:/monitoring system/picture/cam.jpg" << false;
#else
        QTest::newRow("windows drive elsewhere") << "C:/monitoring system/picture/cam.jpg" << true;
#endif
        QTest::newRow("climb") << "/home/op/pictures/../../../tmp/cam.jpg" << true;
        QTest::newRow("backslash climb") << "C:\\pictures\\..\\x.jpg" << true;
        QTest::newRow("relative") << "pictures/cam.jpg" << true;
        QTest::newRow("nul") << QString::fromLatin1("/tmp/a\0b.jpg", 12) << true;
        QTest::newRow("empty") << "" << true;
        // A path ending in a separator names no file and is refused, as is a final name of 300
        // characters.
        QTest::newRow("folder only") << "/tmp/" << true;
        QTest::newRow("long name") << "/tmp/" + QString(300, QLatin1Char('a')) << true;
    }
    void pathRefusal()
    {
        QFETCH(QString, path);
        QFETCH(bool, refused);
        QCOMPARE(!outside::pathRefusal(path).isEmpty(), refused);
    }

    // Only http and https, in any letter case, with a host and without credentials count as
    // transfer URLs.
    void urlRefusal_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http") << "http://10.0.0.5:8080/rec/1.mp4" << true;
        QTest::newRow("https") << "https://oss.example.com/up?sig=1" << true;
        QTest::newRow("HTTP upper") << "HTTP://host/x" << true;
        QTest::newRow("file url") << "file:///home/op/.bashrc" << false;
        QTest::newRow("bare path") << "/home/op/.ssh/id_rsa" << false;
        QTest::newRow("windows path") << "C:/Users/op/x.mp4" << false;
        QTest::newRow("ftp") << "ftp://host/clip.mp4" << false;
        QTest::newRow("data") << "data:text/plain,abc" << false;
        QTest::newRow("qrc") << "qrc:/main.qml" << false;
        QTest::newRow("no host") << "http:///x" << false;
        QTest::newRow("credentials") << "http://user:pw@host/x" << false;
        QTest::newRow("relative") << "//host/x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void urlRefusal()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(outside::isTransferUrl(url), accepted);
    }

    // recordingBytes falls back to kUnspannedDownloadBytes for zero or negative spans.
    // downloadBytesFor chooses kPictureBytes by extension in any case, and "/a/jpg" has no
    // extension, so it gets the general cap.
    void caps()
    {
        // A two-minute recording may not grow to a gigabyte.
        QVERIFY(outside::recordingBytes(120) < 400 * outside::kMiB);
        QVERIFY(outside::recordingBytes(120) > 120 * outside::kMiB);
        QCOMPARE(outside::recordingBytes(0), outside::kUnspannedDownloadBytes);
        QCOMPARE(outside::recordingBytes(-5), outside::kUnspannedDownloadBytes);
        QCOMPARE(outside::downloadBytesFor("/a/b/1.JPG"), outside::kPictureBytes);
        QCOMPARE(outside::downloadBytesFor("/a/b/1.png"), outside::kPictureBytes);
        QCOMPARE(outside::downloadBytesFor("/a/b/1.mp4"), outside::kUnspannedDownloadBytes);
        QCOMPARE(outside::downloadBytesFor("/a/jpg"), outside::kUnspannedDownloadBytes);
        QCOMPARE(outside::capText(QString(1000, 'x')).size(), outside::kShownTextChars);
        // capText counts UTF-16 units. Cutting "a" plus the pair at 2 would split the pair, so
        // only "a" is kept.
        const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two units
        QCOMPARE(outside::capText("a" + pair, 2), QString("a"));
    }
};

QTEST_GUILESS_MAIN(TestOutside)
#include "tst_outside.moc"
