// The video view on a real display: what a person sees is read back from the X server
// (a screenshot of the display, not grabToImage, which would skip what the scene graph
// skips) and compared with the colours of the simulator's test pattern. The same cases run
// once with the OpenGL scene graph and once with the software one (QT_QUICK_BACKEND).

#include "media/patternencoder.h"
#include "networkstart.h"
#include "simpeer.h"
#include "mediastream.h"
#include "playvideo.h"
#include "slplayer.h"
#include "slvideoview.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// The pattern's flat colours as a BT.601 video-range decoder shows them.
QColor patternColour(int luma)
{
    const double y = 1.164 * (luma - 16), u = sim::kPatternU - 128.0, v = sim::kPatternV - 128.0;
    const auto clamp = [](double c) { return qBound(0, int(std::lround(c)), 255); };
    return QColor(clamp(y + 1.596 * v), clamp(y - 0.391 * u - 0.813 * v), clamp(y + 2.018 * u));
}

// The mean colour of a rectangle of the image.
QColor meanColour(const QImage &image, const QRect &area)
{
    const QRect r = area.intersected(image.rect());
    if (r.isEmpty())
        return QColor();
    qint64 sums[3] = {0, 0, 0};
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            sums[0] += qRed(p);
            sums[1] += qGreen(p);
            sums[2] += qBlue(p);
        }
    const qint64 n = qint64(r.width()) * r.height();
    return QColor(int(sums[0] / n), int(sums[1] / n), int(sums[2] / n));
}

bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return a.isValid() && qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

const QColor kBackground(255, 0, 255);

} // namespace

class TestVideoView : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimPeer> m_sim;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_root = nullptr;
    SLPlayer *m_player = nullptr;
    SLVideoView *m_view = nullptr;

    // What the display shows of the window now.
    QImage screenshot() const
    {
        const QPoint at = m_window->mapToGlobal(QPoint(0, 0));
        return m_window->screen()->grabWindow(0, at.x(), at.y(), m_window->width(), m_window->height()).toImage();
    }

    // The colour of a part of the view, as fractions of its width and height.
    QColor shownAt(const QImage &shot, double x0, double y0, double x1, double y1) const
    {
        const QPointF topLeft = m_view->mapToScene(QPointF(x0 * m_view->width(), y0 * m_view->height()));
        const QPointF bottomRight = m_view->mapToScene(QPointF(x1 * m_view->width(), y1 * m_view->height()));
        return meanColour(shot, QRectF(topLeft, bottomRight).toRect().adjusted(2, 2, -2, -2));
    }

    // Waits until the lower half of the shown picture has the pattern's dark left and light
    // right (`flipped`: dark on both sides, as when zoomed into the left half).
    bool waitForPattern(bool leftOnly = false, QString *seen = nullptr)
    {
        const QColor dark = patternColour(sim::kPatternLeftLuma), light = patternColour(sim::kPatternRightLuma);
        QColor left, right;
        for (int i = 0; i < 100; ++i) {
            QTest::qWait(50);
            const QImage shot = screenshot();
            const QRectF c = m_view->contentRect();
            const double x0 = c.left() / m_view->width(), x1 = c.right() / m_view->width();
            const double y0 = c.top() / m_view->height(), y1 = c.bottom() / m_view->height();
            const double w = x1 - x0, h = y1 - y0;
            left = shownAt(shot, x0 + 0.1 * w, y0 + 0.65 * h, x0 + 0.4 * w, y0 + 0.9 * h);
            right = shownAt(shot, x0 + 0.6 * w, y0 + 0.65 * h, x0 + 0.9 * w, y0 + 0.9 * h);
            if (near(left, dark) && near(right, leftOnly ? dark : light))
                return true;
        }
        if (seen)
            *seen = QStringLiteral("left %1 right %2, want %3 and %4")
                        .arg(left.name(), right.name(), dark.name(), (leftOnly ? dark : light).name());
        return false;
    }

    void play(const QString &room)
    {
        m_player->setSource(m_sim->viewContext(QStringLiteral("live"), room));
        m_player->start();
        QTRY_COMPARE_WITH_TIMEOUT(m_player->status(), 3, 15000);
    }

    void resizeWindow(int w, int h)
    {
        m_window->resize(w, h);
        QTRY_COMPARE(m_view->width(), qreal(w));
        QTRY_COMPARE(m_view->height(), qreal(h));
    }

