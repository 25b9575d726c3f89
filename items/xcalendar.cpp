/*
 * Paints a month calendar: a header with previous and next arrows around the month title, a
 * Sunday-first weekday row, and a grid of whole weeks. The shown year, month and selected day are
 * the state, and rebuild regenerates the cells from them whenever any changes, passing the
 * recording marks only while the shown month is the one they were given for. Header clicks step
 * months, and grid clicks select a day, possibly of a neighbouring month, and report it through
 * monthChanged and dayChanged.
 */
#include "xcalendar.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kMaxGridDays = 50;

const QColor kBackground(51, 51, 51);
const QColor kHeaderBand(110, 110, 110);
const QColor kWeekdayBand(64, 64, 64);
const QColor kText(255, 255, 255);
const QColor kOtherMonth(153, 153, 153);
const QColor kTodayMark(255, 0, 0);
const QColor kSelectedMark(96, 96, 96);
const QColor kRecordMark(QStringLiteral("#00a2ff"));
} // namespace

QVector<CalendarCell> buildCalendarGrid(int year, int month, int selectedDay, const QDate &today,
                                        const QSet<int> &marks)
{
    QVector<CalendarCell> cells;
    const QDate first(year, month, 1);
    // An impossible year or month yields an empty grid, which rowHeight and mousePressEvent treat
    // as zero rows.
    if (!first.isValid())
        return cells;
    const QDate last = first.addDays(first.daysInMonth() - 1);
    // Qt numbers Monday 1 .. Sunday 7; the grid's weeks start on Sunday.
    const QDate start = first.addDays(-(first.dayOfWeek() % 7));
    // The same mapping pads to the following Saturday: a Wednesday adds three days, a Sunday six.
    // Grids thus hold 28 to 42 days, below the kMaxGridDays cap.
    const QDate end = last.addDays(6 - last.dayOfWeek() % 7);
    for (QDate d = start; d <= end && cells.size() < kMaxGridDays; d = d.addDays(1)) {
        CalendarCell cell;
        cell.date = d;
        cell.text = QString::number(d.day());
        if (d.month() == month && d.year() == year) {
            cell.flags |= CalendarCell::InMonth;
            // Selection and marks apply only to days of the shown month, while Today below can
            // also mark a day of a neighbouring month.
            if (d.day() == selectedDay)
                cell.flags |= CalendarCell::Selected;
            if (marks.contains(d.day()))
                cell.flags |= CalendarCell::Recorded;
        }
        if (d == today)
            cell.flags |= CalendarCell::Today;
        cells.append(cell);
    }
    return cells;
}

XCalendar::XCalendar(QQuickItem *parent)
    : QQuickPaintedItem(parent), m_today(QDate::currentDate())
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    m_year = m_today.year();
    m_month = m_today.month();
    m_day = m_today.day();
    rebuild();
}

void XCalendar::rebuild()
{
    // Marks kept for another month are left out rather than cleared, so they show again when that
    // month returns.
    const bool marksApply = m_markYear == m_year && m_markMonth == m_month;
    m_cells = buildCalendarGrid(m_year, m_month, m_day, m_today, marksApply ? m_marks : QSet<int>());
}

void XCalendar::showMonth(int year, int month, int day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return;
    m_year = year;
    m_month = month;
    // A day beyond the month is pulled back to its last day, e.g. 31 in April becomes 30; 0 or
    // less becomes 1.
    m_day = qBound(1, day, first.daysInMonth());
    rebuild();
    update();
}

void XCalendar::setIndexFlag(int iMon, const QJsonArray &jArr)
{
    // Marks for a month other than the shown one are dropped; only the month number is compared,
    // and the shown year is stored with them.
    if (iMon != m_month)
        return;
    m_markYear = m_year;
    m_markMonth = iMon;
    m_marks.clear();
    for (const QJsonValue &v : jArr) {
        // Day numbers may come as strings or numbers; anything that reads as 0 or below is
        // skipped.
        const int day = v.isString() ? v.toString().toInt() : v.toInt();
        if (day > 0)
            m_marks.insert(day);
    }
    // The cells are updated in place rather than rebuilt, and only days of the shown month get the
    // mark.
    for (CalendarCell &cell : m_cells) {
        cell.flags &= ~CalendarCell::Recorded;
        if ((cell.flags & CalendarCell::InMonth) && m_marks.contains(cell.date.day()))
            cell.flags |= CalendarCell::Recorded;
    }
    update();
}

void XCalendar::clearIndexFlag()
{
    // The mark month is left as it was, so later rebuilds for it pass an empty set.
    m_marks.clear();
    for (CalendarCell &cell : m_cells)
        cell.flags &= ~CalendarCell::Recorded;
    update();
}

int XCalendar::rowHeight() const
{
    const int rows = weekRows();
    if (rows == 0)
        return kMinRowHeight;
    // The height left after the header and weekday bands is shared by the week rows: 300 pixels
    // over five weeks gives 48.
    const int h = (int(height()) - kHeaderHeight - kWeekdayHeight) / rows;
    return std::max(h, kMinRowHeight);
}

int XCalendar::columnWidth() const
{
    return int(width()) / 7;
}

int XCalendar::leftMargin() const
{
    // Centres the seven columns in the leftover width: at 300 pixels the columns are 42 wide and
    // the margin is 3.
    return (int(width()) - 7 * columnWidth()) / 2;
}

QRectF XCalendar::cellRect(int index) const
{
    const int col = index % 7;
    const int row = index / 7;
    const int rh = rowHeight();
    return QRectF(leftMargin() + col * columnWidth(), kHeaderHeight + kWeekdayHeight + row * rh,
                  columnWidth(), rh);
}

