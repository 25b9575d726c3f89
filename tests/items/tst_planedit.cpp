/*
 * Drives the plan editor and its planTimeText and planTimePixels conversions through QtTest; each
 * case gets a fresh offscreen window with a 1480-pixel PlanEdit, and cleanup deletes both. The
 * conversion cases check text and pixel mapping at several hour widths. The others load periods
 * with showData, set modes with the setFlag calls, then press, drag, click and type through the
 * window and compare saveData or periods(). Positions are item x values mapped to the scene by
 * at(); the scale starts 10 pixels in, so at 60 pixels an hour minute t sits at x = 10 + t.
 */
#include "itemtests.h"
#include "planedit.h"

#include <QJsonObject>
#include <QQuickWindow>
#include <QtTest>

namespace {
// One object with startTime and endTime per pair, in list order: the form showData takes and
// saveData gives back.
QJsonArray periods(const QList<QPair<QString, QString>> &list)
{
    QJsonArray arr;
    for (const auto &p : list)
        arr.append(QJsonObject{{"startTime", p.first}, {"endTime", p.second}});
    return arr;
}
} // namespace

// The plan editor in an offscreen window, driven with real mouse and key events.
// The item is 1480 pixels wide, so one hour is 60 pixels and a pixel a minute.
class TestPlanEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void timeText_data();
    void timeText();
    void timePixels_data();
    void timePixels();
    void timeRoundTrips();
    void saveShowRoundTrip();
    void createModeHoldsAtMostFive();
    void edgeVersusInsideGrabbing();
    void limitsKeepPeriodsApart();
    void noModeChangesNothing();
    void deleteMode();
    void hoverCursors();
    void arrowKeys();
    void resizeKeepsTimes();
    void narrowScaleKeepsGivenMinutes();
    void dataShownBeforeLayout();

private:
    // y 20 lies inside the item's 60-pixel height, so every event lands on the item.
    QPoint at(int x) const { return m_plan->mapToScene(QPointF(x, 20)).toPoint(); }
    void drag(int from, int to);

    QQuickWindow *m_window = nullptr;
    PlanEdit *m_plan = nullptr;
};

void TestPlanEdit::init()
{
    // A new window for each case, so no periods or mode carry over from one case to the next.
    m_window = new QQuickWindow;
    m_window->resize(1500, 80);
    m_plan = new PlanEdit(m_window->contentItem());
    m_plan->setSize(QSizeF(1480, 60));
    m_plan->setItemHeight();
    m_window->show();
    m_window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // 60 pixels an hour; scaleEnd 1450 = 10 + 24 * 60, the pixel of 24:00.
    QCOMPARE(m_plan->hourWidth(), 60);
    QCOMPARE(m_plan->scaleEnd(), 1450);
}

void TestPlanEdit::cleanup()
{
    // The item is a child of the window's content item, so it goes with the window.
    delete m_window;
    m_window = nullptr;
}

void TestPlanEdit::drag(int from, int to)
{
    // Press, a move to the midpoint, a move to the end, then release, so the item sees movement
    // before the release.
    QTest::mousePress(m_window, Qt::LeftButton, {}, at(from));
    QTest::mouseMove(m_window, at((from + to) / 2));
    QTest::mouseMove(m_window, at(to));
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, at(to));
}

void TestPlanEdit::timeText_data()
{
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("hourWidth");
    QTest::addColumn<QString>("text");
    // Text is p scaled by 60 / hourWidth and rounded down: 41 at 40 pixels an hour is 61.5
    // minutes, shown 01:01; 39 is 58.5, shown 00:58; 818 at 90 is 545.3, shown 09:05.
    QTest::newRow("start") << 0 << 60 << "00:00";
    QTest::newRow("two digits") << 545 << 60 << "09:05";
    QTest::newRow("afternoon") << 13 * 60 + 59 << 60 << "13:59";
    QTest::newRow("end of day") << 1440 << 60 << "24:00";
    QTest::newRow("40 per hour") << 41 << 40 << "01:01";
    QTest::newRow("40 per hour rounds down") << 39 << 40 << "00:58";
    QTest::newRow("90 per hour") << 90 * 9 + 8 << 90 << "09:05";
}

void TestPlanEdit::timeText()
{
    QFETCH(int, p);
    QFETCH(int, hourWidth);
    QFETCH(QString, text);
    QCOMPARE(planTimeText(p, hourWidth), text);
}

