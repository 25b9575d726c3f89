/*
 * Exercises the settings migration and the CSqlite3 wrapper that reads legacy files, using Qt
 * Test. Each migration test calls freshDir for an empty temporary folder, builds legacy SQLite
 * files there with makeLegacy, and runs migrate::migrateSettings on that folder. It then reads the
 * resulting store back through StoreReader's own named connection and compares whole key/value
 * tables. SHA-256 digests taken before and after a run show which files must stay untouched. The
 * wrapper tests drive CSqlite3 and CSqlite3Query directly, and programExitCodes runs a copy of the
 * built migration program as a child process.
 */
#include "csqlite3.h"
#include "migration.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using migrate::Outcome;
using Settings = QMap<QString, QString>;

namespace {

// Builds a legacy file with the plain SQLite library, as the earlier client did.
void makeLegacy(const QString &path, const QStringList &statements)
{
    // Creates the parent folders first, because sqlite3_open creates the file but not missing
    // directories such as UserData/<name>/.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3 *db = nullptr;
    // QCOMPARE and QVERIFY2 only return from this helper on failure, so the calling test keeps
    // running after the failure is recorded.
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    for (const QString &s : statements) {
        char *error = nullptr;
        const int rc = sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &error);
        // The error text from sqlite3_exec becomes the failure message, so a bad statement in a
        // test's list is reported with SQLite's own reason.
        QVERIFY2(rc == SQLITE_OK, error);
    }
    sqlite3_close(db);
}

// Legacy account list. fullPass shows rpd becoming keep and auto becoming auto in user_store_list.
QString userTable()
{
    return QStringLiteral("create table tbl_user_info (id integer primary key, act text, pwd text, rpd text, auto text)");
}

// Legacy server table. fullPass expects the row with the highest id to supply server_ip and
// server_port.
QString serverTable()
{
    return QStringLiteral("create table tbl_ser_info (id integer primary key, ip text, port text)");
}

// Turns a value into an SQL literal. A null QString gives NULL; anything else is single-quoted
// with inner quotes doubled, e.g. O'Neil gives 'O''Neil'.
QString quoted(const QString &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    QString e = v;
    return "'" + e.replace("'", "''") + "'";
}

// The password column is always md5-of-<act>, so expectations can predict it. The defaults give
// keep on and auto-login off.
QString userRow(int id, const QString &act, const QString &rpd = "1", const QString &autoLogin = "0")
{
    return QStringLiteral("insert into tbl_user_info values (%1, %2, %3, %4, %5)")
        .arg(id)
        .arg(quoted(act), quoted("md5-of-" + act), quoted(rpd), quoted(autoLogin));
}

// An account file with one row in each of its three tables.
QStringList accountFile(const Settings &v)
{
    // A key missing from v yields a null QString, which quoted turns into SQL NULL, so callers
    // list only the columns they care about.
    auto val = [&](const char *k) { return quoted(v.value(k)); };
    return {
        "create table tbl_sysconfig (captureSavePath text, recordSavePath text, recordDownPath text, snapDownPath text,"
        " alarmRecordSavePath text, alarmVoicePath text, isAlarmDialog text, autoCloseTime text, splitMode text,"
        " isOnlieDialog text, isAlarmAutoClose text, isAlarmVoice text)",
        QStringLiteral("insert into tbl_sysconfig values (%1, %2, %3, %4, 'x', 'y', %5, %6, %7, %8, '1', '1')")
            .arg(val("captureSavePath"), val("recordSavePath"), val("recordDownPath"), val("snapDownPath"),
                 val("isAlarmDialog"), val("autoCloseTime"), val("splitMode"), val("isOnlieDialog")),
        "create table tbl_autoview (isAutoExpandView text)",
        QStringLiteral("insert into tbl_autoview values (%1)").arg(val("isAutoExpandView")),
        "create table tbl_alarmpopup (isAlarmFrontShow text, isAlarmSelfClose text)",
        QStringLiteral("insert into tbl_alarmpopup values (%1, %2)").arg(val("isAlarmFrontShow"), val("isAlarmSelfClose")),
    };
}

