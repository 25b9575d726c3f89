/*
 * Tests the client's entry: the catalogue chosen from the isEn value, the choice of Qt Quick
 * renderer, the decision to restart after the event loop, single-instance locking, and the
 * command-line answers. Some cases call the entry functions in this process; others copy the built
 * client into a temporary folder and run it as real processes, watching its output and the SQLite
 * store it creates beside itself. storedValue reads one key from that store read-only so the
 * running client keeps its database.
 */
#include "cliententry.h"
#include "commandline.h"
#include "platform/singleinstance.h"
#include "renderchoice.h"
#include "slapplication.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// A copy of the client in its own program folder (its lock and store live beside it);
// "" when it cannot be copied.
QString copyClientInto(const QString &folder)
{
    const QString program = folder + "/ruvo";
    if (!QFile::copy(RUVO_BINARY, program))
        return QString();
    // Permissions are copied so the copy stays executable; QFile::copy fails when the target
    // exists, which gives "".
    QFile::setPermissions(program, QFile::permissions(RUVO_BINARY));
    return program;
}

class TestEntry : public QObject
{
    Q_OBJECT
private slots:
    void catalogueFollowsIsEn_data()
    {
        QTest::addColumn<QString>("isEn");
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("failed");
        const QString cn = ":/res/language/cn.qm", en = ":/res/language/en.qm";
        // In these rows only "1" and "01" choose en.qm; "2", text and an absent value fall back to
        // cn.qm.
        QTest::newRow("absent") << "" << cn << "下载失败";
        QTest::newRow("0") << "0" << cn << "下载失败";
        QTest::newRow("1") << "1" << en << "Download failed";
        QTest::newRow("01") << "01" << en << "Download failed";
        QTest::newRow("2") << "2" << cn << "下载失败";
        QTest::newRow("abc") << "abc" << cn << "下载失败";
    }
    void catalogueFollowsIsEn()
    {
        QFETCH(QString, isEn);
        QFETCH(QString, catalogue);
        QFETCH(QString, failed);
        QCOMPARE(entry::catalogueFor(isEn), catalogue);
        // The compiled catalogue is in the bundle and really translates.
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QString text = translator.translate("SLApplication", "下载失败");
        // An empty translation leaves the source text, so the Chinese catalogue is expected to
        // keep it unchanged.
        QCOMPARE(text.isEmpty() ? QString("下载失败") : text, failed);
    }

    void rendererChoice_data()
    {
        QTest::addColumn<QString>("forced");
        QTest::addColumn<QString>("qtBackend");
        QTest::addColumn<QString>("openGL"); // the context's renderer; null: no context
        QTest::addColumn<bool>("software");
        QTest::addColumn<bool>("probed");
        // Rows cover the software renderers llvmpipe, softpipe and swrast and a missing context
        // (null); a nameless context and a virtual GPU still count as hardware.
        const QString gpu = QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
        const QString none;
        QTest::newRow("OpenGL on a GPU") << "" << "" << gpu << false << true;
        QTest::newRow("no OpenGL") << "" << "" << none << true << true;
        QTest::newRow("llvmpipe") << "" << "" << "llvmpipe (LLVM 15.0.6, 256 bits)" << true << true;
        QTest::newRow("softpipe") << "" << "" << "softpipe" << true << true;
        QTest::newRow("swrast") << "" << "" << "Software Rasterizer (swrast)" << true << true;
        QTest::newRow("a virtual GPU backed by the host") << "" << "" << "SVGA3D; build: RELEASE; LLVM;" << false << true;
        QTest::newRow("a context with no name") << "" << "" << "" << false << true;
        // When forced, or when Qt's backend variable is set, the probe must not run; an unknown
        // force value is ignored and the probe runs.
        QTest::newRow("forced software") << "software" << "" << gpu << true << false;
        // Surrounding spaces and letter case of the force do not matter.
        QTest::newRow("forced OpenGL over llvmpipe, any case") << " OpenGL " << "" << "llvmpipe" << false << false;
        QTest::newRow("unknown force ignored") << "vulkan" << "" << none << true << true;
        QTest::newRow("Qt's variable, software") << "" << "software" << gpu << true << false;
        QTest::newRow("Qt's variable, opengl") << "" << "opengl" << none << false << false;
        QTest::newRow("force wins over Qt's variable") << "opengl" << "software" << none << false << false;
    }
    void rendererChoice()
    {
        QFETCH(QString, forced);
        QFETCH(QString, qtBackend);
        QFETCH(QString, openGL);
        QFETCH(bool, software);
        QFETCH(bool, probed);
        bool asked = false;
        // The probe records whether decide asked for the OpenGL renderer, so the test checks both
        // the choice and that probing is skipped when it is not needed.
        const renderchoice::Choice choice = renderchoice::decide(forced, qtBackend, [&] {
            asked = true;
            return openGL;
        });
        QCOMPARE(choice.renderer == renderchoice::Renderer::Software, software);
        QCOMPARE(asked, probed);
        if (probed && !openGL.isEmpty())
            QVERIFY2(choice.reason.contains(openGL), qPrintable(choice.reason)); // the log names the renderer
    }