void TestPlanEdit::timePixels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hourWidth");
    QTest::addColumn<int>("p");
    // The reverse rounds up: 09:05 is 545 minutes, at 40 an hour 545 * 40 / 60 = 363.3, giving
    // 364. Any text that is not H:M with both parts in range, or that lies past 24:00, gives -1.
    QTest::newRow("exact") << "09:05" << 60 << 545;
    QTest::newRow("start") << "00:00" << 40 << 0;
    QTest::newRow("end of day") << "24:00" << 40 << 960;
    QTest::newRow("rounds up") << "09:05" << 40 << 364;
    QTest::newRow("one digit") << "9:5" << 60 << 545;
    QTest::newRow("past midnight") << "24:01" << 60 << -1;
    QTest::newRow("minute 60") << "12:60" << 60 << -1;
    QTest::newRow("letters") << "ab:cd" << 60 << -1;
    QTest::newRow("empty") << "" << 60 << -1;
    QTest::newRow("no colon") << "1200" << 60 << -1;
    QTest::newRow("seconds") << "12:00:00" << 60 << -1;
}

void TestPlanEdit::timePixels()
{
    QFETCH(QString, text);
    QFETCH(int, hourWidth);
    QFETCH(int, p);
    QCOMPARE(planTimePixels(text, hourWidth), p);
}

void TestPlanEdit::timeRoundTrips()
{
    // Narrow scales: every pixel comes back from its own text.
    for (int h : {20, 37, 40, 59, 60}) {
        for (int p = 0; p <= 24 * h; ++p)
            QCOMPARE(planTimePixels(planTimeText(p, h), h), p);
    }
    // Wide scales: every minute comes back.
    for (int h : {60, 61, 90, 120}) {
        // With 60 or more pixels an hour the minute is the coarser unit, so minute to pixel to
        // text must return the same text; 60 is in both lists.
        for (int m = 0; m <= 24 * 60; ++m) {
            // Zero-padded H:M for minutes 0 to 1440, so 24:00 is included.
            const QString text = QString("%1:%2").arg(m / 60, 2, 10, QChar('0')).arg(m % 60, 2, 10, QChar('0'));
            QCOMPARE(planTimeText(planTimePixels(text, h), h), text);
        }
    }
}

void TestPlanEdit::saveShowRoundTrip()
{
    // A fresh editor saves an empty array.
    QCOMPARE(m_plan->saveData(), QJsonArray());

    const QJsonArray day = periods({{"00:00", "06:30"}, {"09:05", "12:00"}, {"18:00", "24:00"}});
    m_plan->showData(day);
    QCOMPARE(m_plan->saveData(), day);
    // 09:05 is 545 pixels at 60 an hour, plus the 10-pixel start of the scale.
    QCOMPARE(m_plan->periods().at(1).start, 10 + 545);

    // Malformed entries are skipped; at most five periods are kept.
    QJsonArray mixed = periods({{"01:00", "02:00"}});
    // Skipped below: a non-object, a missing end, numbers instead of strings, an end before its
    // start and times past 24:00. Of the six valid periods only the first five in input order are
    // kept, so 14:00-15:00 is dropped.
    mixed.append(42);
    mixed.append(QJsonObject{{"startTime", "03:00"}});
    mixed.append(QJsonObject{{"startTime", 3}, {"endTime", 4}});
    mixed.append(QJsonObject{{"startTime", "05:00"}, {"endTime", "04:00"}});
    mixed.append(QJsonObject{{"startTime", "25:00"}, {"endTime", "26:00"}});
    for (const auto &p : periods({{"06:00", "07:00"}, {"08:00", "09:00"}, {"10:00", "11:00"},
                                  {"12:00", "13:00"}, {"14:00", "15:00"}}))
        mixed.append(p);
    m_plan->showData(mixed);
    QCOMPARE(m_plan->periods().size(), 5);
    QCOMPARE(m_plan->saveData(), periods({{"01:00", "02:00"}, {"06:00", "07:00"}, {"08:00", "09:00"},
                                          {"10:00", "11:00"}, {"12:00", "13:00"}}));

    // A period without length is kept but not saved.
    m_plan->showData(periods({{"05:00", "05:00"}, {"06:00", "07:00"}}));
    // The zero-length period takes a place in periods() but is left out of saveData.
    QCOMPARE(m_plan->periods().size(), 2);
    QCOMPARE(m_plan->saveData(), periods({{"06:00", "07:00"}}));

    m_plan->delAllPlan();
    QCOMPARE(m_plan->saveData(), QJsonArray());
}

