#pragma once

#include <QObject>
#include <QString>

// Checks a folder chosen for snapshots, recordings or alarm files before it is stored:
// the folder must exist or be creatable, and a file must be writable in it.
class SaveFolders : public QObject
{
    Q_OBJECT
public:
    enum Result { Usable = 0, CannotCreate = 1, CannotWrite = 2 };
    Q_ENUM(Result)

    explicit SaveFolders(QObject *parent = nullptr) : QObject(parent) {}

    // Creates the folder when missing and writes (and removes) a probe file in it.
    Q_INVOKABLE int check(const QString &folder) const;
};