// Reads the new store back through a connection of its own.
class StoreReader
{
public:
    // Registers the fixed connection name readback, so only one reader should exist at a time.
    // programExitCodes scopes its reader in a block before running the program again.
    explicit StoreReader(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "readback");
        db.setDatabaseName(path);
        db.open();
    }
    // tables and table hold only short-lived QSqlDatabase handles, so none is alive here when
    // removeDatabase drops the connection.
    ~StoreReader() { QSqlDatabase::removeDatabase("readback"); }

    QStringList tables() const
    {
        // SQLite adds sqlite_sequence for AUTOINCREMENT tables. Removing it and sorting lets tests
        // compare against a fixed, ordered list.
        QStringList names = QSqlDatabase::database("readback").tables();
        names.removeAll("sqlite_sequence");
        names.sort();
        return names;
    }
    Settings table(const QString &name) const
    {
        Settings out;
        QSqlQuery q(QSqlDatabase::database("readback"));
        // A missing table makes the query fail and returns an empty map, so a comparison with
        // expected values fails instead of aborting.
        if (!q.exec(QStringLiteral("select strKey, strValue from \"%1\"").arg(name)))
            return out;
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toString());
        return out;
    }
};

// Hashes the whole file content. A file that cannot be opened hashes as empty input.
QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Each private slot is a test. A slot ending in _data supplies rows for the slot of the same name
// without that suffix.
class TestMigrate : public QObject
{
    Q_OBJECT

private slots:
    void truthValue_data();
    void truthValue();
    void integerValue_data();
    void integerValue();

    void nothingWhenStoreExists();
    void nothingWithoutLegacyFile();
    void fullPass();
    void accountValues_data();
    void accountValues();
    void accountFolderWithoutFile();
    void missingLegacyTables();
    void unsafeAccountNamesKeepNoSettings();

    void wrapperErrors();
    void wrapperTableExistsBindsName();
    void wrapperReadersAndExecute();

    void programExitCodes();

private:
    // Base folder passed to migrateSettings; set by freshDir.
    QString m_dir;
    // Owns the temporary folder. Resetting it deletes the previous folder and its files, so each
    // test starts empty.
    QScopedPointer<QTemporaryDir> m_tmp;

    // Must run before any file helper in a test, since store, common and accountPath all build on
    // m_dir.
    void freshDir()
    {
        m_tmp.reset(new QTemporaryDir);
        QVERIFY(m_tmp->isValid());
        m_dir = m_tmp->path();
    }
    // Path of the new store. If it already exists, migrateSettings does nothing.
    QString store() const { return m_dir + "/Lumivar.db"; }
    QString common() const { return m_dir + "/ruvo.db"; }
    // The account name is appended unchanged, so it ends up as one path segment of the legacy
    // layout.
    QString accountPath(const QString &name) const { return m_dir + "/UserData/" + name + "/ruvo.db"; }
};

// 0, empty text, False and FALSE read as false. 1, true, yes and even 00 read as true, so the text
// is not parsed as a number.
void TestMigrate::truthValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("one") << "1" << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("FALSE") << "FALSE" << false;
    QTest::newRow("yes") << "yes" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("true") << "true" << true;
    QTest::newRow("00") << "00" << true;
}

void TestMigrate::truthValue()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(migrate::truthValue(text), expected);
}

// Only text that is wholly an integer converts, keeping a leading minus. Partial numbers like 4x,
// words and empty text give 0.
void TestMigrate::integerValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("4") << "4" << 4;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("4x") << "4x" << 0;
    QTest::newRow("-3") << "-3" << -3;
    QTest::newRow("empty") << "" << 0;
}

void TestMigrate::integerValue()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(migrate::integerValue(text), expected);
}

