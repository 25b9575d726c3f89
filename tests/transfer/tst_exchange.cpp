/*
 * Checks the data exchange code. tableexport::fileBytes must turn JSON rows into exact CSV bytes
 * for each table kind. SLApplication::exprotData must write such a file and ask the shell to
 * reveal it. deviceimport::importFile must read device rows from a workbook built by
 * WorkbookWriter, or reject it. XlsxSheet::columnNumber must map column letters to numbers. The
 * import tests share one layout from templateWith: a note in row 1, the header in row 2 and data
 * from row 3.
 */
#include "exchange/deviceimport.h"
#include "exchange/tableexport.h"
#include "exchange/xlsxsheet.h"
#include "platform/desktopshell.h"
#include "recordingshell.h"
#include "slapplication.h"
#include "workbookwriter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {


// The two header rows the import accepts in columns 1 to 4 of row 2; tests change or drop one cell
// to get a sheet that is refused.
const QStringList kChinese = {"设备序列号(必填)", "设备名称(必填)", "激活通道数", "所属组织架构ID"};
const QStringList kEnglish = {"Serial number", "Device name", "Number of activated channels", "Organization structureID"};

// The default note holds the rule text; the "odd note" case passes another note and the sheet is
// still accepted.
WorkbookWriter templateWith(const QStringList &header, const QString &note = "注：1.设备不可重复添加；2.名称不可含特殊字符")
{
    WorkbookWriter book;
    book.set(1, 1, note);
    for (int c = 0; c < header.size(); ++c)
        book.set(2, c + 1, header[c]);
    return book;
}

} // namespace