void TestPlanEdit::createModeHoldsAtMostFive()
{
    m_plan->setFlagCreate(true);
    // Outside the scale nothing starts.
    drag(5, 60);
    // 1455 lies past scaleEnd 1450, as 5 lies before the scale start at 10.
    drag(1455, 1470);
    QCOMPARE(m_plan->periods().size(), 0);

    // Drags 100 to 160, 300 to 360, up to 900 to 960: x 100 is 90 minutes in, saved 01:30-02:30,
    // and the fifth ends at 960 - 10 = 950 minutes, 15:50.
    for (int i = 0; i < 5; ++i)
        drag(100 + 200 * i, 160 + 200 * i);
    QCOMPARE(m_plan->periods().size(), 5);
    // A sixth period is refused once five are held.
    drag(1150, 1250);
    QCOMPARE(m_plan->periods().size(), 5);
    const QJsonArray saved = m_plan->saveData();
    QCOMPARE(saved.size(), 5);
    QCOMPARE(saved.at(0).toObject().value("startTime").toString(), QString("01:30"));
    QCOMPARE(saved.at(0).toObject().value("endTime").toString(), QString("02:30"));
    QCOMPARE(saved.at(4).toObject().value("endTime").toString(), QString("15:50"));

    // After a delete there is room again; a click alone makes an empty period.
    m_plan->setFlag(false, true, true);
    // 130 lies inside the first period, 100 to 160, which the click removes.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at(130));
    QCOMPARE(m_plan->periods().size(), 4);
    m_plan->setFlag(false, true, false);
    // A click with no movement adds a fifth, zero-length period; it fills the fifth place but is
    // not saved.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at(1300));
    QCOMPARE(m_plan->periods().size(), 5);
    QCOMPARE(m_plan->saveData().size(), 4);
    // With five places held again, a drag adds nothing.
    drag(1400, 1440);
    QCOMPARE(m_plan->periods().size(), 5);
}

void TestPlanEdit::edgeVersusInsideGrabbing()
{
    m_plan->showData(periods({{"08:00", "12:00"}}));
    m_plan->setFlagEdit(true);
    // 08:00 is 10 + 480 = 490.
    QCOMPARE(m_plan->periods().at(0).start, 490);

    // One pixel left of the start: the left edge.
    QTest::ignoreMessage(QtDebugMsg, "mousePressEvent:iPosX:489 iMin:10 iMax:1450");
    drag(489, 459);
    // The left edge moves 30 pixels to 459: 459 - 10 = 449 minutes, 07:29.
    QCOMPARE(m_plan->saveData(), periods({{"07:29", "12:00"}}));

    // Three pixels inside the start: the whole period.
    QTest::mousePress(m_window, Qt::LeftButton, {}, at(462));
    QCOMPARE(m_plan->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(m_window, at(512));
    QTest::mouseMove(m_window, at(562));
    // While the mouse is held the period keeps its edges and carries offset 562 - 462 = 100, yet
    // saveData already reports shifted times: 459 + 100 = 559 is 09:09, 730 + 100 = 830 is 13:40.
    QCOMPARE(m_plan->periods().at(0).offset, 100);
    QCOMPARE(m_plan->saveData(), periods({{"09:09", "13:40"}}));
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, at(562));
    // On release the offset is folded into the edges: start 459 + 100 = 559.
    QCOMPARE(m_plan->periods().at(0).offset, 0);
    QCOMPARE(m_plan->periods().at(0).start, 559);

    // The right edge; dragged back past the start it stops there.
    drag(830, 860);
    // The right edge at 830 moves to 860: 850 minutes, 14:10.
    QCOMPARE(m_plan->saveData(), periods({{"09:09", "14:10"}}));
    // Pressed on the left edge at 559 and dragged to 900, beyond the end at 860, the edge stops at
    // the end; the zero-length period is then left out of saveData.
    drag(559, 900);
    QCOMPARE(m_plan->periods().at(0).start, m_plan->periods().at(0).end);
    QCOMPARE(m_plan->saveData(), QJsonArray());
}