// An existing store must make migration report NothingToDo and leave that store byte-identical,
// even when legacy data is present.
void TestMigrate::nothingWhenStoreExists()
{
    freshDir();
    makeLegacy(common(), {userTable(), userRow(1, "alice"), serverTable(), "insert into tbl_ser_info values (1, '10.0.0.1', '39100')"});
    makeLegacy(store(), {"create table t_store (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,strKey TEXT UNIQUE,strValue TEXT)",
                         "insert into t_store (strKey, strValue) values ('server_ip', 'kept')"});
    const QByteArray before = fileDigest(store());
    QCOMPARE(migrate::migrateSettings(m_dir), Outcome::NothingToDo);
    QCOMPARE(fileDigest(store()), before);
}

// With a UserData folder but no common legacy file there is nothing to read, and no store may be
// created.
void TestMigrate::nothingWithoutLegacyFile()
{
    freshDir();
    QDir(m_dir).mkpath("UserData/alice");
    QCOMPARE(migrate::migrateSettings(m_dir), Outcome::NothingToDo);
    QVERIFY(!QFileInfo::exists(store()));
}

void TestMigrate::fullPass()
{
    // One account has a full settings file, one a sparse file and one none at all.
    freshDir();
    // Inserted in id order 2, 1, 3 so only ORDER BY id DESC gives 3, 2, 1.
    makeLegacy(common(), {userTable(), userRow(2, "bob.x@corp-1", "False", "yes"), userRow(1, "alice", "1", "0"),
                          userRow(3, "carol", "", "1"), serverTable(),
                          "insert into tbl_ser_info values (1, '10.0.0.1', '1111')",
                          "insert into tbl_ser_info values (2, '10.0.0.2', '2222')"});
    makeLegacy(accountPath("alice"), accountFile({{"captureSavePath", "D:/cap/"},
                                                  {"recordSavePath", "D:/rec/"},
                                                  {"recordDownPath", "D:/recdown/"},
                                                  {"snapDownPath", "D:/snapdown/"},
                                                  {"isAlarmDialog", "1"},
                                                  {"autoCloseTime", "45"},
                                                  {"splitMode", "2"},
                                                  {"isOnlieDialog", "0"},
                                                  {"isAutoExpandView", "yes"},
                                                  {"isAlarmFrontShow", "1"},
                                                  {"isAlarmSelfClose", "False"}}));
    makeLegacy(accountPath("bob.x@corp-1"), accountFile({{"autoCloseTime", "12"}, {"splitMode", "1"}}));
    // carol has no folder under UserData.
    const QByteArray legacyBefore = fileDigest(common());

    QCOMPARE(migrate::migrateSettings(m_dir), Outcome::Migrated);

    StoreReader reader(store());
    // Table names come from the user name with characters replaced: for the second user, '.' gives
    // Point, '@' gives _ and '-' gives Min. carol gets no table because her folder is missing.
    QCOMPARE(reader.tables(), QStringList({"t_store", "t_store_alice", "t_store_bobPointx_corpMin1"}));
    const Settings commonTable = reader.table("t_store");
    // The list follows legacy id descending: carol (3), bob (2), alice (1). rpd 1 gives keep true,
    // while False and empty give false. auto yes and 1 give true, and 0 gives false.
    QCOMPARE(commonTable.value("user_store_list"),
             QStringLiteral("[{\"auto\":true,\"keep\":false,\"passwd\":\"md5-of-carol\",\"user\":\"carol\"},"
                            "{\"auto\":true,\"keep\":false,\"passwd\":\"md5-of-bob.x@corp-1\",\"user\":\"bob.x@corp-1\"},"
                            "{\"auto\":false,\"keep\":true,\"passwd\":\"md5-of-alice\",\"user\":\"alice\"}]"));
    // Server values come from id 2, the highest, not from the first row inserted.
    QCOMPARE(commonTable.value("server_ip"), "10.0.0.2");
    QCOMPARE(commonTable.value("server_port"), "2222");
    // Exactly three keys: nothing else from the common file is copied into t_store.
    QCOMPARE(commonTable.size(), 3);

    const Settings alice = reader.table("t_store_alice");
    // snapDownPath feeds AlarmLinkRecord_Path and recordDownPath feeds AlarmLinkVideo_Path. Flags
    // become true/false text, e.g. isOnlieDialog 0 gives AlarmLineTip false.
    const Settings expected{{"autoCloseTime", "45"},          {"ScreenShot_Path", "D:/cap/"},
                            {"Record_Path", "D:/rec/"},       {"AlarmLinkRecord_Path", "D:/snapdown/"},
                            {"AlarmLinkVideo_Path", "D:/recdown/"}, {"autoView", "true"},
                            {"AlarmSelfClose", "false"},      {"AlarmFrontShow", "true"},
                            {"ifOpenAlarmDialog", "true"},    {"AlarmLineTip", "false"},
                            {"splitMode", "2"}};
    QCOMPARE(alice, expected);

    const Settings bob = reader.table("t_store_bobPointx_corpMin1");
    QCOMPARE(bob.value("autoCloseTime"), "12");
    QCOMPARE(bob.value("splitMode"), "1");
    // bob's file had no capture path, so ScreenShot_Path falls back to the default path.
    QCOMPARE(bob.value("ScreenShot_Path"), "C:/lumivar/");
    // The common legacy file is only read, never rewritten.
    QCOMPARE(fileDigest(common()), legacyBefore);
}

