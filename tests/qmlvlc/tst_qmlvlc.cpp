/*
 * Plays clips from a SimPeer simulator started once for the whole case, fetching them from its
 * HTTP port through VlcPlayer, and shows them with VlcVideoSurface. The tests cover the surface's
 * fit geometry on its own, a full playback drawn in a window, failing and refused addresses, and
 * stop followed by play. Each test builds its own player and follows it through state(), frames()
 * and the stateChanged signal.
 */
#include "simpeer.h"
#include "vlcplayer.h"
#include "vlcvideosurface.h"

#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

// The player plays the simulator's MP4 clips over HTTP through libvlc, reports its states
// as the cloud screen reads them (3 playing, 6 ended, 7 error), position and length, and
// its pictures reach the scene graph.
class TestQmlVlc : public QObject
{
    Q_OBJECT

private:
    // Started in initTestCase, which runs before any data function, so clipUrl in
    // notAVideoIsAnError_data already sees the real port.
    SimPeer m_sim;

    QString clipUrl(const QString &name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/cloud/%2.mp4").arg(m_sim.httpPort()).arg(name);
    }

    // Records the states a player passes through, in order.
    static void recordStates(VlcPlayer &player, QList<int> *seen)
    {
        // The lambda reads state() when the signal fires, so seen holds each new state. The
        // connection is tied to the player, and seen must stay alive as long as the player does.
        QObject::connect(&player, &VlcPlayer::stateChanged, &player, [&player, seen] { seen->append(player.state()); });
    }