void TestPlanEdit::limitsKeepPeriodsApart()
{
    // Pixels 490-730, 850-910 and 130-190, kept in this order.
    m_plan->showData(periods({{"08:00", "12:00"}, {"14:00", "15:00"}, {"02:00", "03:00"}}));
    m_plan->setFlagEdit(true);

    // Limits: 4 pixels off the nearest neighbour on each side.
    QTest::ignoreMessage(QtDebugMsg, "mousePressEvent:iPosX:730 iMin:194 iMax:846");
    drag(730, 1000);
    // The right edge dragged to 1000 stops at the upper limit 846.
    QCOMPARE(m_plan->periods().at(0).end, 846);
    drag(490, 100);
    // The left edge dragged to 100 stops at the lower limit 194.
    QCOMPARE(m_plan->periods().at(0).start, 194);

    // A whole period stops with its end at the right limit.
    drag(900, 1440 + 10);
    // Grabbed inside at 900, the 14:00 period stops with its end at 1450, 24:00, and its start 60
    // pixels earlier, 23:00. It is saveData's second entry, so saved periods keep their input
    // order, not time order.
    QCOMPARE(m_plan->saveData().at(1).toObject().value("endTime").toString(), QString("24:00"));
    QCOMPARE(m_plan->saveData().at(1).toObject().value("startTime").toString(), QString("23:00"));

    // New periods start only within the scale and end within theirs.
    m_plan->setFlag(false, true, false);
    // The new period ends at 1386, 4 pixels before the moved period, which now starts at 1450 - 60
    // = 1390.
    drag(1000, 1420);
    QCOMPARE(m_plan->periods().size(), 4);
    QCOMPARE(m_plan->periods().at(3).end, 1390 - 4);
}

void TestPlanEdit::noModeChangesNothing()
{
    const QJsonArray day = periods({{"08:00", "12:00"}, {"14:00", "15:00"}});
    m_plan->showData(day);
    // With no mode set, drags on edges, inside and outside, a click and an arrow key must leave
    // the periods as given.
    drag(489, 300);
    drag(600, 700);
    drag(730, 800);
    drag(1000, 1100);
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at(600));
    QTest::keyClick(m_window, Qt::Key_Right);
    QCOMPARE(m_plan->periods().size(), 2);
    QCOMPARE(m_plan->saveData(), day);

    // showData clears whatever mode was set.
    m_plan->setFlag(true, true, true);
    // After showData none of the three flags acts, so the click and drag below change nothing.
    m_plan->showData(day);
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at(600));
    drag(1000, 1100);
    QCOMPARE(m_plan->saveData(), day);
}

void TestPlanEdit::deleteMode()
{
    m_plan->showData(periods({{"08:00", "12:00"}, {"14:00", "15:00"}, {"16:00", "17:00"}}));
    m_plan->setFlagDel(true);
    // 300 is 04:50, outside every period, so nothing is deleted.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at(300));
    QCOMPARE(m_plan->periods().size(), 3);
    // 880 lies inside 14:00-15:00, pixels 850 to 910.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at(880));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at(490 + 2)); // an edge counts too
    QCOMPARE(m_plan->saveData(), periods({{"16:00", "17:00"}}));
}

