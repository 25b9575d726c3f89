#pragma once

#include <QByteArray>
#include <QString>

// Writes `data` to `path`, creating its folder. An existing file that cannot be removed
// is moved aside under a new brace-form UUID name in the same folder when
// `renameAllowed`; otherwise saving fails.
bool saveFile(const QByteArray &data, QString path, bool renameAllowed);