class TestExchange : public QObject
{
    Q_OBJECT
private slots:
    // kind picks the column set and header row. The expected bytes show each value in double
    // quotes, CRLF line ends and one extra CRLF after the last row; numbers and numeric strings,
    // such as alarmId 1 and "2", are written alike.
    void exportBytes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two alarms") << 0
                                    << QJsonArray{QJsonObject{{"alarmId", 1}, {"source", "大门"}, {"alarmTime", "2026-12-01 08:00:00"}, {"type", "移动侦测"}, {"content", "有人"}}, QJsonObject{{"alarmId", "2"}, {"source", "后门"}, {"alarmTime", "2026-12-01 09:00:00"}, {"type", "遮挡"}, {"content", ""}}}
                                    << QByteArray("序号,报警设备,报警时间,报警类型,报警内容,报警联动\r\n"
                                                  "\"1\",\"大门\",\"2026-12-01 08:00:00\",\"移动侦测\",\"有人\"\r\n"
                                                  "\"2\",\"后门\",\"2026-12-01 09:00:00\",\"遮挡\",\"\"\r\n\r\n");
        // The comma stays inside the quoted field and each inner quote is doubled, so "A" becomes
        // ""A"".
        QTest::newRow("task name with comma and quote") << 4
                                    << QJsonArray{QJsonObject{{"id", 7}, {"taskname", "早班,巡查 \"A\""}, {"device", "D1"}, {"spotchecktime", "08:00"}, {"taskreq", "拍照"}, {"repetitivetype", "每天"}, {"createtiem", "2026-12-01"}, {"state", "启用"}}}
                                    << QByteArray("序号,任务名称,点检设备,点检时间,任务要求,重复方式,创建时间,状态\r\n"
                                                  "\"7\",\"早班,巡查 \"\"A\"\"\",\"D1\",\"08:00\",\"拍照\",\"每天\",\"2026-12-01\",\"启用\"\r\n\r\n");
        // With no rows, only the header line and the closing blank line are written.
        QTest::newRow("empty log") << 3 << QJsonArray()
                                   << QByteArray("操作时间,用户名,日志类型,操作类型,操作对象\r\n\r\n");
        QTest::newRow("inspection grade as number") << 2
                                    << QJsonArray{QJsonObject{{"ID", 3}, {"device", "D"}, {"time", "t"}, {"grade", 95}, {"label", "整洁"}, {"isMustRet", "是"}, {"msgStatu", "未读"}}}
                                    << QByteArray("序号,来源,巡检时间,巡检评分,巡检标签,是否必须回复,消息状态\r\n"
                                                  "\"3\",\"D\",\"t\",\"95\",\"整洁\",\"是\",\"未读\"\r\n\r\n");
        // A device name built to become a formula (and, with its tab, another column).
        QTest::newRow("formula cells shown as text") << 0
                                    << QJsonArray{QJsonObject{{"alarmId", 4}, {"source", "\t=HYPERLINK(\"http://x\",\"y\")"}, {"alarmTime", "+1"}, {"type", "-2"}, {"content", "@SUM(A1)"}}}
                                    << QByteArray("序号,报警设备,报警时间,报警类型,报警内容,报警联动\r\n"
                                                  "\"4\",\"'\t=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",\"'+1\",\"'-2\",\"'@SUM(A1)\"\r\n\r\n");
        // A value whose first character is =, +, -, @, a tab or a carriage return gets a leading
        // apostrophe, while "a=b" with = later on is left as it is and a lone "=" becomes "'=".
        QTest::newRow("formula after carriage return") << 3
                                    << QJsonArray{QJsonObject{{"operateTime", "\r=1+1"}, {"userName", "a=b"}, {"logType", "="}, {"operateType", ""}, {"operateObj", "x,y"}}}
                                    << QByteArray("操作时间,用户名,日志类型,操作类型,操作对象\r\n"
                                                  "\"'\r=1+1\",\"a=b\",\"'=\",\"\",\"x,y\"\r\n\r\n");
        // An unknown kind writes no header and ignores the rows, leaving only the final CRLF.
        QTest::newRow("unknown kind") << 9 << QJsonArray{QJsonObject{{"a", 1}}} << QByteArray("\r\n");
    }
    void exportBytes()
    {
        QFETCH(int, kind);
        QFETCH(QJsonArray, rows);
        QFETCH(QByteArray, bytes);
        QCOMPARE(tableexport::fileBytes(rows, kind), bytes);
    }

    // shell.requests must hold one "reveal" entry per call in call order, including the call whose
    // path lies in a folder that does not exist.
    void exportWritesAndShowsTheFile()
    {
        QTemporaryDir dir;
        RecordingShell shell;
        SLApplication app(dir.path(), nullptr);
        const QString path = dir.path() + "/log.csv";
        app.exprotData(path, QJsonArray(), 3);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("操作时间,用户名,日志类型,操作类型,操作对象\r\n\r\n"));
        app.exprotData(dir.path() + "/missing-folder/x.csv", QJsonArray(), 3);
        QCOMPARE(shell.requests, (QStringList{"reveal " + path, "reveal " + dir.path() + "/missing-folder/x.csv"}));
    }

    // Rows 3 to 10 each try one case. A Number cell "4" comes back as the string "4". An
    // inline-string serial is kept. A 12-digit numeric serial keeps all its digits. A NoValue name
    // is left out while a NoValue org id becomes "". Rows with no serial, an empty name, or a name
    // holding "！" or "(" do not appear. Row 499 is read and row 500 is not.
    void importRows()
    {
        QTemporaryDir dir;
        WorkbookWriter book = templateWith(kChinese);
        book.set(3, 1, "SN001"); book.set(3, 2, "大门摄像机"); book.set(3, 3, "4", WorkbookWriter::Number); book.set(3, 4, "g-17");
        book.set(4, 1, "SN002", WorkbookWriter::Inline);
        book.set(5, 1, "SN003"); book.set(5, 2, "坏名字！");
        book.set(6, 1, "123456789012", WorkbookWriter::Number); book.set(6, 2, "NVR", WorkbookWriter::Inline);
        book.set(7, 1, "SN007"); book.set(7, 2, "", WorkbookWriter::NoValue); book.set(7, 4, "", WorkbookWriter::NoValue);
        book.set(8, 2, "no serial");
        book.set(9, 1, "SN009"); book.set(9, 2, "");
        book.set(10, 1, "SN010"); book.set(10, 2, "a(b)");
        book.set(499, 1, "SN499");
        book.set(500, 1, "SN500");
        const QString path = dir.path() + "/devices.xlsx";
        QVERIFY(book.save(path));
        // Keys appear only for cells that were read, so row 4 has just devID.
        const QJsonArray expected = QJsonArray{QJsonObject{{"devID", "SN001"}, {"devName", "大门摄像机"}, {"ActionCHN", "4"}, {"devOrgId", "g-17"}}, QJsonObject{{"devID", "SN002"}}, QJsonObject{{"devID", "123456789012"}, {"devName", "NVR"}}, QJsonObject{{"devID", "SN007"}, {"devOrgId", ""}}, QJsonObject{{"devID", "SN499"}}};
        QCOMPARE(deviceimport::importFile(path), expected);
    }

    // An accepted sheet gives the single row {devID: SN1}; a refused one gives the single object
    // {devError: "1"}.
    void sheetsThatAreNotTheTemplate_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("english header") << "english" << true;
        QTest::newRow("note without the rule is only logged") << "odd note" << true;
        QTest::newRow("wrong header") << "wrong" << false;
        QTest::newRow("header cell missing") << "short" << false;
        QTest::newRow("not a workbook") << "text" << false;
        QTest::newRow("no file") << "missing" << false;
    }
    void sheetsThatAreNotTheTemplate()
    {
        QFETCH(QString, what);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString path = dir.path() + "/in.xlsx";
        // "text" writes CSV text under an .xlsx name, and "missing" writes nothing, so the path
        // does not exist.
        if (what == "english" || what == "odd note" || what == "wrong" || what == "short") {
            QStringList header = what == "english" ? kEnglish : kChinese;
            // Changes only the third header cell.
            if (what == "wrong")
                header[2] = "通道数";
            if (what == "short")
                header.removeLast();
            WorkbookWriter book = templateWith(header, what == "odd note" ? "设备清单" : "注：1.设备不可重复添加");
            book.set(3, 1, "SN1");
            QVERIFY(book.save(path));
        } else if (what == "text") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("序列号,名称\nSN1,门\n");
        }
        const QJsonArray result = deviceimport::importFile(path);
        if (accepted)
            QCOMPARE(result, (QJsonArray{QJsonObject{{"devID", "SN1"}}}));
        else
            QCOMPARE(result, (QJsonArray{QJsonObject{{"devError", "1"}}}));
    }

    // Letters count in base 26 from A = 1, so XFD = 24·676 + 6·26 + 4 = 16384 is the highest
    // accepted. XFE (16385), a digit or an empty string give 0.
    void columnNames_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<int>("column");
        QTest::newRow("A") << "A" << 1;
        QTest::newRow("Z") << "Z" << 26;
        QTest::newRow("AA") << "AA" << 27;
        QTest::newRow("XFD") << "XFD" << 16384;
        QTest::newRow("beyond") << "XFE" << 0;
        QTest::newRow("digits") << "A1" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void columnNames()
    {
        QFETCH(QString, letters);
        QFETCH(int, column);
        QCOMPARE(XlsxSheet::columnNumber(letters), column);
    }
};

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
