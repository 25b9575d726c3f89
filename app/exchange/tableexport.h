#pragma once

#include <QJsonArray>
#include <QString>

// The five tables the user interface exports for spreadsheet programs.
namespace tableexport {

enum Kind { Alarms = 0, SpotCheckMessages = 1, InspectionMessages = 2, OperationLog = 3, SpotCheckTasks = 4 };

// The translated header line of a kind ("" for an unknown kind).
QString headerLine(int kind);
// Header and one line per row: every field followed by TAB and comma, the last by TAB
// and a line break; "\n" line breaks, as built before writing.
QString tableText(const QJsonArray &rows, int kind);
// The bytes of the file: CR LF line breaks, a final CR LF, the local 8-bit encoding.
QByteArray fileBytes(const QJsonArray &rows, int kind);
// Writes the file, replacing an existing one; false when it cannot be written.
bool writeFile(const QString &path, const QJsonArray &rows, int kind);

} // namespace tableexport