private slots:
    void initTestCase()
    {
        startNetworkCore();
        qmlRegisterType<SLPlayer>("Tavisen", 3, 2, "SLPlayer");
        qmlRegisterType<SLVideoView>("Tavisen", 3, 2, "SLVideoView");
        m_sim = std::make_unique<SimPeer>();
        QVERIFY2(m_sim->start(), qPrintable(m_sim->error()));
        m_engine = std::make_unique<QQmlEngine>();
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick 2.12\n"
                          "import Tavisen 3.2\n"
                          "Rectangle {\n"
                          "  color: '#ff00ff'\n"
                          "  SLPlayer { id: player; objectName: 'player' }\n"
                          "  SLVideoView { objectName: 'view'; anchors.fill: parent; player: player }\n"
                          "}\n",
                          QUrl());
        m_root = qobject_cast<QQuickItem *>(component.create());
        QVERIFY2(m_root, qPrintable(component.errorString()));
        m_window = std::make_unique<QQuickWindow>();
        m_window->setFlags(Qt::FramelessWindowHint);
        m_root->setParentItem(m_window->contentItem());
        QObject::connect(m_window.get(), &QWindow::widthChanged, m_root, [this] { m_root->setWidth(m_window->width()); });
        QObject::connect(m_window.get(), &QWindow::heightChanged, m_root, [this] { m_root->setHeight(m_window->height()); });
        m_window->setGeometry(0, 0, 352, 288);
        m_root->setSize(QSizeF(352, 288));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_player = m_root->findChild<SLPlayer *>(QStringLiteral("player"));
        m_view = m_root->findChild<SLVideoView *>(QStringLiteral("view"));
        QVERIFY(m_player && m_view);
        const bool software = qgetenv("QT_QUICK_BACKEND") == "software";
        QCOMPARE(m_view->convertsOnCpu(), software);
        qInfo() << "scene graph:" << (software ? "software" : "OpenGL");
    }

    void cleanupTestCase()
    {
        if (m_player)
            m_player->stop();
        delete m_root;
        m_window.reset();
        m_engine.reset();
        m_sim.reset();
    }

    // The pattern reaches the display at several window sizes; on the software scene graph
    // the worker converts to the view's size in device pixels.
    void patternAtEverySize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("source size") << 352 << 288;
        QTest::newRow("wider") << 640 << 360;
        QTest::newRow("small tile") << 200 << 150;
        QTest::newRow("grown") << 800 << 600;
    }
    void patternAtEverySize()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        if (m_player->status() != 3)
            play(QStringLiteral("pattern_h264_352x288_25"));
        resizeWindow(width, height);
        QString seen;
        QVERIFY2(waitForPattern(false, &seen), qPrintable(seen));
        const QSize output = m_player->stream()->video()->outputSize();
        const qreal ratio = m_window->effectiveDevicePixelRatio();
        if (m_view->convertsOnCpu()) {
            QTRY_COMPARE(m_player->stream()->video()->outputSize(), QSize(qRound(width * ratio), qRound(height * ratio)));
            QVERIFY(m_player->stream()->video()->counters().converted > 0);
        } else {
            QCOMPARE(output, QSize(0, 0)); // OpenGL converts in its shader
            QCOMPARE(m_player->stream()->video()->counters().converted, qint64(0));
        }
        QVERIFY(m_player->shownPictures() > 0);
    }

    // Keep-aspect: the picture is centred, the rest of the view shows what lies behind.
    void keepAspectLetterboxes()
    {
        resizeWindow(704, 288);
        m_view->setFillMode(SLVideoView::PreserveAspectFit);
        QTRY_COMPARE(m_view->contentRect(), QRectF(176, 0, 352, 288));
        QString seen;
        QVERIFY2(waitForPattern(false, &seen), qPrintable(seen));
        const QImage shot = screenshot();
        QVERIFY2(near(meanColour(shot, QRect(20, 100, 120, 150)), kBackground), "left bar shows the background");
        QVERIFY2(near(meanColour(shot, QRect(564, 100, 120, 150)), kBackground), "right bar shows the background");
        if (m_view->convertsOnCpu())
            QTRY_COMPARE(m_player->stream()->video()->outputSize(), QSize(352, 288) * m_window->effectiveDevicePixelRatio());
        m_view->setFillMode(SLVideoView::Stretch);
        QTRY_COMPARE(m_view->contentRect(), QRectF(0, 0, 704, 288));
    }

    // The digital zoom's transform: twice the size around the lower left corner shows only
    // the pattern's left half in the lower half of the window.
    void zoomTransform()
    {
        resizeWindow(352, 288);
        m_view->setTransformOrigin(QQuickItem::BottomLeft);
        m_view->setScale(2);
        QString seen;
        // Measured in the window: the view's own coordinates are scaled with it.
        const QColor dark = patternColour(sim::kPatternLeftLuma);
        bool zoomed = false;
        for (int i = 0; i < 100 && !zoomed; ++i) {
            QTest::qWait(50);
            const QImage shot = screenshot();
            zoomed = near(meanColour(shot, QRect(30, 200, 120, 70)), dark)
                && near(meanColour(shot, QRect(200, 200, 120, 70)), dark);
            seen = meanColour(shot, QRect(200, 200, 120, 70)).name();
        }
        QVERIFY2(zoomed, qPrintable("right of the zoomed window: " + seen));
        m_view->setScale(1);
        QVERIFY2(waitForPattern(false, &seen), qPrintable(seen));
    }

    // Another codec, and the same stream stopped and started again, keep showing pictures.
    void codecSwitchAndRestart()
    {
        const qint64 before = m_player->shownPictures();
        play(QStringLiteral("pattern_h265_352x288_25"));
        QString seen;
        QVERIFY2(waitForPattern(false, &seen), qPrintable(seen));
        QTRY_VERIFY(m_player->shownPictures() > before);
        m_player->stop();
        QCOMPARE(m_player->status(), 0);
        play(QStringLiteral("pattern_h264_352x288_25"));
        QVERIFY2(waitForPattern(false, &seen), qPrintable(seen));
    }

    // A hidden window converts and hands over nothing while its stream goes on.
    void hiddenConvertsNothing()
    {
        if (m_player->status() != 3)
            play(QStringLiteral("pattern_h264_352x288_25"));
        PlayVideo *video = m_player->stream()->video();
        m_player->setHidden(true);
        // Whatever was on its way when the window was hidden.
        QTRY_COMPARE_WITH_TIMEOUT(video->decodeLevel(), int(PlayVideo::NotDecoding), 5000);
        QTest::qWait(100);
        const PlayVideo::Counters hidden = video->counters();
        QTRY_VERIFY_WITH_TIMEOUT(video->counters().received >= hidden.received + 25, 5000);
        const PlayVideo::Counters later = video->counters();
        QCOMPARE(later.converted, hidden.converted);
        QCOMPARE(later.handedOver, hidden.handedOver);
        m_player->setHidden(false);
        QTRY_VERIFY_WITH_TIMEOUT(video->counters().handedOver > later.handedOver, 5000);
        QString seen;
        QVERIFY2(waitForPattern(false, &seen), qPrintable(seen));
    }

    // A snapshot is the whole picture, however small the view shows it.
    void snapshotIsTheWholePicture()
    {
        resizeWindow(200, 150);
        QString seen;
        QVERIFY2(waitForPattern(false, &seen), qPrintable(seen));
        QTemporaryDir dir;
        const QString path = m_player->getPicture(dir.filePath(QStringLiteral("shot.png")));
        QVERIFY(!path.isEmpty());
        const QImage image(path);
        QCOMPARE(image.size(), QSize(352, 288));
        QVERIFY(near(meanColour(image, QRect(20, 200, 120, 70)), patternColour(sim::kPatternLeftLuma)));
        QVERIFY(near(meanColour(image, QRect(200, 200, 120, 70)), patternColour(sim::kPatternRightLuma)));
    }
};

QTEST_MAIN(TestVideoView)
#include "tst_videoview.moc"