    // The item as the scene graph draws it.
    static QImage grab(QQuickItem *item)
    {
        QSharedPointer<QQuickItemGrabResult> result = item->grabToImage();
        // A null grab or no ready signal within 5 s yields a null image, which callers treat as
        // "not drawn yet" and retry.
        if (!result)
            return {};
        QSignalSpy ready(result.data(), &QQuickItemGrabResult::ready);
        if (!ready.wait(5000))
            return {};
        return result->image();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_sim.start(), qPrintable(m_sim.error()));
    }

    void fitted_data()
    {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QRectF>("expected");
        // A 176x144 picture fills the 144 height at scale 1 and is centred across the width:
        // (400-176)/2 = 112.
        QTest::newRow("wider item") << QSizeF(176, 144) << QRectF(0, 0, 400, 144) << QRectF(112, 0, 176, 144);
        // The width limits the scale to 0.5, giving 100x50, centred vertically: (300-50)/2 = 125.
        QTest::newRow("taller item") << QSizeF(200, 100) << QRectF(0, 0, 100, 300) << QRectF(0, 125, 100, 50);
        // 16:9 scales exactly 20 times into 320x180, so the result keeps the bounds' offset of
        // 10,20.
        QTest::newRow("scaled up, offset") << QSizeF(16, 9) << QRectF(10, 20, 320, 180) << QRectF(10, 20, 320, 180);
        // An empty picture or a zero-width item gives a null rect, so nothing is drawn.
        QTest::newRow("no picture") << QSizeF() << QRectF(0, 0, 100, 100) << QRectF();
        QTest::newRow("empty item") << QSizeF(16, 9) << QRectF(0, 0, 0, 100) << QRectF();
    }

    void fitted()
    {
        QFETCH(QSizeF, picture);
        QFETCH(QRectF, bounds);
        QFETCH(QRectF, expected);
        QCOMPARE(VlcVideoSurface::fitted(picture, bounds), expected);
    }

    void playsToTheEndInAScene()
    {
        QQuickWindow window;
        window.resize(352, 288);
        VlcPlayer player;
        // As a child of the window's content item, the surface is drawn by the window's scene
        // graph at the window's own size.
        VlcVideoSurface surface(window.contentItem());
        surface.setSize(QSizeF(352, 288));
        surface.setSource(&player);
        window.show();
        QList<int> seen;
        recordStates(player, &seen);
        QSignalSpy positions(&player, &VlcPlayer::positionChanged);

        player.play(clipUrl("1000001_3600"));
        QTRY_VERIFY_WITH_TIMEOUT(player.state() == VlcPlayer::Playing, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player.frames() > 5, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0.1, 20000);
        QVERIFY(player.length() > 5000 && player.length() < 7000);

        // The picture in the scene: the pattern's lower half is dark on the left and
        // light on the right.
        const QImage frame = player.frame();
        // libvlc may stretch the height for the stream's pixel aspect.
        QCOMPARE(frame.width(), 176);
        QVERIFY(frame.height() >= 144);
        QImage shown;
        // The comma expression grabs again on every retry. A non-black pixel at (88,250) shows
        // that a decoded picture has reached the scene. At the 2x scale, the lower half of the
        // 352x288 item starts at y 144.
        QTRY_VERIFY_WITH_TIMEOUT((shown = grab(&surface), !shown.isNull() && qGray(shown.pixel(88, 250)) > 0), 10000);
        const int left = qGray(shown.pixel(100, 250));
        const int right = qGray(shown.pixel(252, 250));
        QVERIFY2(left < 100 && right > 150, qPrintable(QStringLiteral("left %1 right %2").arg(left).arg(right)));

        QTRY_COMPARE_WITH_TIMEOUT(player.state(), int(VlcPlayer::Ended), 30000);
        QCOMPARE(player.position(), 1.0);
        // Playing has to be recorded before Ended in the sequence of states seen.
        QVERIFY(seen.indexOf(VlcPlayer::Playing) < seen.indexOf(VlcPlayer::Ended));
        QVERIFY(!positions.isEmpty());
    }

    void notAVideoIsAnError_data()
    {
        QTest::addColumn<QString>("mrl");
        QTest::newRow("not a video") << clipUrl("1000001_10800_bad");
        // Port 1 on loopback, where no listener is expected.
        QTest::newRow("no such host") << QStringLiteral("http://127.0.0.1:1/cloud/x.mp4");
        QTest::newRow("empty") << QString();
    }

    void notAVideoIsAnError()
    {
        QFETCH(QString, mrl);
        VlcPlayer player;
        player.play(mrl);
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), int(VlcPlayer::Error), 20000);
        QCOMPARE(player.frames(), 0);
    }

    // A clip address from the platform that is not http(s) never reaches libvlc: the
    // player is in error at once, before any opening.
    void refusedAddresses_data()
    {
        QTest::addColumn<QString>("mrl");
        QTest::newRow("bare local path") << QStringLiteral("/etc/hostname");
        QTest::newRow("file url") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:1/clip.mp4");
        QTest::newRow("smb") << QStringLiteral("smb://host/share/clip.mp4");
        QTest::newRow("relative") << QStringLiteral("clips/1.mp4");
    }
    void refusedAddresses()
    {
        QFETCH(QString, mrl);
        VlcPlayer player;
        QList<int> seen;
        recordStates(player, &seen);
        player.play(mrl);
        // No wait is needed here: the refusal takes effect inside play().
        QCOMPARE(player.state(), int(VlcPlayer::Error));
        QVERIFY(!seen.contains(VlcPlayer::Opening));
        QCOMPARE(player.frames(), 0);
    }

    void stopAndPlayAgain()
    {
        VlcPlayer player;
        player.play(clipUrl("1000001_7200"));
        QTRY_VERIFY_WITH_TIMEOUT(player.frames() > 0, 20000);
        player.stop();
        QCOMPARE(player.state(), int(VlcPlayer::Stopped));
        // play() with no argument plays the last address again. frames() is reset to 0 at once,
        // before any new picture arrives.
        player.play();
        QCOMPARE(player.frames(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(player.frames() > 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player.state() == VlcPlayer::Playing, 20000);
    }
};

QTEST_MAIN(TestQmlVlc)
#include "tst_qmlvlc.moc"
