#pragma once

#include "isysapplication.h"

#include <memory>

class SettingsStore;

// The desktop implementation: the settings store in the client's data folder and the
// desktop shell of the platform layer.
class PCApplication : public ISysApplication
{
public:
    // `appDir` empty: the folder of the program file, with the data folder the one rule of
    // clientfolders picks for it. Otherwise both are `appDir`.
    explicit PCApplication(const QString &appDir = QString());
    ~PCApplication() override;

    void store(const QString &key, const QString &value) override;
    void setQtLanguage(const QString &language) override;
    QString load(const QString &key) override;
    void logRotation(bool hv) override;
    QString getLocation() override;
    QString getPicture(bool multiple) override;
    void openUrl(const QString &url) override;
    bool savePicture(const QString &caption, const QString &path) override;
    QString appDir() override;
    QString dataDir() override;
    void release() override;
    void startUpdate(const QString &url) override;
    void exprotData(const QString &path, const QJsonArray &rows, int title) override;
    QJsonArray importData(const QString &path) override;
    void openFileDir(const QString &path) override;
    void setTableUserName(const QString &name) override;
    bool openImagePath(const QString &path) override;
    QString networkAddresses() override;
    void clipBoard(const QString &text) override;

private:
    QString m_appDir;
    QString m_dataDir;
    std::unique_ptr<SettingsStore> m_store;
};
