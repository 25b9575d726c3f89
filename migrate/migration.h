#pragma once

#include <QList>
#include <QMap>
#include <QString>

// Carries the settings of the earlier client ("ruvo.db" files) into "Lumivar.db".
namespace migrate {

using Row = QMap<QString, QString>;

// False for "", "0" and "false" in any letter case, true otherwise.
bool truthValue(const QString &text);
// Decimal integer of the text; 0 when it is not a number.
int integerValue(const QString &text);
// Whether an account name can name its own folder under "UserData": one plain path
// component, so a legacy row can never send the tool to another folder.
bool isPlainFolderName(const QString &name);

// Every row of the statement as column name -> text (NULL gives ""). Empty on failure.
QList<Row> readRows(const QString &legacyPath, const char *statement);
// The only column of the statement in its last row; "" when there is none.
QString readValue(const QString &legacyPath, const char *statement);

enum class Outcome { NothingToDo, Migrated };

// The whole pass for the program folder `appDir`; nothing is done when the new store
// exists or the legacy common file does not.
Outcome migrateSettings(const QString &appDir);

} // namespace migrate
