#pragma once

#include <QJsonArray>
#include <QString>

class XlsxSheet;

// Device lists for batch adding, read from the import template's first sheet.
namespace deviceimport {

constexpr int kFirstRow = 3;
constexpr int kLastRow = 499;

// [{"devID","devName","ActionCHN","devOrgId"}...], or [{"devError":"1"}] for a sheet
// that is not the template.
QJsonArray devicesFrom(const XlsxSheet &sheet);
QJsonArray importFile(const QString &path);

// True when a device name holds a character the platform refuses.
bool hasForbiddenCharacter(const QString &name);

} // namespace deviceimport
