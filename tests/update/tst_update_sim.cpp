#include "installersignature.h"
#include "simpeer.h"
#include "updatecontroller.h"

#include <sodium.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The update the simulator offers in its version answer is signed with the key of a
// published test seed: the tests' updater, given that key in a key file, accepts and runs it.
// The public half of the simulator's signing key, made from its published seed.
static QByteArray seedPublicKey()
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    static const unsigned char seed[crypto_sign_SEEDBYTES + 1] = "ruvo-update-test-seed-not-secret";
    if (sodium_init() < 0 || crypto_sign_seed_keypair(publicKey, secretKey, seed) != 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(publicKey), int(sizeof publicKey));
}

static void writeSeedKeyFile(const QString &folder)
{
    QFile key(folder + "/" + installer::keyFileName());
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write(seedPublicKey().toHex() + "\n");
}

class TestUpdateFromSimulator : public QObject
{
    Q_OBJECT
private slots:
    void offeredUpdateIsAcceptedAndRuns()
    {
        SimPeer sim;
        QVERIFY2(sim.start(), qPrintable(sim.error()));
        const QString url = sim.control({{"cmd", "set_version"}}).value("up_url").toString();
        QVERIFY2(url.endsWith("/update/Setup.exe"), qPrintable(url));

        QTemporaryDir programFolder;
        writeSeedKeyFile(programFolder.path());
        UpdateController controller(programFolder.path());
        controller.setUrl(url);
        controller.setRunPath(programFolder.path() + "/ruvo-not-here");
        QSignalSpy downloaded(&controller, &UpdateController::signalDownloadFinished);
        QSignalSpy refused(&controller, &UpdateController::signalVerifyFailed);
        QSignalSpy installed(&controller, &UpdateController::signalInstallFinished);
        controller.qmlUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(downloaded.size(), 1, 20000);
        QCOMPARE(downloaded[0][0].toBool(), true);
        QCOMPARE(refused.size(), 0);
        QFile setup(controller.setupPath());
        QVERIFY(setup.open(QIODevice::ReadOnly));
        QVERIFY(setup.readAll().startsWith("#!/bin/sh"));
        controller.qmlInstall();
        QTRY_COMPARE_WITH_TIMEOUT(installed.size(), 1, 20000);
        QCOMPARE(refused.size(), 0);
    }
};

QTEST_MAIN(TestUpdateFromSimulator)
#include "tst_update_sim.moc"
