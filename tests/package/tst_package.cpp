/*
 * Builds the Debian packages once with CPack and unpacks both into one temporary root with
 * dpkg-deb. It then checks the unpacked tree, the control fields, and that the unpacked programs
 * run with a user's data folder of their own. runToEnd is the single way external programs are
 * run: standard output, or a null array on any failure, so each step asserts with isNull. Every
 * case after initTestCase uses the paths stored in the members; when dpkg-deb is absent, QSKIP in
 * initTestCase skips them all.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Runs a program to its end; its standard output, or a null array when it failed.
QByteArray runToEnd(const QString &program, const QStringList &arguments, int timeoutMs,
                    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    // The process gets the given environment, so callers can move HOME and the XDG folders per
    // run.
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // A timeout, a crash or a nonzero exit all count as failure; the last 3000 bytes of standard
    // error are logged to show why.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(' ') << "failed:" << process.readAllStandardError().right(3000);
        return QByteArray();
    }
    const QByteArray out = process.readAllStandardOutput();
    // An empty output may come back as a null array, and would read as failure; an empty non-null
    // array keeps a successful silent run apart from a failed one.
    return out.isNull() ? QByteArray("") : out;
}

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT
private slots:
    // One package build for every case: CPack into a folder of the test's own, then both
    // packages unpacked with dpkg-deb into one temporary root.
    void initTestCase()
    {
        // Looked up on PATH; an empty result means it is missing.
        m_dpkgDeb = QStandardPaths::findExecutable("dpkg-deb");
        if (m_dpkgDeb.isEmpty())
            QSKIP("dpkg-deb is missing (install dpkg): the package cannot be unpacked and is not tested");
        // QTemporaryDir replaces the XXXXXX with a unique name; the folder lasts as long as the
        // test object.
        m_work = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/ruvo-package-XXXXXX");
        QVERIFY(m_work->isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set only in the environment of the CPack run.
        env.insert("RUVO_DEB_COMPRESSION", "gzip");
        const QString out = m_work->path() + "/out";
        // The build may take up to 600000 ms, ten minutes.
        QVERIFY(!runToEnd(CPACK_COMMAND, {"--config", CPACK_CONFIG, "-B", out}, 600000, env).isNull());
        // Package names follow name_version_amd64.deb, joined from string literals at compile
        // time.
        m_client = out + "/ruvo_" RUVO_VERSION "_amd64.deb";
        m_sim = out + "/ruvo-sim_" RUVO_VERSION "_amd64.deb";
        // When the file is missing, the output folder's entries are printed to show what was
        // built.
        QVERIFY2(QFileInfo::exists(m_client), qPrintable(QDir(out).entryList().join(' ')));
        QVERIFY(QFileInfo::exists(m_sim));
        m_root = m_work->path() + "/root";
        // Both packages go into the same root, so the later checks see the tree both install.
        QVERIFY(!runToEnd(m_dpkgDeb, {"-x", m_client, m_root}, 120000).isNull());
        QVERIFY(!runToEnd(m_dpkgDeb, {"-x", m_sim, m_root}, 120000).isNull());
    }

    void packagedFiles_data()
    {
        // path is relative to the unpacked root; program says whether the file must be executable.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("program");
        QTest::newRow("client") << "usr/lib/ruvo/ruvo" << true;
        QTest::newRow("Migrate beside it") << "usr/lib/ruvo/Migrate" << true;
        QTest::newRow("Update beside it") << "usr/lib/ruvo/Update" << true;
        QTest::newRow("command") << "usr/bin/ruvo" << true;
        QTest::newRow("simulator") << "usr/bin/platform-sim" << true;
        QTest::newRow("menu entry") << "usr/share/applications/ruvo.desktop" << false;
        QTest::newRow("small icon") << "usr/share/icons/hicolor/16x16/apps/ruvo.png" << false;
        QTest::newRow("menu icon") << "usr/share/icons/hicolor/48x48/apps/ruvo.png" << false;
        QTest::newRow("large icon") << "usr/share/icons/hicolor/256x256/apps/ruvo.png" << false;
        QTest::newRow("scalable icon") << "usr/share/icons/hicolor/scalable/apps/ruvo.svg" << false;
        QTest::newRow("client manual") << "usr/share/man/man1/ruvo.1.gz" << false;
        QTest::newRow("simulator manual") << "usr/share/man/man1/platform-sim.1.gz" << false;
#ifdef RUVO_HAS_VERIFY
        QTest::newRow("export checker") << "usr/bin/ruvo-verify" << true;
        QTest::newRow("export checker manual") << "usr/share/man/man1/ruvo-verify.1.gz" << false;
#endif
        QTest::newRow("client copyright") << "usr/share/doc/ruvo/copyright" << false;
        QTest::newRow("simulator copyright") << "usr/share/doc/ruvo-sim/copyright" << false;
    }
    void packagedFiles()
    {
        QFETCH(QString, path);
        QFETCH(bool, program);
        // exists follows symbolic links, so a link whose target is missing fails here.
        const QFileInfo file(m_root + "/" + path);
        QVERIFY2(file.exists(), qPrintable(path));
        // Files that are not programs must not be executable either. symLinkTarget returns an
        // absolute resolved path: a link written relative resolves inside the temporary root, one
        // written absolute resolves under /usr.
        QCOMPARE(file.isExecutable(), program);
        if (file.isSymLink()) // relative, so it holds in any root
            QVERIFY2(!file.symLinkTarget().isEmpty() && !QFile::symLinkTarget(file.filePath()).startsWith("/usr"),
                     qPrintable(file.symLinkTarget()));
    }

    // Each package holds its own programs only, and the dependencies were computed from the
    // binaries (shared libraries) besides the modules loaded at run time.
    void controlFields()
    {
        // dpkg-deb -c lists the archive's contents with paths beginning "./".
        const QString clientFiles = QString::fromUtf8(runToEnd(m_dpkgDeb, {"-c", m_client}, 60000));
        QVERIFY(clientFiles.contains("./usr/lib/ruvo/ruvo"));
        // The client package must not carry the simulator, and the simulator package nothing under
        // usr/lib/ruvo.
        QVERIFY(!clientFiles.contains("platform-sim"));
        const QString simFiles = QString::fromUtf8(runToEnd(m_dpkgDeb, {"-c", m_sim}, 60000));
        QVERIFY(simFiles.contains("./usr/bin/platform-sim"));
        QVERIFY(!simFiles.contains("usr/lib/ruvo"));

        // dpkg-deb -f prints one control field; trimmed drops its trailing newline.
        QCOMPARE(runToEnd(m_dpkgDeb, {"-f", m_client, "Package"}, 60000).trimmed(), QByteArray("ruvo"));
        QCOMPARE(runToEnd(m_dpkgDeb, {"-f", m_client, "Version"}, 60000).trimmed(), QByteArray(RUVO_VERSION));
        QCOMPARE(runToEnd(m_dpkgDeb, {"-f", m_sim, "Package"}, 60000).trimmed(), QByteArray("ruvo-sim"));
        const QByteArray depends = runToEnd(m_dpkgDeb, {"-f", m_client, "Depends"}, 60000);
        // Each name only has to appear somewhere in the Depends text, so versioned or alternative
        // entries still pass.
        for (const char *needed : {"libqt5core5a", "libavcodec", "libvlc", "libevent", "qml-module-qtquick-controls",
                                   "libqt5sql5-sqlite"})
            QVERIFY2(depends.contains(needed), depends.constData());
        QVERIFY(runToEnd(m_dpkgDeb, {"-f", m_sim, "Depends"}, 60000).contains("libqt5core5a"));
    }

    void unpackedClientKnowsItsVersion()
    {
        // Run through usr/bin/ruvo, the output must be exactly the name, the version and one
        // newline.
        QCOMPARE(runToEnd(m_root + "/usr/bin/ruvo", {"--version"}, 15000), QByteArray("ruvo " RUVO_VERSION "\n"));
    }

    // The unpacked Migrate follows the client's rule: as an installed program it finds the
    // earlier client's "ruvo.db" in the user's data folder and writes the store there.
    void unpackedMigrateUsesTheUserFolder()
    {
        // A home of this case's own, so the data folder starts empty apart from the legacy file.
        const QString home = m_work->path() + "/migrate-home";
        const QString data = home + "/data/ruvo";
        QVERIFY(QDir().mkpath(data));
        {
            // The inner block destroys the connection handle before removeDatabase, which is only
            // clean with no handle left. The tables hold one user row and one server row.
            QSqlDatabase legacy = QSqlDatabase::addDatabase("QSQLITE", "legacy");
            legacy.setDatabaseName(data + "/ruvo.db");
            QVERIFY(legacy.open());
            QSqlQuery q(legacy);
            QVERIFY(q.exec("CREATE TABLE tbl_user_info (id INTEGER, act TEXT, pwd TEXT, rpd TEXT, auto TEXT)"));
            QVERIFY(q.exec("INSERT INTO tbl_user_info VALUES (1, 'op', '', '0', '0')"));
            QVERIFY(q.exec("CREATE TABLE tbl_ser_info (ip TEXT, port TEXT)"));
            QVERIFY(q.exec("INSERT INTO tbl_ser_info VALUES ('10.1.2.3', '39100')"));
            legacy.close();
        }
        QSqlDatabase::removeDatabase("legacy");
        // HOME and XDG_DATA_HOME point the user's data folder at home/data, so Migrate finds
        // ruvo.db only if it follows that rule.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_RUNTIME_DIR", home);
        QVERIFY(!runToEnd(m_root + "/usr/lib/ruvo/Migrate", {}, 30000, env).isNull());
        // The store is written next to the legacy file, in the same user folder.
        QVERIFY(QFileInfo::exists(data + "/Lumivar.db"));
        QString server;
        {
            QSqlDatabase store = QSqlDatabase::addDatabase("QSQLITE", "store");
            store.setDatabaseName(data + "/Lumivar.db");
            QVERIFY(store.open());
            QSqlQuery q(store);
            // The address from tbl_ser_info must appear in t_store under server_ip.
            QVERIFY(q.exec("SELECT strValue FROM t_store WHERE strKey = 'server_ip'"));
            if (q.next())
                server = q.value(0).toString();
            store.close();
        }
        QSqlDatabase::removeDatabase("store");
        QCOMPARE(server, QString("10.1.2.3"));
        // Nothing is written beside the program.
        QVERIFY(!QFileInfo::exists(m_root + "/usr/lib/ruvo/Lumivar.db"));
    }

    // The unpacked client, started through its command, reaches its login page; as an
    // installed program it keeps its settings in the user's data folder and writes nothing
    // beside itself.
    void unpackedClientStartsToItsLoginPage()
    {
        // A separate home from the Migrate case, so this first run starts with no store.
        const QString home = m_work->path() + "/home";
        QVERIFY(QDir().mkpath(home + "/data"));
        QVERIFY(QDir().mkpath(home + "/runtime"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_RUNTIME_DIR", home + "/runtime");
        // The offscreen platform and the software Quick backend let the client start without a
        // display or GPU.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QT_QUICK_BACKEND", "software");
        QProcess client;
        client.setProcessEnvironment(env);
        // Merged channels, so the marker is found whichever channel the client prints it on.
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(m_root + "/usr/bin/ruvo", QStringList());
        QVERIFY(client.waitForStarted());
        QByteArray output;
        // The login form reads the auto-login switch when it opens.
        QTRY_VERIFY_WITH_TIMEOUT((output += client.readAll()).contains("Load:autoLogin")
                                     || client.state() != QProcess::Running,
                                 60000);
        // The wait above stops at the marker or when the client stops running; this check and the
        // next tell which.
        QVERIFY2(output.contains("Load:autoLogin"), output.right(3000).constData());
        // Still running means the client did not exit or crash on the way to its login page.
        QCOMPARE(client.state(), QProcess::Running);
        client.terminate();
        QVERIFY(client.waitForFinished(10000));

        // The first run creates the store and the tmp and data folders under the user's data
        // folder.
        QVERIFY(QFileInfo::exists(home + "/data/ruvo/Lumivar.db"));
        QVERIFY(QFileInfo(home + "/data/ruvo/tmp").isDir());
        QVERIFY(QFileInfo(home + "/data/ruvo/data").isDir());
        // Hidden entries included, so any file the client wrote beside itself, even a dot file,
        // makes the list differ from the three programs.
        QStringList programFolder =
            QDir(m_root + "/usr/lib/ruvo").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        programFolder.sort();
        QCOMPARE(programFolder, (QStringList{"Migrate", "Update", "ruvo"}));
    }

private:
    QString m_dpkgDeb;
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_client;
    QString m_sim;
    // Root holding both unpacked packages.
    QString m_root;
};

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
