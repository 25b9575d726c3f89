/*
 * Tests the per-account operation log: each case gets a fresh SQLite file named after its test
 * function and a new OpLog pointed at it, then appends records and reads them back through
 * records, count and page with filter maps. Records are built by rec and compared whole as
 * QVariantMaps, or reduced to their timeStamp lists by stamps. The migration cases first write the
 * older form through SettingsStore into the same account's table. They then expect the first OpLog
 * use of that account to move it into the table and blank the old keys.
 */
#include "hsqlite.h"
#include "oplog.h"
#include "settingsstore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Builds one record in the field layout OpLog hands back. operateTime is the local-time text of
// ts, so a keyword made from QDateTime::fromSecsSinceEpoch(ts) in the same time zone finds it:
// rec(1040, ...) carries the hh:mm:ss of second 1040, which the keyword-in-time row searches for.
QVariantMap rec(qint64 ts, const QString &user, const QString &logType, const QString &operateType,
                const QString &obj, int checkInfo = 0, const QString &image = QString())
{
    return QVariantMap{{"timeStamp", ts},
                       {"operateTime", QDateTime::fromSecsSinceEpoch(ts).toString("yyyy-MM-dd hh:mm:ss")},
                       {"userName", user},
                       {"logType", logType},
                       {"operateType", operateType},
                       {"operateObj", obj},
                       {"checkInfo", checkInfo},
                       {"imagePath", image}};
}

// The known log of the filter table: timeStamp 1000 + 10 * i.
QList<QVariantMap> knownLog()
{
    // The object of 1060 holds a quote and SQL text, so the filter rows show keyword and object
    // filters take it as a value. Only 1020 and 1030 carry a check value and an image path.
    return {
        rec(1000, "admin", "系统日志", "用户登录", ""),
        rec(1010, "admin", "操作日志", "开始预览", "大厅摄像机"),
        rec(1020, "admin", "操作日志", "预览截图", "大厅摄像机", 1, "/tmp/shot 1.jpg"),
        rec(1030, "operator7", "操作日志", "开始录像", "仓库门口", 2, "/tmp/rec.mp4"),
        rec(1040, "admin", "操作日志", "停止录像", "仓库门口"),
        rec(1050, "admin", "操作日志", "日志搜索", ""),
        rec(1060, "admin", "操作日志", "云台控制", "停车场'; DROP TABLE t_oplog;--"),
        rec(1070, "admin", "系统日志", "用户登录", ""),
    };
}

// Reduces rows to their timeStamp values in row order, so a filter result compares as a plain list
// against the expected stamps.
QList<qint64> stamps(const QVariantList &rows)
{
    QList<qint64> out;
    for (const QVariant &r : rows)
        out << r.toMap().value("timeStamp").toLongLong();
    return out;
}

} // namespace

class TestOpLog : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Database file of the current case inside m_dir, set again by init.
    QString m_path;
    // Held by pointer so cleanup can drop the log before the next init removes the file and reuses
    // its path.
    std::unique_ptr<OpLog> m_log;

    // A settings table in the older form, written the way the settings store writes it.
    void storeOld(const QString &account, const QString &key, const QString &value)
    {
        // A short-lived store on the same file. The table name comes from sanitiseUserName, so it
        // is the table the migration later reads for that account.
        SettingsStore store(m_path);
        store.setTableUserName(SettingsStore::sanitiseUserName(account));
        store.store(key, value);
    }
    QString loadOld(const QString &account, const QString &key)
    {
        // Reads through the same table naming, so the test sees what the migration left in the old
        // keys.
        SettingsStore store(m_path);
        store.setTableUserName(SettingsStore::sanitiseUserName(account));
        return store.load(key);
    }

