#pragma once

#include <QJsonArray>
#include <QString>

// What the application services need from the platform they run on. The desktop
// implementation is PCApplication; other platforms give their own.
class ISysApplication
{
public:
    virtual ~ISysApplication() = default;

    virtual void store(const QString &key, const QString &value) = 0;
    virtual void setQtLanguage(const QString &language) = 0;
    virtual QString load(const QString &key) = 0;
    virtual void logRotation(bool hv) = 0;
    virtual QString getLocation() = 0;
    // The chosen pictures as "file://" URLs, one per line; empty when cancelled.
    virtual QString getPicture(bool multiple) = 0;
    virtual void openUrl(const QString &url) = 0;
    virtual bool savePicture(const QString &caption, const QString &path) = 0;
    // The folder of the program file.
    virtual QString appDir() = 0;
    // The folder of the settings store, data/, faceimg/ and tmp/: the program's folder for a
    // portable copy, the user's data folder otherwise (clientfolders::chooseDataFolder).
    virtual QString dataDir() = 0;
    virtual void release() = 0;
    virtual void startUpdate(const QString &url) = 0;
    virtual void exprotData(const QString &path, const QJsonArray &rows, int title) = 0;
    virtual QJsonArray importData(const QString &path) = 0;
    virtual void openFileDir(const QString &path) = 0;
    virtual void setTableUserName(const QString &name) = 0;
    virtual bool openImagePath(const QString &path) = 0;
    virtual QString networkAddresses() = 0;
    virtual void clipBoard(const QString &text) = 0;
};