void TestMigrate::accountValues_data()
{
    QTest::addColumn<Settings>("legacy");
    QTest::addColumn<Settings>("expected"); // "<absent>" for keys that must not be written
    // These ten keys are written for every account even when all its columns are NULL. splitMode
    // is left out when its column is NULL.
    const Settings defaults{{"autoCloseTime", "30"},          {"ScreenShot_Path", "C:/lumivar/"},
                            {"Record_Path", "C:/lumivar/"},   {"AlarmLinkRecord_Path", "C:/lumivar/"},
                            {"AlarmLinkVideo_Path", "C:/lumivar/"}, {"autoView", "false"},
                            {"AlarmSelfClose", "false"},      {"AlarmFrontShow", "false"},
                            {"ifOpenAlarmDialog", "false"},   {"AlarmLineTip", "false"}};
    QTest::newRow("all empty: defaults, no splitMode") << Settings{} << defaults;
    Settings s = defaults;
    s["splitMode"] = "4";
    QTest::newRow("splitMode 4") << Settings{{"splitMode", "4"}} << s;
    s["splitMode"] = "0";
    // abc goes through integer conversion and is stored as 0, unlike NULL, which leaves the key
    // out.
    QTest::newRow("splitMode abc") << Settings{{"splitMode", "abc"}} << s;

    // isAlarmFrontShow False and isOnlieDialog empty both read false, while isAlarmDialog yes
    // gives ifOpenAlarmDialog true.
    Settings truths = defaults;
    truths["autoView"] = "true";
    truths["AlarmSelfClose"] = "false";
    truths["AlarmFrontShow"] = "false";
    truths["ifOpenAlarmDialog"] = "true";
    truths["AlarmLineTip"] = "false";
    QTest::newRow("truth values") << Settings{{"isAutoExpandView", "1"},
                                              {"isAlarmSelfClose", "0"},
                                              {"isAlarmFrontShow", "False"},
                                              {"isAlarmDialog", "yes"},
                                              {"isOnlieDialog", ""}}
                                  << truths;
    Settings paths = defaults;
    paths["AlarmLinkRecord_Path"] = "E:/snap/";
    paths["AlarmLinkVideo_Path"] = "E:/video/";
    paths["autoCloseTime"] = "45";
    // The two download paths swap their target keys.
    QTest::newRow("down paths cross over")
        << Settings{{"snapDownPath", "E:/snap/"}, {"recordDownPath", "E:/video/"}, {"autoCloseTime", "45"}} << paths;
    Settings nulls = defaults;
    // Explicit NULLs behave like missing columns: defaults are kept and splitMode is omitted.
    QTest::newRow("NULL columns") << Settings{{"captureSavePath", QString()}, {"splitMode", QString()}} << nulls;
}