void TestPlanEdit::hoverCursors()
{
    m_plan->showData(periods({{"08:00", "12:00"}}));
    QTest::mouseMove(m_window, at(600));
    // With no mode set the cursor stays an arrow even over a period.
    QCOMPARE(m_plan->cursor().shape(), Qt::ArrowCursor);

    m_plan->setFlagEdit(true);
    // 488 is 2 pixels left of the start at 490 and still an edge; 732 is 2 pixels past the end at
    // 730.
    QTest::mouseMove(m_window, at(488));
    QTRY_COMPARE(m_plan->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(m_window, at(600));
    QTRY_COMPARE(m_plan->cursor().shape(), Qt::OpenHandCursor);
    QTest::mouseMove(m_window, at(732));
    QTRY_COMPARE(m_plan->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(m_window, at(800));
    QTRY_COMPARE(m_plan->cursor().shape(), Qt::ArrowCursor);

    // In this mode a period shows a pointing hand, its edge at 490 included.
    m_plan->setFlag(false, false, true);
    QTest::mouseMove(m_window, at(600));
    QTRY_COMPARE(m_plan->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(m_window, at(490));
    QTRY_COMPARE(m_plan->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(m_window, at(300));
    QTRY_COMPARE(m_plan->cursor().shape(), Qt::ArrowCursor);
}

void TestPlanEdit::arrowKeys()
{
    // Pixels 490-730 and 740-790: the second period starts 10 pixels after the first ends.
    m_plan->showData(periods({{"08:00", "12:00"}, {"12:10", "13:00"}}));
    m_plan->setFlagEdit(true);
    // The click inside the first period gives the item focus; the arrow keys then move that
    // period.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, at(600));
    QTRY_VERIFY(m_plan->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_Right);
    QTest::keyClick(m_window, Qt::Key_Right);
    // Each Right moves the whole period one pixel: two give 492-732, start 08:02.
    QCOMPARE(m_plan->saveData().at(0).toObject().value("startTime").toString(), QString("08:02"));
    QTest::keyClick(m_window, Qt::Key_Left);
    // One Left brings it back to 491-731, end 12:01.
    QCOMPARE(m_plan->saveData().at(0).toObject().value("endTime").toString(), QString("12:01"));
    // Stops 4 pixels before the next period.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(m_window, Qt::Key_Right);
    // The end stops at 736, 4 pixels before the second period's start at 740, which is 12:06.
    QCOMPARE(m_plan->saveData().at(0).toObject().value("endTime").toString(), QString("12:06"));

    m_plan->setFlag(false, false, false);
    // With every flag cleared the key moves nothing.
    QTest::keyClick(m_window, Qt::Key_Left);
    QCOMPARE(m_plan->saveData().at(0).toObject().value("endTime").toString(), QString("12:06"));
}

void TestPlanEdit::resizeKeepsTimes()
{
    const QJsonArray day = periods({{"00:00", "06:30"}, {"09:05", "12:00"}, {"18:00", "24:00"}});
    m_plan->showData(day);
    m_window->resize(2300, 80);
    m_plan->setSize(QSizeF(2180, 60));
    // At 2180 pixels wide an hour is 90 pixels; the given times survive the widening and the
    // return to 1480.
    QCOMPARE(m_plan->hourWidth(), 90);
    QCOMPARE(m_plan->saveData(), day);
    m_plan->setSize(QSizeF(1480, 60));
    QCOMPARE(m_plan->saveData(), day);
}

void TestPlanEdit::narrowScaleKeepsGivenMinutes()
{
    // 25 pixels an hour: 06:30 and 09:05 fall between two pixels.
    m_plan->setSize(QSizeF(620, 60));
    // At 25 pixels an hour 06:30 is 162.5 pixels and 09:05 is 227.1, yet the given texts are saved
    // back, and "9:5" comes back padded as 09:05.
    QCOMPARE(m_plan->hourWidth(), 25);
    QJsonArray day = periods({{"06:30", "09:05"}, {"9:5", "10:00"}});
    m_plan->showData(day);
    QCOMPARE(m_plan->saveData(), periods({{"06:30", "09:05"}, {"09:05", "10:00"}}));

    // An edge that moves takes the time of its pixel; the other keeps its own.
    m_plan->setFlagEdit(true);
    // The end of 09:05 rounds up to pixel 10 + 228 = 238.
    const int end = m_plan->periods().at(0).end;
    drag(end, end - 10);
    QCOMPARE(m_plan->saveData().at(0).toObject().value("startTime").toString(), QString("06:30"));
    // The moved end reads the text of its new pixel less the 10-pixel start; the unmoved start
    // still saves 06:30.
    QCOMPARE(m_plan->saveData().at(0).toObject().value("endTime").toString(),
             planTimeText(end - 10 - 10, 25));
    // Moving the whole period gives both edges the times of their pixels.
    const int inside = m_plan->periods().at(0).start + 8;
    // Pressed 8 pixels inside the start, the whole period moves 5 pixels left.
    drag(inside, inside - 5);
    // After a whole move the start's text also comes from its pixel, less the 10-pixel start.
    QCOMPARE(m_plan->saveData().at(0).toObject().value("startTime").toString(),
             planTimeText(m_plan->periods().at(0).start - 10, 25));
}

void TestPlanEdit::dataShownBeforeLayout()
{
    // Lives on the stack, so it is destroyed at the end of the case, before cleanup deletes the
    // window.
    PlanEdit early(m_window->contentItem());
    const QJsonArray day = periods({{"06:30", "09:05"}, {"18:00", "24:00"}});
    early.showData(day);
    // Before any width is set the given texts are already saved back unchanged.
    QCOMPARE(early.saveData(), day);
    early.setSize(QSizeF(1480, 60));
    QCOMPARE(early.hourWidth(), 60);
    // Once laid out at 1480, 06:30 sits at 10 + 390.
    QCOMPARE(early.periods().at(0).start, 10 + 390);
    // 24:00 lands on 10 + 1440 = 1450, the scale end.
    QCOMPARE(early.periods().at(1).end, 10 + 1440);
    QCOMPARE(early.saveData(), day);
}

// Called by the suite's main() with its arguments; returns QTest::qExec's result, nonzero when a
// case fails.
int runPlanEditTests(int argc, char **argv)
{
    TestPlanEdit t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_planedit.moc"
