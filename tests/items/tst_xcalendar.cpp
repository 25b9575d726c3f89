/*
 * Drives an XCalendar item inside a shown window through its grid builder, its public setters and
 * real mouse clicks, then checks the resulting cells, signals and painted pixels. Before each
 * test, init builds a fresh window and calendar and logs every monthChanged and dayChanged
 * emission as one text line in m_events, so tests can compare the exact order of signals. cleanup
 * deletes the window. indexOf turns dates into grid indexes and clickAt turns item coordinates
 * into window clicks. The grid tests call buildCalendarGrid directly, without the item.
 */
#include "itemtests.h"
#include "xcalendar.h"

#include <QPainter>
#include <QQuickWindow>
#include <QtTest>

// The calendar in an offscreen window, clicked with real mouse events.
class TestXCalendar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void gridShape_data();
    void gridShape();
    void gridFlags();
    void arrowsAcrossYearEnd();
    void clickGreyDayOfNextMonth();
    void clickDaysOfMarkedMonth();
    void marksOnlyForTheShownMonth();
    void paintsWithoutTrouble();

private:
    int indexOf(const QDate &d) const;
    void clickAt(const QPointF &p);

    QQuickWindow *m_window = nullptr;
    XCalendar *m_cal = nullptr;
    // Signals in emission order, such as "month 2027-1" or "day 2026-4-1 none"; cleared in init
    // and by tests before each new phase.
    QStringList m_events;
};

void TestXCalendar::init()
{
    m_window = new QQuickWindow;
    m_window->resize(300, 300);
    m_cal = new XCalendar(m_window->contentItem());
    // The item is smaller than the window, so points near its edges still map inside the window.
    m_cal->setSize(QSizeF(280, 290));
    m_events.clear();
    connect(m_cal, &XCalendar::monthChanged, this, [this](int y, int m) {
        m_events << QString("month %1-%2").arg(y).arg(m);
    });
    connect(m_cal, &XCalendar::dayChanged, this, [this](int y, int m, int d, bool video) {
        m_events << QString("day %1-%2-%3 %4").arg(y).arg(m).arg(d).arg(video ? "video" : "none");
    });
    m_window->show();
    // Mouse clicks are only delivered once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestXCalendar::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

// Searches the current grid linearly and returns -1 when the date lies outside the shown weeks, so
// callers check the result before indexing with it.
int TestXCalendar::indexOf(const QDate &d) const
{
    const auto &cells = m_cal->cells();
    for (int i = 0; i < cells.size(); ++i)
        if (cells.at(i).date == d)
            return i;
    return -1;
}

void TestXCalendar::clickAt(const QPointF &p)
{
    // Converts item-local coordinates to scene coordinates and rounds them to whole pixels,
    // because QTest mouse events take integer points.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, m_cal->mapToScene(p).toPoint());
}

// Each row gives the first and last cell dates. August 2026 begins on a Saturday, so its grid
// starts on Sunday 26 July, puts 1 August at index 6 and runs 42 days to 5 September. February
// 2026 starts on a Sunday and fills exactly 28 cells, so the grid only spans the weeks the month
// touches.
void TestXCalendar::gridShape_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("firstOfMonthIndex");

    QTest::newRow("starts on a Sunday, four weeks")
        << 2026 << 2 << QDate(2026, 2, 1) << QDate(2026, 2, 28) << 0;
    QTest::newRow("starts on a Saturday, six weeks")
        << 2026 << 8 << QDate(2026, 7, 26) << QDate(2026, 9, 5) << 6;
    QTest::newRow("starts on a Sunday, ends mid-week")
        << 2026 << 11 << QDate(2026, 11, 1) << QDate(2026, 12, 5) << 0;
    QTest::newRow("runs into the next year")
        << 2026 << 12 << QDate(2026, 11, 29) << QDate(2027, 1, 2) << 2;
    QTest::newRow("leap February") << 2028 << 2 << QDate(2028, 1, 30) << QDate(2028, 3, 4) << 2;
}

void TestXCalendar::gridShape()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, firstOfMonthIndex);

    // Passing day 0 and a null today leaves only the in-month flag to check.
    const QVector<CalendarCell> cells = buildCalendarGrid(year, month, 0, QDate());
    QCOMPARE(cells.size() % 7, 0);
    QCOMPARE(cells.first().date, first);
    // Qt numbers Sunday as 7, so every grid starts on a Sunday.
    QCOMPARE(cells.first().date.dayOfWeek(), 7);
    QCOMPARE(cells.last().date, last);
    // The grid has no gaps or repeats between its first and last date.
    QCOMPARE(cells.size(), int(first.daysTo(last)) + 1);
    QCOMPARE(cells.at(firstOfMonthIndex).date, QDate(year, month, 1));
    for (const CalendarCell &c : cells) {
        const bool inMonth = c.date.month() == month;
        QCOMPARE(bool(c.flags & CalendarCell::InMonth), inMonth);
        QCOMPARE(c.text, QString::number(c.date.day()));
    }
}

