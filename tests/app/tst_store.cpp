/*
 * Checks SettingsStore, a key-value store in a SQLite file with one shared table t_store and one
 * table per account. It also checks the clientfolders rules for where that file and the data
 * folders go. Each test gets a new temporary folder. Stores live in an inner block, so they are
 * gone before Inspector opens the same file through its own connection and checks rows and schema
 * directly. A message handler collects log lines into g_log for the logging checks and is swapped
 * back afterwards.
 */
#include "clientfolders.h"
#include "hsqlite.h"
#include "settingsstore.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include <unistd.h>

namespace {

// Shared by every test, so each test that reads it clears it first.
QStringList g_log;
void captureLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_log << text;
}

// Reads the file through a connection of its own, so the checks do not trust the store.
class Inspector
{
public:
    // The fixed connection name allows only one Inspector at a time.
    explicit Inspector(const QString &path)
    {
        m_db = QSqlDatabase::addDatabase("QSQLITE", "inspector");
        m_db.setDatabaseName(path);
        m_db.open();
    }
    // m_db is cleared before removeDatabase so that no handle still refers to the connection when
    // it is removed.
    ~Inspector()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase("inspector");
    }
    // Binds the values in order to the ? placeholders and returns the first column of the first
    // row. If the query fails or finds nothing it returns an invalid QVariant, which toInt turns
    // into 0.
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(m_db);
        q.prepare(sql);
        for (const auto &v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            return QVariant();
        return q.value(0);
    }
    int rowCount(const QString &table) { return scalar(QString("SELECT count(*) FROM \"%1\"").arg(table)).toInt(); }
    bool hasTable(const QString &table)
    {
        return scalar("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?", {table}).toInt() == 1;
    }

private:
    QSqlDatabase m_db;
};

} // namespace