void TestMigrate::accountValues()
{
    QFETCH(Settings, legacy);
    QFETCH(Settings, expected);
    freshDir();
    // One user, op, per row, so t_store_op is the only account table to check.
    makeLegacy(common(), {userTable(), userRow(1, "op")});
    makeLegacy(accountPath("op"), accountFile(legacy));
    QCOMPARE(migrate::migrateSettings(m_dir), Outcome::Migrated);
    StoreReader reader(store());
    QCOMPARE(reader.table("t_store_op"), expected);
}

void TestMigrate::accountFolderWithoutFile()
{
    freshDir();
    makeLegacy(common(), {userTable(), userRow(1, "op")});
    // The folder exists but holds no legacy file, yet the account still gets the ten default keys
    // and no splitMode.
    QDir(m_dir).mkpath("UserData/op");
    QCOMPARE(migrate::migrateSettings(m_dir), Outcome::Migrated);
    StoreReader reader(store());
    const Settings op = reader.table("t_store_op");
    QCOMPARE(op.size(), 10);
    QCOMPARE(op.value("autoCloseTime"), "30");
    QVERIFY(!op.contains("splitMode"));
}

void TestMigrate::missingLegacyTables()
{
    freshDir();
    makeLegacy(common(), {"create table unrelated (x)"});
    // A common file lacking both legacy tables still counts as Migrated. user_store_list becomes
    // [] and server_ip an empty string, and server_port is not written.
    QCOMPARE(migrate::migrateSettings(m_dir), Outcome::Migrated);
    StoreReader reader(store());
    QCOMPARE(reader.tables(), QStringList{"t_store"});
    QCOMPARE(reader.table("t_store"), (Settings{{"user_store_list", "[]"}, {"server_ip", ""}}));
}

// Names that resolve outside UserData must get no account table, even where a matching settings
// file exists. The users are still listed in user_store_list.
void TestMigrate::unsafeAccountNamesKeepNoSettings()
{
    freshDir();
    // "../outside" names a folder that exists, but outside UserData.
    QDir(m_dir).mkpath("outside");
    makeLegacy(m_dir + "/outside/ruvo.db", accountFile({{"autoCloseTime", "99"}}));
    makeLegacy(common(), {userTable(), userRow(1, "../outside"), userRow(2, "..")});
    QDir(m_dir).mkpath("UserData");
    QCOMPARE(migrate::migrateSettings(m_dir), Outcome::Migrated);
    StoreReader reader(store());
    QCOMPARE(reader.tables(), QStringList{"t_store"});
    QVERIFY(reader.table("t_store").value("user_store_list").contains("../outside"));
}

