/*
 * Tests the application object against a temporary program folder and a RecordingShell that logs
 * each desktop request as a short text, such as "web <url>" or "reveal <path>", instead of acting
 * on it. init gives every test a fresh folder and shell. The checks read m_shell's log, or the log
 * of a local shell when a test makes its own, so requests go to the most recently made shell.
 * Other checks call the pure helpers in appservices and platform directly: machine codes, face
 * image folders, and the mapping of stored drive paths under the home folder.
 */
#include "platform/desktopshell.h"
#include "recordingshell.h"
#include "services/appservices.h"
#include "slapplication.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Missing parent folders are made first. A failing QVERIFY here only returns from this helper, so
// the calling test goes on with the failure recorded.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestServices : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_shell = std::make_unique<RecordingShell>();
    }
    void cleanup()
    {
        m_shell.reset();
        m_dir.reset();
    }

    // SLApplication registers itself as current when built. Context numbers count up from 11, one
    // per call, and data and tmp sit directly under the given program folder. The language flag
    // reads false until setLanguageType is called, and true after setLanguageType(0).
    void fixedResults()
    {
        SLApplication app(m_dir->path(), nullptr);
        QCOMPARE(SLApplication::current(), &app);
        QCOMPARE(app.newContext(), 11);
        QCOMPARE(app.newContext(), 12);
        QCOMPARE(app.osType(), 0);
        QCOMPARE(app.getAppDir(), m_dir->path());
        QCOMPARE(app.getDataDir(), m_dir->path() + "/data");
        QCOMPARE(app.getTmpDir(), m_dir->path() + "/tmp");
        QCOMPARE(app.getLocation(), QString("24.6081031098,118.0517435074"));
        QVERIFY(!app.savePicture("/x.png"));
        QVERIFY(!app.getLanguageType());
        app.setLanguageType(0);
        QVERIFY(app.getLanguageType());
    }

    // getGuid(false) gives the braced, dashed lowercase form of 38 characters. The default drops
    // braces and dashes, leaving 32 hex digits, and each call gives a new value.
    void guidForms()
    {
        SLApplication app(m_dir->path(), nullptr);
        const QString braced = app.getGuid(false);
        QCOMPARE(braced.size(), 38);
        QVERIFY(QRegularExpression("^\\{[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\}$").match(braced).hasMatch());
        const QString flat = app.getGuid();
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(flat).hasMatch());
        QVERIFY(app.getGuid() != flat);
    }

    void signalsCarryTheirValues_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("rotation true") << "rotation1" << QVariantList{548, 320};
        QTest::newRow("rotation false") << "rotation0" << QVariantList{320, 548};
        QTest::newRow("picture cb empty") << "pictureEmpty" << QVariantList{3, "file://"};
        QTest::newRow("picture cb parts") << "pictureParts" << QVariantList{4, "file:///tmp/a.jpg"};
    }
    void signalsCarryTheirValues()
    {
        QFETCH(QString, call);
        QFETCH(QVariantList, expected);
        SLApplication app(m_dir->path(), nullptr);
        QSignalSpy sizes(&app, &SLApplication::changeSize);
        QSignalSpy pictures(&app, &SLApplication::responseGetPicture);
        if (call == "rotation1")
            app.rotation(true);
        else if (call == "rotation0")
            app.rotation(false);
        else if (call == "pictureEmpty")
            emit app.sigPictureCB(3, "");
        else
            app.slotPictureCB(4, "/tmp/a.jpg:1:2");
        // Rotation cases are checked on changeSize and picture cases on responseGetPicture; each
        // must fire exactly once.
        QSignalSpy &spy = call.startsWith("rotation") ? sizes : pictures;
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first(), expected);
    }

    // The operator's choice of pictures comes back as "file://" paths, one per line.
    void pictureChoice_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << false << QStringList() << QString("");
        QTest::newRow("one") << false << QStringList{"/tmp/巡检 1.jpg"} << QString("file:///tmp/巡检 1.jpg");
        QTest::newRow("several in order") << true << QStringList{"/p/b.png", "/p/a.jpg"}
                                          << QString("file:///p/b.png\nfile:///p/a.jpg");
    }
    void pictureChoice()
    {
        QFETCH(bool, multiple);
        QFETCH(QStringList, chosen);
        QFETCH(QString, answer);
        RecordingShell shell;
        shell.pictures = chosen;
        SLApplication app(m_dir->path(), nullptr);
        QSignalSpy pictures(&app, &SLApplication::responseGetPicture);
        app.doGetPicture(multiple, 7);
        QCOMPARE(pictures.count(), 1);
        QCOMPARE(pictures.first(), (QVariantList{7, answer}));
        QCOMPARE(shell.requests, QStringList{QString("pictures ") + (multiple ? "many" : "one")});
    }

    // Pages open in the system's browser; other schemes are only logged.
    void openUrlOpensWebPagesOnly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://127.0.0.1:18081/monitor-platform/export?language=0" << true;
        QTest::newRow("https") << "https://example.com/a" << true;
        QTest::newRow("upper-case scheme") << "HTTP://example.com/" << true;
        QTest::newRow("file") << "file:///tmp/a.html" << true;
        QTest::newRow("Chinese path") << "http://127.0.0.1:18081/导出/组织架构.xls" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no scheme") << "127.0.0.1:18081/x" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("mail") << "mailto:ops@example.com" << false;
        QTest::newRow("ftp") << "ftp://example.com/a" << false;
        QTest::newRow("spaces") << "http://exa mple.com/" << false;
    }
    // An accepted URL reaches the shell unchanged, Chinese path included, and file URLs are opened
    // as well. An empty text, a missing scheme, another scheme or a space in the host gives no
    // request.
    void openUrlOpensWebPagesOnly()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        SLApplication app(m_dir->path(), nullptr);
        app.openUrl(url);
        QCOMPARE(m_shell->requests, opened ? QStringList{"web " + url} : QStringList());
    }

    // The expected code is characters 8 to 23 of the MD5 hex digest of the addresses, sorted and
    // joined with "::". Sorting compares code units, so "BB:00" comes before "aa:00".
    void machineCodeFromAddresses_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("code");
        const auto middle = [](const QByteArray &text) {
            return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().mid(8, 16));
        };
        QTest::newRow("no interface") << QStringList() << QString("8f00b204e9800998");
        QTest::newRow("sorted before joining") << QStringList{"BB:00", "AA:11"} << middle("AA:11::BB:00");
        QTest::newRow("case-sensitive order") << QStringList{"aa:00", "BB:00"} << middle("BB:00::aa:00");
    }
    void machineCodeFromAddresses()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QString, code);
        QCOMPARE(appservices::machineCodeFrom(addresses), code);
    }

    // The first call computes a 16-character code and stores it under "#device#unique". Later
    // calls read the stored value back, so replacing it changes what deviceUnique returns.
    void deviceUniqueIsStoredOnce()
    {
        SLApplication app(m_dir->path(), nullptr);
        const QString computed = app.deviceUnique();
        QCOMPARE(computed.size(), 16);
        QCOMPARE(app.load("#device#unique"), computed);
        app.store("#device#unique", "0123456789abcdef");
        QCOMPARE(app.deviceUnique(), QString("0123456789abcdef"));
    }

    // The account name picks the table that later keys go to. A second name sees none of the first
    // name's keys, switching back finds them again, and an empty name returns to the shared table
    // holding "common".
    void accountNamesAreSanitised()
    {
        SLApplication app(m_dir->path(), nullptr);
        app.store("k", "common");
        app.setTableUserName("user.one-2@corp");
        app.store("k", "user");
        app.setTableUserName("user_onePointoneMin2_corp");
        QCOMPARE(app.load("k"), QString(""));
        app.setTableUserName("user.one-2@corp");
        QCOMPARE(app.load("k"), QString("user"));
        app.setTableUserName("");
        QCOMPARE(app.load("k"), QString("common"));
    }

    // Building the application empties tmp, hidden files and nested folders included. It keeps the
    // tmp folder itself and creates data.
    void temporaryFolderIsEmptiedAtStart()
    {
        writeFile(m_dir->path() + "/tmp/old.txt", "x");
        writeFile(m_dir->path() + "/tmp/deep/er/.hidden", "x");
        SLApplication app(m_dir->path(), nullptr);
        QVERIFY(QDir(m_dir->path() + "/tmp").exists());
        QVERIFY(QDir(m_dir->path() + "/tmp").isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QVERIFY(QDir(m_dir->path() + "/data").exists());
    }

    // The key's number is written in hex and split into two-digit folder levels, so 0x1998f2 gives
    // "19/98/f2/", and an empty key gives "0/".
    void faceImageFolders_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("folder");
        QTest::newRow("abc = 1677554 = 0x1998f2") << "abc" << "faceimg/19/98/f2/";
        QTest::newRow("empty key") << "" << "faceimg/0/";
        QTest::newRow("odd digit count") << "a" << "faceimg/61/";
        QTest::newRow("bytes above 127 count as negative") << QString::fromUtf8("\xc3\xa9")
                                                           << "faceimg/7f/ff/e0/72/";
    }
    void faceImageFolders()
    {
        QFETCH(QString, key);
        QFETCH(QString, folder);
        QCOMPARE(appservices::faceImageRelativeFolder(key), folder);
    }

    // faceImageFolder creates the key's folder. removeFile empties the whole faceimg tree, hidden
    // entries included, whatever name it gets, but keeps the root. The test polls for up to 5000
    // ms because the emptying may finish after the call returns. deleteFile removes the root
    // itself and is checked at once.
    void faceFolderIsEmptiedAndRemoved()
    {
        SLApplication app(m_dir->path(), nullptr);
        const QString folder = app.faceImageFolder("abc");
        QVERIFY(QDir(folder).exists());
        writeFile(folder + "face.jpg", "jpg");
        writeFile(m_dir->path() + "/faceimg/.hidden/x/y.jpg", "jpg");
        app.removeFile("ignored");
        const QString root = m_dir->path() + "/faceimg";
        QTRY_VERIFY_WITH_TIMEOUT(QDir(root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), 5000);
        QVERIFY(QDir(root).exists());
        app.faceImageFolder("abc");
        app.deleteFile("ignored");
        QVERIFY(!QDir(root).exists());
    }

    // image_To_Base64 encodes the raw bytes, NUL and 0xff included, and gives "" for a missing
    // file. getFileSize gives 0 for an empty or missing path.
    void files()
    {
        SLApplication app(m_dir->path(), nullptr);
        const QString path = m_dir->path() + "/pic.bin";
        writeFile(path, QByteArray("\x00\xffhello", 7));
        QCOMPARE(app.image_To_Base64(path), QString::fromLatin1(QByteArray("\x00\xffhello", 7).toBase64()));
        QCOMPARE(app.image_To_Base64(m_dir->path() + "/missing.jpg"), QString(""));
        QCOMPARE(app.getFileSize(path), qlonglong(7));
        QCOMPARE(app.getFileSize(""), qlonglong(0));
        QCOMPARE(app.getFileSize(m_dir->path() + "/missing"), qlonglong(0));
        QVERIFY(app.checkFileExist(path));
        QVERIFY(!app.checkFileExist(m_dir->path() + "/missing"));
    }

    // An empty path is refused with no request, yet a file that was never written is still
    // revealed. openFileDir creates the parent folders before asking the shell. startUpdate shows
    // a warning while no file exists at programPath for "Update"; once it does, the shell is asked
    // to start it with the URL as its argument.
    void desktopRequests()
    {
        SLApplication app(m_dir->path(), nullptr);
        QVERIFY(!app.openImagePath(""));
        QVERIFY(m_shell->requests.isEmpty());
        QVERIFY(app.openImagePath(m_dir->path() + "/shots/a.jpg"));
        QCOMPARE(m_shell->requests.takeFirst(), "reveal " + m_dir->path() + "/shots/a.jpg");

        app.openFileDir(m_dir->path() + "/new/folder/file.csv");
        QVERIFY(QDir(m_dir->path() + "/new/folder").exists());
        QCOMPARE(m_shell->requests.takeFirst(), "folder " + m_dir->path() + "/new/folder/file.csv");

        app.startUpdate("http://127.0.0.1/setup.exe");
        QCOMPARE(m_shell->requests.takeFirst(), QString("warning 错误 升级程序不存在，请到官网下载。"));
        writeFile(platform::programPath(m_dir->path(), "Update"), "#!/bin/sh\n");
        app.startUpdate("http://127.0.0.1/setup.exe");
        QCOMPARE(m_shell->requests.takeFirst(),
                 "start " + platform::programPath(m_dir->path(), "Update") + " http://127.0.0.1/setup.exe");
    }

    // Folders an earlier Windows install kept: any drive maps under the home folder, the
    // way the old default "C:/monitoring system/" does; local paths stay.
    void windowsFoldersMapUnderHome_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("local"); // relative to the home folder when it starts with "~"
        QTest::newRow("old default") << "C:/monitoring system/" << "~/monitoring system/";
        QTest::newRow("old default, file") << "C:/monitoring system/pic/a.jpg" << "~/monitoring system/pic/a.jpg";
        QTest::newRow("migrated folder") << "C:/lumivar/" << "~/lumivar/";
        QTest::newRow("migrated folder below") << "C:/lumivar/record" << "~/lumivar/record";
        QTest::newRow("other drive") << "D:/video/alarm/" << "~/video/alarm/";
        QTest::newRow("lower-case drive, backslashes") << "e:\\shots\\today\\" << "~/shots/today/";
        QTest::newRow("drive root") << "D:/" << "~/";
        QTest::newRow("drive-relative") << "C:lumivar" << "~/lumivar";
        QTest::newRow("doubled slashes") << "C://lumivar//x" << "~/lumivar/x";
        // ".." is dropped rather than resolved, so the mapped path cannot climb above the home
        // folder.
        QTest::newRow("no climbing out") << "C:/../../etc/x" << "~/etc/x";
        QTest::newRow("local absolute stays") << "/data/shots/" << "/data/shots/";
        QTest::newRow("already mapped stays") << "~/lumivar/" << "~/lumivar/";
        QTest::newRow("relative stays") << "shots/" << "shots/";
        QTest::newRow("empty stays") << "" << "";
        QTest::newRow("not a drive") << "1:/x" << "1:/x";
    }
    // Both the stored text and the expected answer get "~" expanded the same way, so the table
    // holds on any home folder.
    void windowsFoldersMapUnderHome()
    {
        QFETCH(QString, stored);
        QFETCH(QString, local);
        const auto home = [](QString text) {
            return text.startsWith('~') ? QDir::homePath() + text.mid(1) : text;
        };
        QCOMPARE(platform::localFolder(home(stored)), home(local));
        // Mapped once: a mapped folder maps to itself.
        QCOMPARE(platform::localFolder(platform::localFolder(home(stored))), home(local));
    }

    // Where the save folders are read, a migrated drive path is a folder under the home
    // folder; other settings are read as they are kept.
    void folderSettingsReadAsLocalFolders()
    {
        SLApplication app(m_dir->path(), nullptr);
        // load maps the text through localFolder only for these five folder keys, so server_ip
        // comes back exactly as stored.
        const QStringList folders{"ScreenShot_Path", "Record_Path", "AlarmVideoRecord_Path", "AlarmLinkRecord_Path",
                                  "AlarmLinkVideo_Path"};
        for (const QString &key : folders) {
            app.store(key, "C:/lumivar/");
            QCOMPARE(app.load(key), QDir::homePath() + "/lumivar/");
        }
        app.store("Record_Path", "D:\\rec");
        QCOMPARE(app.load("Record_Path"), QDir::homePath() + "/rec");
        app.store("Record_Path", m_dir->path() + "/rec/");
        QCOMPARE(app.load("Record_Path"), m_dir->path() + "/rec/");
        app.store("server_ip", "C:/lumivar/");
        QCOMPARE(app.load("server_ip"), QString("C:/lumivar/"));
    }

private:
    // Remade in init and dropped in cleanup, so no folder or shell outlives its test.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingShell> m_shell;
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