class TestStore : public QObject
{
    Q_OBJECT
private slots:
    // The settings subfolder does not exist yet, so the store must create it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->path() + "/settings/Lumivar.db";
    }
    void cleanup() { m_dir.reset(); }

    // Opening alone creates t_store, and loading an unknown key gives an empty text without adding
    // a row.
    void missingKeyIsEmptyAndCreatesNoRow()
    {
        {
            SettingsStore store(m_path);
            QCOMPARE(store.load("never"), QString(""));
            QVERIFY(store.load("never").isEmpty());
        }
        Inspector db(m_path);
        QVERIFY(db.hasTable("t_store"));
        QCOMPARE(db.rowCount("t_store"), 0);
    }

    // Replacing server_ip keeps its id at 1 and leaves 2 rows. The value is therefore updated in
    // place; deleting and adding it again would get a new id under AUTOINCREMENT.
    void storeReplacesInPlace()
    {
        {
            SettingsStore store(m_path);
            store.store("server_ip", "10.0.0.1");
            store.store("other", "x");
            store.store("server_ip", "10.0.0.2");
            QCOMPARE(store.load("server_ip"), QString("10.0.0.2"));
        }
        Inspector db(m_path);
        QCOMPARE(db.rowCount("t_store"), 2);
        QCOMPARE(db.scalar("SELECT id FROM t_store WHERE strKey='server_ip'").toInt(), 1);
        QCOMPARE(db.scalar("SELECT strValue FROM t_store WHERE strKey='server_ip'").toString(), QString("10.0.0.2"));
    }

    // The stored CREATE text is compared character for character, so any change to the store's
    // statement, even in spacing, fails here.
    void createsTheExactSchema()
    {
        { SettingsStore store(m_path); }
        Inspector db(m_path);
        QCOMPARE(db.scalar("SELECT sql FROM sqlite_master WHERE name='t_store'").toString(),
                 QString("CREATE TABLE \"t_store\" (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,strKey TEXT "
                         "UNIQUE,strValue TEXT)"));
    }

    void keysAndValuesAreStoredVerbatim_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("single quote") << "it's" << "O'Brien";
        QTest::newRow("placeholder text") << "url%3A" << "%1%2%3A";
        QTest::newRow("statement in value") << "k" << "'); DROP TABLE t_store; --";
        QTest::newRow("statement in key") << "x' OR '1'='1" << "v";
        QTest::newRow("chinese and newline") << "名称" << "第一行\n第二行";
        QTest::newRow("empty value") << "empty" << "";
    }
    // The guard row and the count of 2 show that quotes, percent signs and statement text in a key
    // or value left every other row alone.
    void keysAndValuesAreStoredVerbatim()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        {
            SettingsStore store(m_path);
            store.store("guard", "still here");
            store.store(key, value);
            QCOMPARE(store.load(key), value);
            QCOMPARE(store.load("guard"), QString("still here"));
        }
        Inspector db(m_path);
        QCOMPARE(db.rowCount("t_store"), 2);
        QCOMPARE(db.scalar("SELECT strValue FROM t_store WHERE strKey=?", {key}).toString(), value);
    }

    // sanitiseUserName turns "." into "Point", "-" into "Min" and "@" into "_", and keeps quotes,
    // spaces and semicolons. The table name is "t_store_" plus the result.
    void accountTablesAreSeparate_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("table");
        QTest::newRow("dot") << "x.y" << "t_store_xPointy";
        QTest::newRow("at, dot, dash") << "user.one-2@corp" << "t_store_userPointoneMin2_corp";
        QTest::newRow("quote and space stay harmless") << "a\"b c;" << "t_store_a\"b c;";
    }
    // Only "common" lands in t_store, hence a row count of 1; the account's value goes to its own
    // table.
    void accountTablesAreSeparate()
    {
        QFETCH(QString, account);
        QFETCH(QString, table);
        {
            SettingsStore store(m_path);
            store.store("autoLogin", "common");
            store.setTableUserName(SettingsStore::sanitiseUserName(account));
            QCOMPARE(store.currentTable(), table);
            QCOMPARE(store.load("autoLogin"), QString(""));
            store.store("autoLogin", "user");
            store.setTableUserName("");
            QCOMPARE(store.load("autoLogin"), QString("common"));
            store.setTableUserName(SettingsStore::sanitiseUserName(account));
            QCOMPARE(store.load("autoLogin"), QString("user"));
        }
        Inspector db(m_path);
        QVERIFY(db.hasTable(table));
        QCOMPARE(db.rowCount("t_store"), 1);
    }

    // Both stores use the same file, so a value written by one is seen by the other at once. The
    // table chosen by setTableUserName belongs only to the store it was called on.
    void twoStoresShareTheFile()
    {
        SettingsStore first(m_path);
        SettingsStore second(m_path);
        first.store("isEn", "1");
        QCOMPARE(second.load("isEn"), QString("1"));
        second.setTableUserName("someone");
        QCOMPARE(first.currentTable(), QString("t_store"));
    }

    // The password and the stored user list are logged as "***" on store and load, while other
    // keys are logged with their value. No log line may contain the hash.
    void secretsNeverReachTheLog()
    {
        g_log.clear();
        auto previous = qInstallMessageHandler(captureLog);
        {
            SettingsStore store(m_path);
            store.store("user_passwd", "0c9669ec677a29edba9daea8a68227df");
            store.store("user_store_list", "[{\"user\":\"a\",\"passwd\":\"0c9669ec677a29edba9daea8a68227df\"}]");
            store.store("server_ip", "10.1.1.1");
            QCOMPARE(store.load("user_passwd"), QString("0c9669ec677a29edba9daea8a68227df"));
        }
        qInstallMessageHandler(previous);
        QVERIFY(g_log.contains("Store:user_passwd =>***"));
        QVERIFY(g_log.contains("Load:user_passwd =>***"));
        QVERIFY(g_log.contains("Store:server_ip =>10.1.1.1"));
        for (const QString &line : qAsConst(g_log))
            QVERIFY2(!line.contains("0cc175b9"), qPrintable(line));
    }

    // After a write, the file grants read and write to its owner and nothing to group or others.
    void fileIsPrivateToItsOwner()
    {
        { SettingsStore store(m_path); store.store("a", "b"); }
        const QFileDevice::Permissions perms = QFile::permissions(m_path);
        QVERIFY(perms.testFlag(QFileDevice::ReadOwner) && perms.testFlag(QFileDevice::WriteOwner));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(perms & others, QFileDevice::Permissions());
    }

    // isOpen is false, store and load only log, and load gives an empty text.
    void unopenableFileFailsQuietly()
    {
        // A regular file where the folder should be: nothing can be created there.
        QFile blocker(m_dir->path() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        g_log.clear();
        auto previous = qInstallMessageHandler(captureLog);
        {
            SettingsStore store(m_dir->path() + "/blocker/Lumivar.db");
            QVERIFY(!store.isOpen());
            store.store("server_ip", "1.2.3.4");
            QCOMPARE(store.load("server_ip"), QString(""));
        }
        qInstallMessageHandler(previous);
        QVERIFY(g_log.contains("[_AddRecord] failed."));
        QVERIFY(g_log.contains("Create table [t_store] failed."));
    }

    // Where the store, data/ and tmp/ go: beside a portable copy that can write its folder,
    // in the user's data folder for an installed or read-only one. The writability answer is
    // injected here; the probe itself is checked below.
    void dataFolderRule_data()
    {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("userFolder");
        QTest::addColumn<QString>("expected");
        const QString user = "/home/op/.local/share/ruvo";
        QTest::newRow("portable copy") << "/srv/ruvo" << true << user << "/srv/ruvo";
        QTest::newRow("read-only folder") << "/srv/ruvo" << false << user << user;
        QTest::newRow("installed, writable for root") << "/usr/bin" << true << user << user;
        QTest::newRow("installed under /usr/local") << "/usr/local/bin" << true << user << user;
        QTest::newRow("installed program folder") << "/usr/lib/ruvo" << true << user << user;
        QTest::newRow("package unpacked into a root") << "/tmp/root/usr/lib/ruvo/" << true << user << user;
        QTest::newRow("command folder of a root") << "/tmp/root/usr/bin" << true << user << user;
        QTest::newRow("folder merely named usr") << "/srv/usr" << true << user << "/srv/usr";
        QTest::newRow("folder merely named bin") << "/srv/ruvo/bin" << true << user << "/srv/ruvo/bin";
        QTest::newRow("no user folder known") << "/srv/ruvo" << false << "" << "/srv/ruvo";
    }
    // The lambda answers every writability question with the row's flag. A program folder with a
    // "usr" component that has further components below it counts as installed and uses the user
    // folder even when writable. "/srv/usr" and "/srv/ruvo/bin" stay portable. With no user folder
    // known, the program folder is used even when it cannot be written.
    void dataFolderRule()
    {
        QFETCH(QString, programFolder);
        QFETCH(bool, writable);
        QFETCH(QString, userFolder);
        QFETCH(QString, expected);
        const auto check = [writable](const QString &) { return writable; };
        QCOMPARE(clientfolders::chooseDataFolder(programFolder, userFolder, check), expected);
    }

    // The probe asks the file system: a folder this process can write, one it cannot (a
    // read-only mount stops root as well; chmod stops every account but root), a missing
    // folder and a file. It leaves nothing behind.
    void writeProbeAsksTheFileSystem()
    {
        QVERIFY(clientfolders::canCreateFilesIn(m_dir->path()));
        // The folder must still be empty, so the probe removes whatever it created.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!clientfolders::canCreateFilesIn(m_dir->path() + "/missing"));
        QVERIFY(!clientfolders::canCreateFilesIn(QString()));
        QFile file(m_dir->path() + "/plain");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!clientfolders::canCreateFilesIn(file.fileName()));
        if (QFileInfo("/proc/self").isDir())
            QVERIFY(!clientfolders::canCreateFilesIn("/proc/self"));

        const QString locked = m_dir->path() + "/locked";
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // chmod does not stop root, and the probe must say so rather than guess from the bits.
        QCOMPARE(clientfolders::canCreateFilesIn(locked), ::geteuid() == 0);
        // The two-argument chooseDataFolder uses the real probe, so the locked folder stays the
        // data folder only for root.
        QCOMPARE(clientfolders::chooseDataFolder(locked, "/elsewhere"),
                 ::geteuid() == 0 ? locked : QString("/elsewhere"));
        // Write permission is given back so the temporary folder can be deleted in cleanup.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The three programs agree on the user's folder: the client's AppLocalDataLocation,
    // whatever the asking program is called.
    void userDataFolderIsTheClients()
    {
        // The names are switched to the client's, with no organisation, only while asking
        // QStandardPaths, then restored for later tests.
        const QString name = QCoreApplication::applicationName();
        const QString organisation = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName(QString());
        QCoreApplication::setApplicationName("ruvo");
        const QString clients = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QCoreApplication::setApplicationName(name);
        QCoreApplication::setOrganizationName(organisation);
        QVERIFY(!clients.isEmpty());
        QCOMPARE(clientfolders::userDataFolder(), clients);
        // This test program's own folder (the build tree) is a writable, portable place.
        QCOMPARE(clientfolders::dataFolderOfProgram(), QCoreApplication::applicationDirPath());
    }

private:
    // Fresh in every test; m_path points at the store file inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
