#include "tableexport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextCodec>

namespace tableexport {

namespace {

enum FieldType { Text, Number };
struct Field
{
    const char *key;
    FieldType type;
};

QVector<Field> layout(int kind)
{
    switch (kind) {
    case Alarms:
        return {{"alarmId", Number}, {"source", Text}, {"alarmTime", Text}, {"type", Text}, {"content", Text}};
    case SpotCheckMessages:
        return {{"ID", Number}, {"device", Text}, {"time", Text}, {"score", Text}, {"msgStatu", Text}};
    case InspectionMessages:
        return {{"ID", Number}, {"device", Text}, {"time", Text}, {"grade", Number},
                {"label", Text}, {"isMustRet", Text}, {"msgStatu", Text}};
    case OperationLog:
        return {{"operateTime", Text}, {"userName", Text}, {"logType", Text}, {"operateType", Text}, {"operateObj", Text}};
    case SpotCheckTasks:
        return {{"id", Number},          {"taskname", Text}, {"device", Text},     {"spotchecktime", Text},
                {"taskreq", Text},     {"repetitivetype", Text}, {"createtiem", Text}, {"state", Text}};
    default:
        return {};
    }
}

// Every field is one quoted cell: a quote inside is doubled, so a comma, quote, tab or line
// break cannot end the cell early or open another column. A text that a spreadsheet would
// take as a formula (starting with = + - @, or a tab or carriage return in front of one)
// gets an apostrophe in front, so it is shown as text and never run.
QString fieldText(const QJsonValue &value, FieldType type)
{
    QString text = type == Number ? QString::number(value.toVariant().toLongLong()) : value.toVariant().toString();
    if (type != Number && !text.isEmpty()) {
        const QChar first = text.at(0);
        if (first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r')
            text.prepend(QLatin1Char('\''));
    }
    text.replace('"', QLatin1String("\"\""));
    return '"' + text + '"';
}

} // namespace

QString headerLine(int kind)
{
    switch (kind) {
    case Alarms:
        return QCoreApplication::translate("QObject", "序号,报警设备,报警时间,报警类型,报警内容,报警联动\n");
    case SpotCheckMessages:
        return QCoreApplication::translate("QObject", "序号,来源,点检时间,点检评价,消息状态\n");
    case InspectionMessages:
        return QCoreApplication::translate("QObject", "序号,来源,巡检时间,巡检评分,巡检标签,是否必须回复,消息状态\n");
    case OperationLog:
        return QCoreApplication::translate("QObject", "操作时间,用户名,日志类型,操作类型,操作对象\n");
    case SpotCheckTasks:
        return QCoreApplication::translate("QObject", "序号,任务名称,点检设备,点检时间,任务要求,重复方式,创建时间,状态\n");
    default:
        return QString();
    }
}

QString tableText(const QJsonArray &rows, int kind)
{
    const QVector<Field> fields = layout(kind);
    QString text = headerLine(kind);
    if (fields.isEmpty())
        return text;
    for (const QJsonValue &row : rows) {
        const QJsonObject object = row.toObject();
        for (int i = 0; i < fields.size(); ++i) {
            text += fieldText(object.value(QLatin1String(fields[i].key)), fields[i].type);
            text += (i + 1 < fields.size()) ? QStringLiteral(",") : QStringLiteral("\n");
        }
    }
    return text;
}

QByteArray fileBytes(const QJsonArray &rows, int kind)
{
    QString text = tableText(rows, kind);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace('\n', QLatin1String("\r\n"));
    text += QLatin1String("\r\n");
#ifdef Q_OS_WIN
    QTextCodec *codec = QTextCodec::codecForLocale();
#else
    // The local 8-bit encoding of a Linux desktop is UTF-8; under the "C" locale Qt would
    // pick ASCII and every Chinese character would be lost.
    QTextCodec *codec = QTextCodec::codecForName("UTF-8");
#endif
    return codec->fromUnicode(text);
}

bool writeFile(const QString &path, const QJsonArray &rows, int kind)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(fileBytes(rows, kind));
    return file.commit();
}

} // namespace tableexport
