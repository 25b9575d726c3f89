// The updater as the Update program is built: without a release key it downloads and
// checks an installer but never runs one; with a release key a key file is ignored.
#include "installersignature.h"
#include "simpeer.h"
#include "updatecontroller.h"

#include <sodium.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestUpdateRelease : public QObject
{
    Q_OBJECT
private slots:
    void installsOnlyWithReleaseKey()
    {
        SimPeer sim;
        QVERIFY2(sim.start(), qPrintable(sim.error()));
        const QString url = sim.control({{"cmd", "set_version"}}).value("up_url").toString();

        // The simulator signs with the published test seed; a key file names its key.
        unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
        unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
        static const unsigned char seed[crypto_sign_SEEDBYTES + 1] = "ruvo-update-test-seed-not-secret";
        QVERIFY(sodium_init() >= 0 && crypto_sign_seed_keypair(publicKey, secretKey, seed) == 0);
        QTemporaryDir programFolder;
        QFile key(programFolder.path() + "/" + installer::keyFileName());
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write(QByteArray(reinterpret_cast<const char *>(publicKey), int(sizeof publicKey)).toHex());
        key.close();

        UpdateController controller(programFolder.path());
        controller.setUrl(url);
        controller.setRunPath(programFolder.path() + "/ruvo-not-here");
        QSignalSpy downloaded(&controller, &UpdateController::signalDownloadFinished);
        QSignalSpy refused(&controller, &UpdateController::signalVerifyFailed);
        QSignalSpy installed(&controller, &UpdateController::signalInstallFinished);
        controller.qmlUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(downloaded.size(), 1, 20000);

        if (!installer::builtInKey().isEmpty()) {
            // A release build trusts its own key only: the key file changes nothing.
            QVERIFY(installer::mayInstall());
            QCOMPARE(downloaded[0][0].toBool(), false);
            QCOMPARE(refused.size(), 1);
            return;
        }
        QVERIFY(!installer::mayInstall());
        QCOMPARE(downloaded[0][0].toBool(), true); // checked against the key file
        QCOMPARE(refused.size(), 0);
        controller.qmlInstall();
        QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 1, 5000);
        QTest::qWait(200);
        QCOMPARE(installed.size(), 0);
    }
};

QTEST_MAIN(TestUpdateRelease)
#include "tst_update_release.moc"