void TestXCalendar::gridFlags()
{
    // Today in the shown month, the selected day and marked days.
    QVector<CalendarCell> cells =
        buildCalendarGrid(2026, 8, 15, QDate(2026, 8, 3), QSet<int>{3, 15, 31});
    // Returns -1 for a date missing from the grid, which matches no expected value.
    auto flagsOf = [&](const QDate &d) {
        for (const CalendarCell &c : cells)
            if (c.date == d)
                return c.flags;
        return -1;
    };
    // With selected day 15 and today 3 August, the expected values show 1 for in-month, 2 for
    // today, 4 for the selected day and 8 for a marked day, so 3 August gives 1|2|8 = 11.
    QCOMPARE(flagsOf(QDate(2026, 8, 3)), 1 | 2 | 8);
    QCOMPARE(flagsOf(QDate(2026, 8, 15)), 1 | 4 | 8);
    QCOMPARE(flagsOf(QDate(2026, 8, 31)), 1 | 8);
    QCOMPARE(flagsOf(QDate(2026, 8, 4)), 1);
    // Days of other months carry no selection or marks, but today still shows.
    QCOMPARE(flagsOf(QDate(2026, 7, 31)), 0);
    QCOMPARE(flagsOf(QDate(2026, 9, 3)), 0);
    // Today moves into September's greyed days, where only the today bit (2) survives; the mark
    // for day 3 applies to 3 August only.
    cells = buildCalendarGrid(2026, 8, 15, QDate(2026, 9, 3), QSet<int>{3});
    QCOMPARE(flagsOf(QDate(2026, 9, 3)), 2);
}

void TestXCalendar::arrowsAcrossYearEnd()
{
    // The arguments are year, month and selected day.
    m_cal->showMonth(2026, 12, 20);
    QCOMPARE(m_cal->getDay(), 20);

    // The right arrow: the last 34 pixels of the header.
    clickAt(QPointF(m_cal->width() - 10, 16));
    // An arrow emits only monthChanged, never dayChanged, and resets the selected day to 1.
    QCOMPARE(m_events, QStringList({"month 2027-1"}));
    QCOMPARE(m_cal->getYear(), 2027);
    QCOMPARE(m_cal->getMonth(), 1);
    QCOMPARE(m_cal->getDay(), 1);
    // 1 January 2027 is a Friday, so the grid opens on Sunday 27 December.
    QCOMPARE(m_cal->cells().first().date, QDate(2026, 12, 27));
    QVERIFY(m_cal->cells().at(indexOf(QDate(2027, 1, 1))).flags & CalendarCell::Selected);

    clickAt(QPointF(10, 16));
    clickAt(QPointF(33, 2));
    // The points (10,16) and (33,2) both fall on the left arrow, which steps back twice.
    QCOMPARE(m_events, QStringList({"month 2027-1", "month 2026-12", "month 2026-11"}));
    QCOMPARE(m_cal->getYear(), 2026);
    QCOMPARE(m_cal->getMonth(), 11);

    m_cal->showMonth(2026, 1, 9);
    // The point (5,30) also hits the left arrow, crossing back from January 2026 to December 2025.
    clickAt(QPointF(5, 30));
    QCOMPARE(m_cal->getYear(), 2025);
    QCOMPARE(m_cal->getMonth(), 12);
    QCOMPARE(m_events.last(), QString("month 2025-12"));

    // The middle of the header and the weekday row do nothing.
    m_events.clear();
    clickAt(QPointF(m_cal->width() / 2, 16));
    // This point lies just below the header, in the weekday row.
    clickAt(QPointF(m_cal->width() / 2, XCalendar::kHeaderHeight + 5));
    QVERIFY(m_events.isEmpty());
    QCOMPARE(m_cal->getMonth(), 12);
}

void TestXCalendar::clickGreyDayOfNextMonth()
{
    // March 2026 ends on a Tuesday, so April's first days close the grid.
    m_cal->showMonth(2026, 3, 10);
    // Marks for March: days 1, 5 and 20.
    m_cal->setIndexFlag(3, QJsonArray{1, 5, 20});
    const int index = indexOf(QDate(2026, 4, 1));
    // A result above -1 confirms that 1 April appears in March's grid.
    QVERIFY(index > 0);
    QCOMPARE(m_cal->cells().at(index).flags & CalendarCell::InMonth, 0);

    clickAt(m_cal->cellRect(index).center());
    // The month switches first and the day is reported second; it is "none" because April carries
    // no marks.
    QCOMPARE(m_events, QStringList({"month 2026-4", "day 2026-4-1 none"}));
    QCOMPARE(m_cal->getYear(), 2026);
    QCOMPARE(m_cal->getMonth(), 4);
    QCOMPARE(m_cal->getDay(), 1);
    // April's grid, with March's marks left out.
    QCOMPARE(m_cal->cells().first().date, QDate(2026, 3, 29));
    for (const CalendarCell &c : m_cal->cells())
        QCOMPARE(c.flags & CalendarCell::Recorded, 0);
    QVERIFY(m_cal->cells().at(indexOf(QDate(2026, 4, 1))).flags & CalendarCell::Selected);

    // A grey day of the previous month, the other way.
    m_events.clear();
    m_cal->showMonth(2026, 8, 10);
    // Cell 0 of August 2026 is 26 July, so the click goes back a month.
    clickAt(m_cal->cellRect(0).center());
    QCOMPARE(m_events, QStringList({"month 2026-7", "day 2026-7-26 none"}));
}

