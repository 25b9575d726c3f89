#pragma once

#include <QDate>
#include <QJsonArray>
#include <QQuickPaintedItem>
#include <QSet>
#include <QString>
#include <QVector>

// One cell of the month grid.
struct CalendarCell {
    enum Flag { InMonth = 1, Today = 2, Selected = 4, Recorded = 8 };
    int flags = 0;
    QDate date;
    QString text;
};

// The grid of a month: whole weeks from the Sunday on or before the 1st to
// the week holding the last day. `marks` are day numbers of the month that
// have recordings.
QVector<CalendarCell> buildCalendarGrid(int year, int month, int selectedDay, const QDate &today,
                                        const QSet<int> &marks = {});

// A painted month calendar with recording marks on days.
class XCalendar : public QQuickPaintedItem
{
    Q_OBJECT

public:
    // Pixel layout.
    static constexpr int kHeaderHeight = 33;
    static constexpr int kWeekdayHeight = 24;
    static constexpr int kArrowWidth = 34;
    static constexpr int kMinRowHeight = 12;

    explicit XCalendar(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    Q_INVOKABLE int getYear() const { return m_year; }
    Q_INVOKABLE int getMonth() const { return m_month; }
    Q_INVOKABLE int getDay() const { return m_day; }
    Q_INVOKABLE void setIndexFlag(int iMon, const QJsonArray &jArr);
    Q_INVOKABLE void clearIndexFlag();

    // Shows a month with a selected day, as a pick on the grid would, but
    // without signals (for the program's own use and tests).
    void showMonth(int year, int month, int day);
    const QVector<CalendarCell> &cells() const { return m_cells; }
    QDate today() const { return m_today; }
    // Height of one week row for the current size.
    int rowHeight() const;
    // The cell rectangle of grid position `index`, in item coordinates.
    QRectF cellRect(int index) const;

signals:
    void monthChanged(int year, int month);
    void dayChanged(int year, int month, int day, bool bIsVideo);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void rebuild();
    void stepMonth(int delta);
    int weekRows() const { return (m_cells.size() + 6) / 7; }
    int columnWidth() const;
    int leftMargin() const;

    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    QDate m_today;
    // Month the recording marks were given for (0 when none yet).
    int m_markYear = 0;
    int m_markMonth = 0;
    QSet<int> m_marks;
    QVector<CalendarCell> m_cells;
};