private slots:
    void init()
    {
        // init runs before every data row too, and currentTestFunction is the same for all rows of
        // one function, so the remove below is what gives each row an empty file.
        m_path = m_dir.filePath(QString("Lumivar-%1.db").arg(QTest::currentTestFunction()));
        QFile::remove(m_path);
        // A new OpLog per case, so nothing from one case's migration reaches the next.
        m_log = std::make_unique<OpLog>();
        m_log->setDatabasePath(m_path);
    }
    void cleanup() { m_log.reset(); }

    // Records come back with every field as written, in both orders, and one account's
    // log is not another's.
    void appendAndReadBack()
    {
        // Every known record is appended to one account; the one appended to "someone@else" shows
        // the counts are kept per account.
        const auto known = knownLog();
        for (const auto &r : known)
            QVERIFY(m_log->append("user.one-2", r));
        QVERIFY(m_log->append("someone@else", rec(5, "x", "操作日志", "开始对讲", "o")));
        QCOMPARE(m_log->count("user.one-2"), known.size());
        QCOMPARE(m_log->count("someone@else"), 1);
        // With false the rows come oldest first, and each map must equal the one appended, every
        // field included; with true the order is reversed.
        const QVariantList oldest = m_log->records("user.one-2", {}, false);
        QCOMPARE(oldest.size(), known.size());
        for (int i = 0; i < known.size(); ++i)
            QCOMPARE(oldest[i].toMap(), known[i]);
        const QVariantList newest = m_log->records("user.one-2", {}, true);
        QCOMPARE(newest.first().toMap(), known.last());
        QCOMPARE(newest.last().toMap(), known.first());
        // Same second: insertion order breaks the tie, both ways.
        QVERIFY(m_log->append("tie", rec(7, "a", "操作日志", "first", "")));
        QVERIFY(m_log->append("tie", rec(7, "a", "操作日志", "second", "")));
        // Two records of second 7 in the account "tie": oldest first must give the first appended,
        // newest first the second.
        QCOMPARE(m_log->records("tie", {}, false).first().toMap().value("operateType").toString(), QString("first"));
        QCOMPARE(m_log->records("tie", {}, true).first().toMap().value("operateType").toString(), QString("second"));
    }

    void filters_data()
    {
        QTest::addColumn<QVariantMap>("filter");
        QTest::addColumn<QList<qint64>>("expected"); // oldest first
        // With no filter all eight stamps come back. Each later row keeps only the stamps its
        // conditions allow, and every condition present must hold at once.
        QTest::newRow("none") << QVariantMap{} << QList<qint64>{1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070};
        // start and end are compared with timeStamp and both bounds are inclusive: start 1050
        // keeps 1050, 1060 and 1070.
        QTest::newRow("start only") << QVariantMap{{"start", 1050}} << QList<qint64>{1050, 1060, 1070};
        QTest::newRow("start and end inclusive")
            << QVariantMap{{"start", 1010}, {"end", 1030}} << QList<qint64>{1010, 1020, 1030};
        // A key present with a null QVariant counts as absent.
        QTest::newRow("null bounds are none") << QVariantMap{{"start", QVariant()}, {"end", QVariant()}}
                                              << QList<qint64>{1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070};
        QTest::newRow("log type") << QVariantMap{{"logType", "系统日志"}} << QList<qint64>{1000, 1070};
        // A list of operation types keeps a record whose operateType matches any entry.
        QTest::newRow("operation types")
            << QVariantMap{{"operateTypes", QVariantList{"开始录像", "停止录像"}}} << QList<qint64>{1030, 1040};
        // Only 1050 has the given log type and one of the listed types; the other listed type
        // appears only on 1000 and 1070, which have the other log type.
        QTest::newRow("log and operation type")
            << QVariantMap{{"logType", "操作日志"}, {"operateTypes", QVariantList{"用户登录", "日志搜索"}}}
            << QList<qint64>{1050};
        // Object entries match by containment: each entry is only the start of the operateObj of
        // 1030, 1040 and 1060.
        QTest::newRow("objects") << QVariantMap{{"objects", QVariantList{"仓库", "停车场"}}}
                                 << QList<qint64>{1030, 1040, 1060};
        // An empty string in a list and an empty list both leave the result unfiltered.
        QTest::newRow("empty list entries ignored")
            << QVariantMap{{"objects", QVariantList{""}}, {"operateTypes", QVariantList{}}}
            << QList<qint64>{1000, 1010, 1020, 1030, 1040, 1050, 1060, 1070};
        // The keyword is searched in the text fields, userName included; only the user of 1030
        // contains it.
        QTest::newRow("keyword in user name only") << QVariantMap{{"keyword", "operator"}} << QList<qint64>{1030};
        QTest::newRow("keyword in time") << QVariantMap{{"keyword", QDateTime::fromSecsSinceEpoch(1040).toString("hh:mm:ss")}}
                                         << QList<qint64>{1040};
        // Case sensitive: upper-case text matches none of the lower-case admin records.
        QTest::newRow("keyword is case sensitive") << QVariantMap{{"keyword", "ADMIN"}} << QList<qint64>{};
        QTest::newRow("keyword with quote and percent") << QVariantMap{{"keyword", "'; DROP"}} << QList<qint64>{1060};
        // "%" is searched for as a character; no record holds one, so nothing matches, instead of
        // every record.
        QTest::newRow("keyword % matches literally") << QVariantMap{{"keyword", "%"}} << QList<qint64>{};
        // The listed type and object are parts of the fields of both 1010 and 1020; start 1015
        // leaves only 1020.
        QTest::newRow("all conditions")
            << QVariantMap{{"logType", "操作日志"}, {"operateTypes", QVariantList{"预览"}},
                           {"objects", QVariantList{"大厅"}}, {"start", 1015}, {"end", 1100}}
            << QList<qint64>{1020};
    }

    // Each filter kind on a log of known records; the count agrees with the rows.
    void filters()
    {
        // init has already given this row an empty file, so the eight known records are the whole
        // log.
        QFETCH(QVariantMap, filter);
        QFETCH(QList<qint64>, expected);
        for (const auto &r : knownLog())
            QVERIFY(m_log->append("admin", r));
        QCOMPARE(stamps(m_log->records("admin", filter, false)), expected);
        // Newest first must be the exact reverse, which also checks the order within the filtered
        // set.
        QList<qint64> reversed(expected.rbegin(), expected.rend());
        QCOMPARE(stamps(m_log->records("admin", filter, true)), reversed);
        // count with the same filter must agree with the number of rows.
        QCOMPARE(m_log->count("admin", filter), expected.size());
    }

    // Pages of 20: 21 records give a full page and one record; past the end is empty.
    void paging()
    {
        // 21 records at seconds 100 to 120.
        for (int i = 0; i < 21; ++i)
            QVERIFY(m_log->append("admin", rec(100 + i, "admin", "操作日志", "开始预览", QString::number(i))));
        QCOMPARE(m_log->page("admin", {}, true, 0, 20).size(), 20);
        // page takes the offset and then the limit: offset 20 newest first skips 120 down to 101
        // and leaves 100, while oldest first the same offset leaves 120.
        const QVariantList second = m_log->page("admin", {}, true, 20, 20);
        QCOMPARE(stamps(second), QList<qint64>{100});
        QCOMPARE(stamps(m_log->page("admin", {}, false, 20, 20)), QList<qint64>{120});
        QVERIFY(m_log->page("admin", {}, true, 40, 20).isEmpty());
        // An account with no records gives an empty page and a zero count.
        QVERIFY(m_log->page("nobody", {}, true, 0, 20).isEmpty());
        QCOMPARE(m_log->count("nobody"), 0);
    }

    // A log in the older form moves once, whole and in order, into the table; the old
    // keys are left empty, and records appended since follow it.
    void migratesOldForm()
    {
        // The older form is the same records as two JSON arrays, one oldest first and one newest
        // first, stored as compact text under behaveLogAsc and behaveLogDes.
        QJsonArray old;
        for (const auto &r : knownLog())
            old.append(QJsonObject::fromVariantMap(r));
        QJsonArray reversed;
        for (int i = old.size() - 1; i >= 0; --i)
            reversed.append(old[i]);
        const QString account = "user.one-2";
        storeOld(account, "behaveLogAsc", QJsonDocument(old).toJson(QJsonDocument::Compact));
        storeOld(account, "behaveLogDes", QJsonDocument(reversed).toJson(QJsonDocument::Compact));
        storeOld(account, "ascOrDes", "false");

        // This append is the first use of the account and triggers the move, so the migrated
        // records come first and the new one, of second 2000, last.
        QVERIFY(m_log->append(account, rec(2000, "admin", "操作日志", "日志搜索", "")));
        const QVariantList all = m_log->records(account, {}, false);
        QCOMPARE(all.size(), old.size() + 1);
        for (int i = 0; i < old.size(); ++i)
            QCOMPARE(all[i].toMap(), knownLog()[i]);
        QCOMPARE(all.last().toMap().value("timeStamp").toLongLong(), 2000);
        // Both old arrays are emptied to "[]" while ascOrDes is left as it was.
        QCOMPARE(loadOld(account, "behaveLogAsc"), QString("[]"));
        QCOMPARE(loadOld(account, "behaveLogDes"), QString("[]"));
        QCOMPARE(loadOld(account, "ascOrDes"), QString("false"));

        // A new reader of the same file moves nothing twice.
        OpLog again;
        // A second OpLog on the same file: migrate returns how many records it moved, and finds
        // nothing left to move, so the count stays nine.
        again.setDatabasePath(m_path);
        QCOMPARE(again.migrate(account), 0);
        QCOMPARE(again.count(account), old.size() + 1);
    }

    void migratesOldForm_variants_data()
    {
        QTest::addColumn<QString>("asc");
        QTest::addColumn<QString>("des");
        QTest::addColumn<QList<qint64>>("expected");
        QTest::addColumn<QString>("ascAfter");
        // Only the newest-first array is written: its records are reversed into oldest-first
        // order, and behaveLogAsc, never written, still loads as empty text.
        QTest::newRow("only newest first")
            << "" << R"([{"timeStamp":3,"operateType":"c"},{"timeStamp":2},{"timeStamp":1}])" << QList<qint64>{1, 2, 3}
            << "";
        // Seconds, check value and image path given as JSON strings are converted; the last two
        // are checked below for this row.
        QTest::newRow("seconds as text") << R"([{"timeStamp":"42","checkInfo":"1","imagePath":"/a.jpg"}])" << ""
                                         << QList<qint64>{42} << "[]";
        // Text that is not a JSON array is left in place and nothing is moved.
        QTest::newRow("unreadable stays") << "[{broken" << "" << QList<qint64>{} << "[{broken";
        QTest::newRow("empty") << "[]" << "[]" << QList<qint64>{} << "[]";
    }

    void migratesOldForm_variants()
    {
        QFETCH(QString, asc);
        QFETCH(QString, des);
        QFETCH(QList<qint64>, expected);
        QFETCH(QString, ascAfter);
        // An empty column means the key is not written at all.
        if (!asc.isEmpty())
            storeOld("admin", "behaveLogAsc", asc);
        if (!des.isEmpty())
            storeOld("admin", "behaveLogDes", des);
        // Here the first records call is what triggers the move.
        QCOMPARE(stamps(m_log->records("admin", {}, false)), expected);
        QCOMPARE(loadOld("admin", "behaveLogAsc"), ascAfter);
        if (QTest::currentDataTag() == QLatin1String("seconds as text")) {
            const QVariantMap r = m_log->records("admin", {}, false).first().toMap();
            QCOMPARE(r.value("checkInfo").toInt(), 1);
            QCOMPARE(r.value("imagePath").toString(), QString("/a.jpg"));
        }
    }

    // Without a file the log answers empty and appends fail, without crashing.
    void noDatabase()
    {
        // No setDatabasePath: append returns false, count is zero and the page is empty.
        OpLog log;
        QVERIFY(!log.append("admin", rec(1, "a", "b", "c", "d")));
        QCOMPARE(log.count("admin"), 0);
        QVERIFY(log.page("admin", {}, true, 0, 20).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOpLog)
#include "tst_oplog.moc"