    // The client on a platform without OpenGL: it picks the software renderer, says so and
    // runs (no "Failed to create OpenGL context" abort).
    void startsWithoutOpenGL()
    {
        // Under the current directory, the folder holds the copy, its lock, its store and the
        // runtime directory.
        QTemporaryDir dir(QDir::currentPath() + "/entry-XXXXXX");
        QVERIFY(dir.isValid());
        const QString program = copyClientInto(dir.path());
        QVERIFY(!program.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // offscreen with no Qt Quick backend, no renderer override and no display leaves the
        // client without OpenGL, so it must choose software itself.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("QT_QUICK_BACKEND");
        env.remove("RUVO_RENDERER");
        env.remove("DISPLAY");
        env.insert("XDG_RUNTIME_DIR", dir.path());
        QProcess client;
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(program, QStringList());
        QVERIFY(client.waitForStarted());
        QByteArray output;
        // Each wait also ends if the client exits, so a crash fails on the Running check below
        // with the end of its output instead of waiting out the timeout.
        QTRY_VERIFY_WITH_TIMEOUT((output += client.readAll()).contains("Qt Quick renderer: software (no OpenGL context)")
                                     || client.state() != QProcess::Running,
                                 20000);
        // A stored default_server_port of 39100 shows the client got past its start and wrote its
        // store.
        QTRY_VERIFY_WITH_TIMEOUT(storedValue(dir.path() + "/Lumivar.db", "default_server_port") == "39100"
                                     || client.state() != QProcess::Running,
                                 20000);
        output += client.readAll();
        QVERIFY2(client.state() == QProcess::Running, output.right(2000).constData());
        QVERIFY(output.contains("Qt Quick renderer: software (no OpenGL context)"));
        QVERIFY(!output.contains("Failed to create OpenGL context"));
        client.terminate();
        QVERIFY(client.waitForFinished(10000));
    }

    void restartDecision_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("restarted");
        // restart.qml asks for a restart, so run returns 0 and starts the program once; broken.qml
        // has no root object and run returns -1 starting nothing.
        QTest::newRow("language change") << "restart.qml" << 0 << true;
        QTest::newRow("plain quit") << "quit.qml" << 0 << false;
        QTest::newRow("non-zero loop result") << "restart_then_fail.qml" << 0 << false;
        QTest::newRow("no root object") << "broken.qml" << -1 << false;
    }
    void restartDecision()
    {
        QFETCH(QString, root);
        QFETCH(int, exitCode);
        QFETCH(bool, restarted);
        QTemporaryDir locks;
        QStringList started;
        ClientEntryOptions options;
        options.rootDocument = QUrl::fromLocalFile(QString(ENTRY_FIXTURES) + "/" + root);
        options.lockFolder = locks.path();
        // Replaces starting a real process: records the program path and whether the lock could be
        // taken at that moment.
        options.startProgram = [&](const QString &program) {
            // The lock is already free when the new copy starts.
            SingleInstanceGuard probe("kelo", locks.path());
            started << program + (probe.acquire() ? " free" : " held");
            return true;
        };
        // A restart starts the program beside this test's binary exactly once, with the lock
        // already free.
        QCOMPARE(entry::run(*qApp, options), exitCode);
        if (restarted)
            QCOMPARE(started, QStringList{QCoreApplication::applicationDirPath() + "/ruvo free"});
        else
            QVERIFY(started.isEmpty());
    }

    void secondCopyInTheSameSessionLeaves()
    {
        QTemporaryDir locks;
        // The first guard holds the "kelo" lock, so run must leave with 0; loading broken.qml
        // would instead return -1.
        SingleInstanceGuard first("kelo", locks.path());
        QVERIFY(first.acquire());
        ClientEntryOptions options;
        options.rootDocument = QUrl::fromLocalFile(QString(ENTRY_FIXTURES) + "/broken.qml");
        options.lockFolder = locks.path();
        QCOMPARE(entry::run(*qApp, options), 0); // left before loading anything
    }

