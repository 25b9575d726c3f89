#include "installersignature.h"
#include "simpeer.h"
#include "updatecontroller.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The update the simulator offers in its version answer is signed so that an updater
// built with the default key accepts and runs it.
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

        QTemporaryDir programFolder; // no key file: the key built into the updater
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