void TestMigrate::wrapperErrors()
{
    char text[64];
    {
        // An empty path fails open with a fixed message, and query then returns no object.
        CSqlite3 db("");
        QVERIFY(!db.open());
        db.errorText(text, sizeof text);
        QCOMPARE(QByteArray(text), QByteArray("The DB Path is Empty!"));
        QVERIFY(!db.query("select 1"));
    }
    freshDir();
    const QByteArray path = (m_dir + "/w.db").toUtf8();
    CSqlite3 db(path.constData());
    // No open call precedes this. The later create table succeeding shows the wrapper opens the
    // file on first use, so this failure comes from prepare.
    QVERIFY(!db.query("selec nothing"));
    QCOMPARE(db.errorText(), std::string("sqlite3_prepare return false"));
    // execute gives -1 on failure and keeps SQLite's own message.
    QCOMPARE(db.execute("insert into missing values (1)"), -1);
    QVERIFY(db.errorText().find("no such table") != std::string::npos);

    // execute returns the changed row count: 0 for create table, 2 for the two-row insert.
    QCOMPARE(db.execute("create table t (a text, b integer)"), 0);
    QCOMPARE(db.execute("insert into t values ('x', 1), ('y', NULL)"), 2);
    std::unique_ptr<CSqlite3Query> q = db.query("select a, b from t");
    QVERIFY(q);
    // Each failing accessor stores its own message in the query's errorText. A missing column name
    // gives a null text pointer, while an out-of-range index gives an empty string.
    QCOMPARE(q->columnIndex(""), -1);
    QCOMPARE(q->errorText(), std::string("The pColName is empty"));
    QCOMPARE(q->columnIndex("zz"), -1);
    QCOMPARE(q->errorText(), std::string("Can not find the colname : zz"));
    QVERIFY(!q->text("zz"));
    QCOMPARE(QByteArray(q->text(7)), QByteArray(""));
    QCOMPARE(q->errorText(), std::string("Exceed index"));
    QVERIFY(!q->columnName(2, text, sizeof text));
    QCOMPARE(q->columnType(-1), -1);
    int length = 5;
    // On failure blob resets the length to 0, overwriting the 5 passed in.
    QVERIFY(!q->blob(9, length));
    QCOMPARE(length, 0);

    // A query made without a statement fails every operation.
    CSqlite3Query empty(nullptr, nullptr, true, false);
    QCOMPARE(empty.columnCount(), -1);
    QCOMPARE(empty.errorText(), std::string("m_pVM is Empty"));
    QVERIFY(!empty.nextRow());
    // With no statement, integer returns the caller's default, 7.
    QCOMPARE(empty.integer(0, 7), 7);

    // Too long a path is refused rather than cut to another file's name.
    const std::string longPath = m_dir.toStdString() + "/" + std::string(1100, 'a') + ".db";
    // The path exceeds 1100 characters, and open must fail.
    CSqlite3 tooLong(longPath.c_str());
    QVERIFY(!tooLong.open());
}

void TestMigrate::wrapperTableExistsBindsName()
{
    freshDir();
    const QByteArray path = (m_dir + "/w.db").toUtf8();
    CSqlite3 db(path.constData());
    QCOMPARE(db.execute("create table tbl_user_info (id integer)"), 0);
    // tableExists matches the exact table name and returns false for other names.
    QVERIFY(db.tableExists("tbl_user_info"));
    QVERIFY(!db.tableExists("tbl_other"));
    // Spliced into the statement, this name would make the count cover every table.
    QVERIFY(!db.tableExists("x' or '1'='1"));
    // scalar reads the first column of the first row: one table in sqlite_master. A query
    // returning no rows gives 0.
    QCOMPARE(db.scalar("select count(*) from sqlite_master"), 1);
    QCOMPARE(db.scalar("select 1 where 0"), 0);
}

