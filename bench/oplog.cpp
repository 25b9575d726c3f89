// Operation log: the cost of one append as the log grows (1,000, 10,000 and 100,000
// records) and a keyword search over 100,000 records, each against a reference measured
// in the same run on the same file: a plain SQLite insert into a table of the same columns
// without index, and a plain LIKE query over that table. The older form of the log (one
// JSON value rewritten on every append) is measured at the smaller sizes for comparison.
//
//   bench_oplog [folder]     (default: a temporary folder)

#include "hsqlite.h"
#include "oplog.h"
#include "settingsstore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const kAccount = "bench";
const char *const kTypes[] = {"云台控制", "开始预览", "停止录像", "开始录像", "预览截图", "停止对讲", "开始对讲", "日志搜索"};

QVariantMap record(int i)
{
    const qint64 ts = 1700000000 + i;
    const bool login = i % 10 == 0;
    return QVariantMap{{"timeStamp", ts},
                       {"operateTime", QDateTime::fromSecsSinceEpoch(ts).toString("yyyy-MM-dd hh:mm:ss")},
                       {"userName", i % 7 == 0 ? "operator" : "admin"},
                       {"logType", login ? "系统日志" : "操作日志"},
                       {"operateType", login ? "用户登录" : kTypes[i % 8]},
                       {"operateObj", login ? QString() : QStringLiteral("设备%1号摄像机").arg(i % 400)},
                       {"checkInfo", 0},
                       {"imagePath", QString()}};
}

QSqlDatabase db()
{
    return QSqlDatabase::database(HSqlite::kConnectionName, false);
}

void plainInsert(QSqlQuery &q, const QVariantMap &r)
{
    for (const char *k : {"timeStamp", "operateTime", "userName", "logType", "operateType", "operateObj", "checkInfo",
                          "imagePath"})
        q.addBindValue(r.value(k));
    q.exec();
    q.finish();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds per call of f, the median of `rounds` rounds of `calls` calls.
template <typename F> double perCall(int rounds, int calls, F f)
{
    std::vector<double> t;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        for (int c = 0; c < calls; ++c)
            f();
        t.push_back(timer.nsecsElapsed() / 1000.0 / calls);
    }
    return median(t);
}

// The same for two calls measured in alternating rounds, so a change in the machine's
// load between them shows in both.
template <typename F, typename G> std::pair<double, double> perCallPair(int rounds, int calls, F f, G g)
{
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        a.push_back(perCall(1, calls, f));
        b.push_back(perCall(1, calls, g));
    }
    return {median(a), median(b)};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The settings store writes every value it stores to the debug output; printing the
    // older form's megabytes would be measured as well.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir tmp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    const QString path = folder + "/bench-oplog.db";
    QFile::remove(path);

    OpLog log;
    log.setDatabasePath(path);
    log.count(kAccount); // creates the table
    HSqlite keep;         // holds the shared connection for the plain reference
    keep.openFile(path);
    QSqlQuery(db()).exec("CREATE TABLE plain (id INTEGER PRIMARY KEY AUTOINCREMENT, timeStamp INTEGER, operateTime "
                         "TEXT, userName TEXT, logType TEXT, operateType TEXT, operateObj TEXT, checkInfo INTEGER, "
                         "imagePath TEXT)");
    QSqlQuery plain(db());
    plain.prepare("INSERT INTO plain (timeStamp, operateTime, userName, logType, operateType, operateObj, checkInfo, "
                  "imagePath) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

    std::printf("append, one record per transaction (microseconds per append, median of 7 alternating rounds of 20)\n");
    std::printf("%10s %12s %12s %8s %14s\n", "records", "oplog", "plain", "ratio", "older form");
    int filled = 0;
    int next = 0;
    for (int size : {1000, 10000, 100000}) {
        // Fill both tables to `size` in one transaction each (the fill is not measured).
        db().transaction();
        for (; filled < size; ++filled) {
            const QVariantMap r = record(filled);
            log.append(kAccount, r);
            plainInsert(plain, r);
        }
        db().commit();
        next = filled;
        int a = next, b = next;
        const auto [ours, ref] = perCallPair(
            7, 20, [&] { log.append(kAccount, record(a++)); }, [&] { plainInsert(plain, record(b++)); });
        filled = std::max(a, b);

        // The older form: the whole log as two JSON values, rewritten on each append.
        QString older = "-";
        if (size <= 10000) {
            SettingsStore store(path);
            store.setTableUserName("benchold");
            QJsonArray all;
            for (int i = 0; i < size; ++i)
                all.append(QJsonObject::fromVariantMap(record(i)));
            store.store("behaveLogAsc", QJsonDocument(all).toJson(QJsonDocument::Compact));
            int c = size;
            const double old = perCall(3, 5, [&] {
                QJsonArray records = QJsonDocument::fromJson(store.load("behaveLogAsc").toUtf8()).array();
                records.append(QJsonObject::fromVariantMap(record(c++)));
                QJsonArray reversed;
                for (int i = records.size() - 1; i >= 0; --i)
                    reversed.append(records[i]);
                store.store("behaveLogAsc", QJsonDocument(records).toJson(QJsonDocument::Compact));
                store.store("behaveLogDes", QJsonDocument(reversed).toJson(QJsonDocument::Compact));
            });
            older = QString::number(old, 'f', 0);
        }
        std::printf("%10d %12.1f %12.1f %8.2f %14s\n", size, ours, ref, ours / ref, qPrintable(older));
    }

    // Keyword search as the viewer runs it: the count and the first page of 20, newest first.
    std::printf("\nkeyword search over %d records (milliseconds, median of 15)\n", filled);
    std::printf("%-16s %8s %10s %10s %8s\n", "keyword", "matches", "oplog", "plain LIKE", "ratio");
    // The last two are shorter than a trigram and are matched row by row.
    for (const char *kw : {"设备123号", "operator", "用户登录", "nothing-like-this", "登录", "12"}) {
        const QString keyword = QString::fromUtf8(kw);
        const QVariantMap filter{{"keyword", keyword}};
        int matches = 0;
        const auto ourSearch = [&] {
            matches = log.count(kAccount, filter);
            log.page(kAccount, filter, true, 0, 20);
        };
        const QString like = "%" + keyword + "%";
        const QString where = " WHERE operateTime LIKE ? OR userName LIKE ? OR logType LIKE ? OR operateType LIKE ? "
                              "OR operateObj LIKE ?";
        const auto plainSearch = [&] {
            QSqlQuery c(db());
            c.prepare("SELECT count(*) FROM plain" + where);
            for (int i = 0; i < 5; ++i)
                c.addBindValue(like);
            c.exec();
            c.next();
            QSqlQuery p(db());
            p.prepare("SELECT * FROM plain" + where + " ORDER BY timeStamp DESC LIMIT 20");
            for (int i = 0; i < 5; ++i)
                p.addBindValue(like);
            p.exec();
            while (p.next()) {
            }
        };
        auto [ours, ref] = perCallPair(15, 1, ourSearch, plainSearch);
        ours /= 1000.0;
        ref /= 1000.0;
        std::printf("%-16s %8d %10.2f %10.2f %8.2f\n", kw, matches, ours, ref, ours / ref);
    }
    return 0;
}