    void staleLockDoesNotBlock()
    {
        QTemporaryDir locks;
        QProcess gone;
        // A process that has ended leaves a pid that no longer runs.
        gone.start("true", QStringList());
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile lock(locks.path() + "/kelo.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // The lock holds pid, program name and host on separate lines; a lock naming a dead
        // process on this host must not block acquire.
        lock.write(QByteArray::number(deadPid) + "\nruvo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        SingleInstanceGuard guard("kelo", locks.path());
        QVERIFY(guard.acquire());
    }

    // Two real client processes in one copy of the program folder.
    void realSecondProcessExitsAtOnce()
    {
        QTemporaryDir dir(QDir::currentPath() + "/entry-XXXXXX");
        QVERIFY(dir.isValid());
        const QString program = copyClientInto(dir.path());
        QVERIFY(!program.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Unlike startsWithoutOpenGL, Qt's backend variable is set, so neither copy probes for
        // OpenGL.
        env.insert("QT_QUICK_BACKEND", "software"); // pages are real windows; offscreen has no OpenGL
        env.insert("XDG_RUNTIME_DIR", dir.path());

        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(program, QStringList());
        QVERIFY(first.waitForStarted());
        const QString db = dir.path() + "/Lumivar.db";
        // The second copy starts only once the first has written its store, so the first is well
        // into its run when the lock is tried.
        QTRY_VERIFY_WITH_TIMEOUT(storedValue(db, "default_server_port") == "39100", 20000);
        QCOMPARE(storedValue(db, "server_ip"), QString("127.0.0.1"));

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, QStringList());
        // The second copy must end on its own, normally with code 0, and leave the first running.
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    void commandLineAnswers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<QString>("begins");
        // The first argument is always the program name, so "--help" alone there is no option;
        // Qt's -platform and its value are skipped and a later -h is still answered.
        QTest::newRow("none") << QStringList{"ruvo"} << false << "";
        QTest::newRow("version") << QStringList{"ruvo", "--version"} << true << "ruvo 3.";
        QTest::newRow("short version") << QStringList{"ruvo", "-v"} << true << "ruvo 3.";
        QTest::newRow("help") << QStringList{"ruvo", "--help"} << true << "Usage: ruvo";
        QTest::newRow("short help after Qt's option") << QStringList{"ruvo", "-platform", "offscreen", "-h"} << true
                                                       << "Usage: ruvo";
        QTest::newRow("Qt's options only") << QStringList{"ruvo", "-platform", "offscreen"} << false << "";
        QTest::newRow("program name is no option") << QStringList{"--help"} << false << "";
    }
    void commandLineAnswers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, handled);
        QFETCH(QString, begins);
        const commandline::Answer answer = commandline::answer(arguments);
        QCOMPARE(answer.handled, handled);
        QVERIFY2(begins.isEmpty() ? answer.text.isEmpty() : answer.text.startsWith(begins), qPrintable(answer.text));
        // Exit code 0 in every row, handled or not.
        QCOMPARE(answer.exitCode, 0);
    }

    // The real program answers without a display: with the xcb platform and no DISPLAY a
    // started GUI would abort ("could not connect to display").
    void versionAndHelpNeedNoDisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("begins");
        QTest::newRow("version") << "--version" << "ruvo ";
        QTest::newRow("help") << "--help" << "Usage: ruvo";
    }
    void versionAndHelpNeedNoDisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, begins);
        QTemporaryDir dir(QDir::currentPath() + "/entry-XXXXXX");
        QVERIFY(dir.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // xcb without a display aborts a started GUI, so a normal exit with the expected output
        // shows these options are answered before any GUI starts.
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_RUNTIME_DIR", dir.path());
        QProcess client;
        client.setProcessEnvironment(env);
        client.start(RUVO_BINARY, {option});
        QVERIFY(client.waitForFinished(15000));
        const QString out = QString::fromLocal8Bit(client.readAllStandardOutput());
        QCOMPARE(client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(client.exitCode(), 0);
        QVERIFY2(out.startsWith(begins), qPrintable(out + client.readAllStandardError()));
        if (option == "--version")
            QVERIFY(QRegularExpression("^ruvo \\d+\\.\\d+\\.\\d+\\.\\d+\\n$").match(out).hasMatch());
    }

private:
    // Returns "" when the file is missing, cannot be opened or has no such key; the named "probe"
    // connection opens read-only with a busy timeout, so a client writing at the same time does
    // not make it fail at once.
    static QString storedValue(const QString &db, const QString &key)
    {
        if (!QFile::exists(db))
            return QString();
        QString value;
        {
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "probe");
            c.setDatabaseName(db);
            c.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000");
            if (c.open()) {
                QSqlQuery q(c);
                q.prepare("SELECT strValue FROM t_store WHERE strKey=?");
                q.addBindValue(key);
                if (q.exec() && q.next())
                    value = q.value(0).toString();
            }
            // Connection and query leave scope in this block before removeDatabase, which
            // otherwise warns that the connection is still in use.
            c.close();
        }
        QSqlDatabase::removeDatabase("probe");
        return value;
    }
};

QTEST_MAIN(TestEntry)
#include "tst_entry.moc"