void TestMigrate::wrapperReadersAndExecute()
{
    freshDir();
    const QByteArray path = (m_dir + "/w.db").toUtf8();
    CSqlite3 db(path.constData());
    QCOMPARE(db.execute("create table t (name text, n integer, r real, b blob)"), 0);
    // A non-ASCII UTF-8 name, an integer, a real and a three-byte blob, then a row of NULLs to
    // exercise defaults.
    QCOMPARE(db.execute("insert into t values ('名字', 42, 2.5, x'0102ff'), (NULL, NULL, NULL, NULL)"), 2);
    std::unique_ptr<CSqlite3Query> q = db.query("select name, n, r, b from t order by rowid");
    QVERIFY(q);
    QCOMPARE(q->columnCount(), 4);
    char buffer[32];
    // Reports the type written in the create statement, compared in lower case.
    QVERIFY(q->columnDeclaredType(1, buffer, sizeof buffer));
    QCOMPARE(QByteArray(buffer).toLower(), QByteArray("integer"));
    QCOMPARE(QString::fromUtf8(q->text("name")), QStringLiteral("名字"));
    // Accessors take a column name or an index. The second argument is returned when the value is
    // NULL.
    QCOMPARE(q->integer("n", -1), 42);
    QCOMPARE(q->real(2, 0.0), 2.5);
    int length = 0;
    const unsigned char *blob = q->blob("b", length);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(blob), length), QByteArray("\x01\x02\xff", 3));
    QVERIFY(!q->isNull(0));
    // nextRow returns true both when moving onto the second row and when moving past it, and atEnd
    // tells the two apart.
    QVERIFY(q->nextRow());
    QVERIFY(!q->atEnd());
    QVERIFY(q->isNull("name"));
    // For NULL, text gives an empty string, while integer and real give the caller's default.
    QCOMPARE(QByteArray(q->text(0)), QByteArray(""));
    QCOMPARE(q->integer(1, -1), -1);
    QCOMPARE(q->real("r", 9.0), 9.0);
    QVERIFY(q->nextRow());
    QVERIFY(q->atEnd());

    // Rows as maps; a statement on a missing table gives none.
    const QList<migrate::Row> rows = migrate::readRows(m_dir + "/w.db", "select name, n from t order by rowid");
    QCOMPARE(rows.size(), 2);
    // readRows returns every value as text, with NULL as an empty string.
    QCOMPARE(rows.at(0).value("n"), "42");
    QCOMPARE(rows.at(1).value("name"), "");
    QVERIFY(migrate::readRows(m_dir + "/w.db", "select * from missing").isEmpty());
    // The first row in this order holds NULL, yet 42 is expected, so readValue does not simply
    // return the first row's value.
    QCOMPARE(migrate::readValue(m_dir + "/w.db", "select n from t order by rowid desc"), "42");
}

void TestMigrate::programExitCodes()
{
    freshDir();
    // The working directory is left unchanged, so the checks on store() show the program works on
    // the folder holding its executable.
    const QString program = m_dir + "/Migrate";
    QVERIFY(QFile::copy(MIGRATE_PROGRAM, program));
    auto run = [&]() {
        QProcess p;
        p.setProgram(program);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        // -100 marks a timeout and -200 an abnormal exit. Neither matches the 0 that every check
        // here expects.
        if (!p.waitForFinished(60000))
            return -100;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -200;
    };
    // Nothing to do: exit 0 and no store.
    QCOMPARE(run(), 0);
    QVERIFY(!QFileInfo::exists(store()));

    // The port is NULL, so server_port must be left out rather than written empty.
    makeLegacy(common(), {userTable(), userRow(1, "alice"), serverTable(), "insert into tbl_ser_info values (1, '10.1.1.1', NULL)"});
    makeLegacy(accountPath("alice"), accountFile({{"splitMode", "4"}}));
    QCOMPARE(run(), 0);
    {
        StoreReader reader(store());
        QCOMPARE(reader.table("t_store").value("server_ip"), "10.1.1.1");
        QVERIFY(!reader.table("t_store").contains("server_port"));
        QCOMPARE(reader.table("t_store_alice").value("splitMode"), "4");
    }
    // The created store is readable by its owner but not by others.
    QVERIFY(QFile(store()).permissions() & QFileDevice::ReadOwner);
    QVERIFY(!(QFile(store()).permissions() & QFileDevice::ReadOther));

    // A second start changes nothing.
    makeLegacy(common(), {"delete from tbl_ser_info"});
    const QByteArray before = fileDigest(store());
    QCOMPARE(run(), 0);
    QCOMPARE(fileDigest(store()), before);
}

// Runs without a GUI application. The moc include supplies the Q_OBJECT code for a class declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestMigrate)
#include "tst_migrate.moc"