void TestXCalendar::clickDaysOfMarkedMonth()
{
    m_cal->showMonth(2026, 1, 10);
    // Day marks may be numbers or numeric strings; both 5 and "20" end up marked.
    m_cal->setIndexFlag(1, QJsonArray{5, QStringLiteral("20")});
    clickAt(m_cal->cellRect(indexOf(QDate(2026, 1, 5))).center());
    clickAt(m_cal->cellRect(indexOf(QDate(2026, 1, 20))).center());
    clickAt(m_cal->cellRect(indexOf(QDate(2026, 1, 6))).center());
    // Marked days report "video" and unmarked ones "none".
    QCOMPARE(m_events, QStringList({"day 2026-1-5 video", "day 2026-1-20 video", "day 2026-1-6 none"}));
    QCOMPARE(m_cal->getDay(), 6);
    // The marks survive the rebuild a click makes.
    QVERIFY(m_cal->cells().at(indexOf(QDate(2026, 1, 5))).flags & CalendarCell::Recorded);

    // Below the last week row nothing is hit.
    m_events.clear();
    // The taller item leaves space below the last week row, and the window grows so that y 399
    // still maps inside it.
    m_window->resize(300, 420);
    m_cal->setSize(QSizeF(280, 400));
    const QRectF lastCell = m_cal->cellRect(m_cal->cells().size() - 1);
    QVERIFY(lastCell.bottom() < 399);
    clickAt(QPointF(lastCell.center().x(), 399));
    QVERIFY(m_events.isEmpty());
}

void TestXCalendar::marksOnlyForTheShownMonth()
{
    // Collects the day numbers of cells flagged Recorded in the current grid.
    auto marked = [this] {
        QList<int> days;
        for (const CalendarCell &c : m_cal->cells())
            if (c.flags & CalendarCell::Recorded)
                days << c.date.day();
        return days;
    };
    m_cal->showMonth(2026, 3, 1);
    // Marks for April do not show while March is on screen.
    m_cal->setIndexFlag(4, QJsonArray{1, 2});
    QVERIFY(marked().isEmpty());

    m_cal->setIndexFlag(3, QJsonArray{2, 9});
    QCOMPARE(marked(), QList<int>({2, 9}));
    // A later list replaces the earlier one.
    m_cal->setIndexFlag(3, QJsonArray{4});
    QCOMPARE(marked(), QList<int>({4}));

    // Shown again after a visit elsewhere: the marks come back, but not in
    // the same month of another year.
    clickAt(QPointF(m_cal->width() - 5, 10));
    QVERIFY(marked().isEmpty());
    // The earlier right-arrow click moved to April, which shows no March marks; this left-arrow
    // click returns to March.
    clickAt(QPointF(5, 10));
    QCOMPARE(marked(), QList<int>({4}));
    // Marks stay tied to the year shown when they were set, 2026 here.
    m_cal->showMonth(2027, 3, 1);
    QVERIFY(marked().isEmpty());
    m_cal->showMonth(2026, 3, 1);
    QCOMPARE(marked(), QList<int>({4}));

    // clearIndexFlag also drops the stored marks, so returning to March afterwards shows none.
    m_cal->clearIndexFlag();
    QVERIFY(marked().isEmpty());
    clickAt(QPointF(m_cal->width() - 5, 10));
    clickAt(QPointF(5, 10));
    QVERIFY(marked().isEmpty());
}

void TestXCalendar::paintsWithoutTrouble()
{
    m_cal->showMonth(2026, 8, 15);
    m_cal->setIndexFlag(8, QJsonArray{3, 15});
    QImage image(m_cal->size().toSize(), QImage::Format_ARGB32);
    // The black fill means any expected colour found below was drawn by paint.
    image.fill(Qt::black);
    QPainter painter(&image);
    m_cal->paint(&painter);
    painter.end();
    // The header band, the weekday band and the whole item's colour.
    QCOMPARE(image.pixelColor(m_cal->width() / 2 - 60, 3), QColor(110, 110, 110));
    QCOMPARE(image.pixelColor(2, XCalendar::kHeaderHeight + 2), QColor(64, 64, 64));
    QCOMPARE(image.pixelColor(2, m_cal->height() - 2), QColor(51, 51, 51));
    // A recording mark under the 3rd: blue pixels in the lower part of its cell.
    const QRect cell = m_cal->cellRect(indexOf(QDate(2026, 8, 3))).toRect();
    bool blue = false;
    // Walks down the cell's vertical centre line, from mid-height to the bottom edge, looking for
    // the mark colour.
    for (int y = cell.center().y(); y < cell.bottom(); ++y)
        blue = blue || image.pixelColor(cell.center().x(), y) == QColor("#00a2ff");
    QVERIFY(blue);
}

// Returns QTest's result, which is non-zero when any test fails.
int runXCalendarTests(int argc, char **argv)
{
    TestXCalendar t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_xcalendar.moc"