void XCalendar::stepMonth(int delta)
{
    // addMonths carries the year over, so stepping back from January gives December of the year
    // before.
    const QDate d = QDate(m_year, m_month, 1).addMonths(delta);
    m_year = d.year();
    m_month = d.month();
    // The selection resets to the 1st, and monthChanged is emitted on every step.
    m_day = 1;
    rebuild();
    update();
    emit monthChanged(m_year, m_month);
}

void XCalendar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    const int x = qRound(event->localPos().x());
    const int y = qRound(event->localPos().y());
    const int w = int(width());

    // Only the arrow areas react in the header; the title between them ignores clicks.
    if (y < kHeaderHeight) {
        if (x < kArrowWidth)
            stepMonth(-1);
        else if (x >= w - kArrowWidth)
            stepMonth(1);
        return;
    }
    const int gridTop = kHeaderHeight + kWeekdayHeight;
    if (y < gridTop || columnWidth() <= 0)
        return;
    const int col = (x - leftMargin()) / columnWidth();
    const int row = (y - gridTop) / rowHeight();
    // Integer division truncates toward zero, so a point a few pixels left of the margin still
    // gives column 0; the explicit x check rejects it.
    if (x < leftMargin() || col > 6 || row >= weekRows())
        return;
    const int index = row * 7 + col;
    if (index >= m_cells.size())
        return;

    // A copy, because rebuild replaces m_cells before the flags are read for dayChanged.
    const CalendarCell picked = m_cells.at(index);
    m_year = picked.date.year();
    m_month = picked.date.month();
    m_day = picked.date.day();
    rebuild();
    update();
    // Picking a day outside the month the marks belong to announces the new month, so marks can be
    // fetched for it; while no marks have been given, this fires on every pick.
    if (m_year != m_markYear || m_month != m_markMonth)
        emit monthChanged(m_year, m_month);
    emit dayChanged(m_year, m_month, m_day, (picked.flags & CalendarCell::Recorded) != 0);
}

void XCalendar::paint(QPainter *painter)
{
    const int w = int(width());
    const int h = int(height());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillRect(QRect(0, 0, w, h), kBackground);

    // Header: arrows at both ends, set apart by two lines, the month in between.
    painter->fillRect(QRect(0, 0, w, kHeaderHeight), kHeaderBand);
    painter->setPen(QPen(kWeekdayBand, 1));
    // The half-pixel offsets put the one-pixel separators on whole pixels.
    painter->drawLine(QPointF(kArrowWidth + 0.5, 0), QPointF(kArrowWidth + 0.5, kHeaderHeight));
    painter->drawLine(QPointF(w - kArrowWidth - 0.5, 0),
                      QPointF(w - kArrowWidth - 0.5, kHeaderHeight));
    const qreal mid = kHeaderHeight / 2.0;
    painter->setPen(Qt::NoPen);
    painter->setBrush(kText);
    const qreal ax = kArrowWidth / 2.0;
    const QPointF left[3] = {QPointF(ax - 4, mid), QPointF(ax + 3, mid - 6), QPointF(ax + 3, mid + 6)};
    painter->drawPolygon(left, 3);
    const qreal bx = w - kArrowWidth / 2.0;
    const QPointF right[3] = {QPointF(bx + 4, mid), QPointF(bx - 3, mid - 6), QPointF(bx - 3, mid + 6)};
    painter->drawPolygon(right, 3);

    QFont font = painter->font();
    font.setPixelSize(14);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(kText);
    painter->drawText(QRect(kArrowWidth, 0, w - 2 * kArrowWidth, kHeaderHeight), Qt::AlignCenter,
                      tr("%1年%2月").arg(m_year).arg(m_month));

    // Weekday names, Sunday first.
    painter->fillRect(QRect(0, kHeaderHeight, w, kWeekdayHeight), kWeekdayBand);
    font.setBold(false);
    font.setPixelSize(12);
    painter->setFont(font);
    const QString names[7] = {tr("日"), tr("一"), tr("二"), tr("三"), tr("四"), tr("五"), tr("六")};
    const int cw = columnWidth();
    for (int i = 0; i < 7; ++i)
        painter->drawText(QRect(leftMargin() + i * cw, kHeaderHeight, cw, kWeekdayHeight),
                          Qt::AlignCenter, names[i]);

    // Days.
    font.setPixelSize(13);
    painter->setFont(font);
    const int rh = rowHeight();
    // The circle fits the smaller of cell width and height with three pixels to spare, but its
    // radius never drops under 4.
    const qreal radius = std::max(4.0, std::min(cw, rh) / 2.0 - 3);
    for (int i = 0; i < m_cells.size(); ++i) {
        const CalendarCell &cell = m_cells.at(i);
        const QRectF r = cellRect(i);
        const QPointF c = r.center();
        if (cell.flags & CalendarCell::Selected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(kSelectedMark);
            painter->drawEllipse(c, radius, radius);
        }
        // The today ring is drawn after the selected disc, so it stays visible when today is
        // selected.
        if (cell.flags & CalendarCell::Today) {
            painter->setPen(QPen(kTodayMark, 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(c, radius, radius);
        }
        painter->setPen((cell.flags & CalendarCell::InMonth) ? kText : kOtherMonth);
        painter->drawText(r, Qt::AlignCenter, cell.text);
        if (cell.flags & CalendarCell::Recorded) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(kRecordMark);
            // The dot sits near the bottom of the circle but never lower than three pixels above
            // the cell's bottom.
            const qreal dotY = std::min(r.bottom() - 3, c.y() + radius - 3);
            painter->drawEllipse(QPointF(c.x(), dotY), 2.5, 2.5);
        }
    }
}
