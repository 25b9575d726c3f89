/*
 * Turns the first sheet of the device-import workbook into a JSON array of devices. The sheet must
 * have cells A1 and A2 to D2, and its second row must match one of the two header lists exactly;
 * otherwise the one-entry rejection array is returned. The note in A1 is only logged. Rows 3 to
 * 499 follow, giving one device object for each accepted row.
 */
#include "deviceimport.h"

#include "xlsxsheet.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonObject>
#include <QStringList>

namespace deviceimport {

namespace {

QJsonArray rejected()
{
    return QJsonArray{QJsonObject{{"devError", "1"}}};
}

QString textOf(const XlsxSheet &sheet, int row, int column)
{
    const XlsxSheet::Cell *cell = sheet.cell(row, column);
    return cell ? cell->text : QString();
}

} // namespace

bool hasForbiddenCharacter(const QString &name)
{
    // Each entry is a substring test, so one such character anywhere rejects the name; the list
    // includes a full-width exclamation mark.
    static const QStringList forbidden = {"@", "#", "!", "！", "$", "%", "^", "&", "*", "(", ")", "?"};
    for (const QString &c : forbidden) {
        if (name.contains(c))
            return true;
    }
    return false;
}

QJsonArray devicesFrom(const XlsxSheet &sheet)
{
    if (!sheet.hasCell(1, 1) || !sheet.hasCell(2, 1) || !sheet.hasCell(2, 2) || !sheet.hasCell(2, 3)
        || !sheet.hasCell(2, 4))
        return rejected();

    static const QStringList chinese = {"设备序列号(必填)", "设备名称(必填)", "激活通道数", "所属组织架构ID"};
    static const QStringList english = {"Serial number", "Device name", "Number of activated channels",
                                        "Organization structureID"};
    const QStringList header = {textOf(sheet, 2, 1), textOf(sheet, 2, 2), textOf(sheet, 2, 3), textOf(sheet, 2, 4)};
    if (header != chinese && header != english)
        return rejected();

    const QString note = textOf(sheet, 1, 1);
    qDebug().noquote() << "=文件开头=" << note;
    if (!note.contains(QStringLiteral("注：1.设备不可重复添加")))
        qDebug().noquote() << "文件格式错误";

    QJsonArray devices;
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        const XlsxSheet::Cell *serial = sheet.cell(row, 1);
        // A row without a non-empty serial in column A is skipped, so blank rows inside the range
        // add nothing.
        if (!serial || !serial->hasValue || serial->text.isEmpty())
            continue;
        QJsonObject device{{"devID", serial->text}};

        if (const XlsxSheet::Cell *name = sheet.cell(row, 2); name && name->hasValue) {
            // A name cell that has a value but is empty or holds a forbidden character drops the
            // whole row; an absent name cell only leaves devName out.
            if (name->text.isEmpty() || hasForbiddenCharacter(name->text))
                continue;
            device.insert("devName", name->text);
        }
        if (const XlsxSheet::Cell *channels = sheet.cell(row, 3); channels && channels->hasValue) {
            // Likewise, an empty channel count drops the row, and an absent cell leaves ActionCHN
            // out.
            if (channels->text.isEmpty())
                continue;
            device.insert("ActionCHN", channels->text);
        }
        // A cell that is present but has no value still adds devOrgId as an empty text.
        if (const XlsxSheet::Cell *org = sheet.cell(row, 4))
            device.insert("devOrgId", org->hasValue ? org->text : QString());
        devices.append(device);
    }
    return devices;
}

QJsonArray importFile(const QString &path)
{
    qDebug().noquote() << "importData";
    if (!QFileInfo::exists(path))
        qDebug().noquote() << "文件不存在";
    qDebug().noquote() << "正在导入文件";
    XlsxSheet sheet;
    // The load result is not checked: for a missing or unreadable file the sheet is empty,
    // hasCell(1, 1) fails and the rejection array comes back.
    sheet.load(path);
    return devicesFrom(sheet);
}

} // namespace deviceimport
