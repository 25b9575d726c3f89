/*
 * Draws one day as a 24-hour scale and lets the operator create, resize, move and delete up to
 * five periods, each held as pixel positions on the item. relayout derives the pixels per hour
 * from the width, and planTimeText and planTimePixels convert between those pixels and "hh:mm"
 * texts for labels, showData and saveData. A press picks a period with hitTest, computeLimits
 * fixes how far it may go without coming within kGap of another, moves change the grabbed edge or
 * the whole-period offset, and clearGrabs folds the offset back in on release or at the next
 * press. Kept texts stand in for a period's times until it moves.
 */
#include "planedit.h"

#include <QCursor>
#include <QDebug>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

namespace {
constexpr int kLongTick = 10;
constexpr int kShortTick = 7;
constexpr int kLabelHeight = 14;

const QColor kTrack(QStringLiteral("#e4e4e4"));
const QColor kTrackBorder(QStringLiteral("#c8c8c8"));
const QColor kPeriod(QStringLiteral("#3cb371"));
const QColor kPeriodSelected(QStringLiteral("#2e8b57"));
const QColor kScale(QStringLiteral("#888888"));
const QColor kLabel(QStringLiteral("#666666"));

QString twoDigits(int v)
{
    // Pads single digits, so 7 gives "07"; larger values pass through unchanged.
    return v < 10 ? QLatin1Char('0') + QString::number(v) : QString::number(v);
}

QString minutesText(int total)
{
    // Rewrites a minute count in two-digit form, e.g. 65 gives "01:05", which also normalises
    // loose texts such as "1:5".
    return twoDigits(total / 60) + QLatin1Char(':') + twoDigits(total % 60);
}

// Minutes since midnight of an "hh:mm" text up to 24:00, or -1.
int planMinutes(const QString &text)
{
    // One or two digits on each side, so "7:5" matches; the hour is bounded only through the total
    // below, which lets 24:00 (1440) through and rejects 24:01 or 25:00.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    const int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    if (minute > 59 || hour * 60 + minute > 24 * 60)
        return -1;
    return hour * 60 + minute;
}
} // namespace

QString planTimeText(int p, int hourWidth)
{
    // With no scale yet every position reads as midnight, which also keeps the divisions below
    // from dividing by zero.
    if (hourWidth <= 0)
        return QStringLiteral("00:00");
    p = std::max(p, 0);
    const int hour = p / hourWidth;
    // Whole-number division on both parts: with 30 pixels an hour, position 46 gives hour 1 and
    // minute 16*60/30 = 32, so "01:32".
    const int minute = (p % hourWidth) * 60 / hourWidth;
    return twoDigits(hour) + QLatin1Char(':') + twoDigits(minute);
}

int planTimePixels(const QString &text, int hourWidth)
{
    const int total = planMinutes(text);
    if (total < 0)
        return -1;
    // Rounded up: the first pixel whose minute (rounded down) is not earlier.
    return (total * hourWidth + 59) / 60;
}

PlanEdit::PlanEdit(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setAntialiasing(true);
}

int PlanEdit::scaleEnd() const
{
    // Usually kScaleStart plus 24 hours of pixels; the second term only matters when the item is
    // narrower than the scale plus both margins. A width of 500 gives 20 pixels an hour and an end
    // of 490 either way.
    return std::min(kScaleStart + 24 * m_hourWidth, int(width()) - kScaleStart);
}

void PlanEdit::relayout()
{
    // The width minus a kScaleStart margin on each side, split into 24 whole-pixel hours; widths
    // under 44 give 0, and leftover pixels go unused.
    const int hour = std::max(0, (int(width()) - 2 * kScaleStart) / 24);
    if (hour == m_hourWidth)
        return;
    // Periods are kept in pixels; carry their times over to the new scale.
    if (hour > 0) {
        for (Period &p : m_periods) {
            // The texts are read while m_hourWidth still holds the old scale, so this must run
            // before the assignment at the end. Periods loaded by showData while the width was
            // still zero hold their times as kept texts, and that is what places them once a width
            // arrives.
            const QString startText = startTextOf(p);
            const QString endText = endTextOf(p);
            const bool exactStart = !p.startText.isEmpty() && p.offset == 0;
            const bool exactEnd = !p.endText.isEmpty() && p.offset == 0;
            // Resetting the period drops any offset, grabs and limits; kept texts come back only
            // where they were in use, and a text that fails to parse lands at the scale start.
            p = Period();
            p.start = kScaleStart + std::max(planTimePixels(startText, hour), 0);
            p.end = kScaleStart + std::max(planTimePixels(endText, hour), 0);
            if (exactStart)
                p.startText = startText;
            if (exactEnd)
                p.endText = endText;
        }
    }
    m_hourWidth = hour;
}

void PlanEdit::setItemHeight()
{
    relayout();
    update();
}

void PlanEdit::geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChanged(newGeometry, oldGeometry);
    // Only the width sets the scale, so height changes skip the relayout.
    if (newGeometry.width() != oldGeometry.width())
        setItemHeight();
}

void PlanEdit::setFlagCreate(bool bFlag)
{
    m_create = bFlag;
}

void PlanEdit::setFlagEdit(bool bFlag)
{
    m_edit = bFlag;
}

void PlanEdit::setFlagDel(bool bFlag)
{
    m_delete = bFlag;
}

void PlanEdit::setFlag(bool bEdit, bool bCreat, bool bDel)
{
    m_edit = bEdit;
    m_create = bCreat;
    m_delete = bDel;
}

void PlanEdit::delAllPlan()
{
    // Clears the selection as well, so the arrow keys have nothing left to move.
    m_periods.clear();
    m_selected = -1;
    update();
}

QString PlanEdit::startTextOf(const Period &p) const
{
    // A kept text is used only while the period is not being dragged whole, since an offset shifts
    // its times away from the text.
    if (!p.startText.isEmpty() && p.offset == 0)
        return p.startText;
    return planTimeText(p.start + p.offset - kScaleStart, m_hourWidth);
}

QString PlanEdit::endTextOf(const Period &p) const
{
    if (!p.endText.isEmpty() && p.offset == 0)
        return p.endText;
    return planTimeText(p.end + p.offset - kScaleStart, m_hourWidth);
}

QJsonArray PlanEdit::saveData() const
{
    QJsonArray out;
    for (const Period &p : m_periods) {
        const QString start = startTextOf(p);
        const QString end = endTextOf(p);
        // Skips periods with no length, such as one made by a press without a drag, and any whose
        // ends fall in the same minute.
        if (start == end)
            continue;
        out.append(QJsonObject{
            {QStringLiteral("startTime"), start},
            {QStringLiteral("endTime"), end},
        });
    }
    return out;
}

void PlanEdit::showData(const QJsonArray &arr)
{
    // Loading leaves the item read-only until the flags are set again.
    setFlag(false, false, false);
    m_periods.clear();
    m_selected = -1;
    for (const QJsonValue &v : arr) {
        if (m_periods.size() >= kMaxPeriods)
            break;
        const QJsonObject o = v.toObject();
        const QJsonValue start = o.value(QStringLiteral("startTime"));
        const QJsonValue end = o.value(QStringLiteral("endTime"));
        if (!start.isString() || !end.isString())
            continue;
        const int startMinutes = planMinutes(start.toString());
        const int endMinutes = planMinutes(end.toString());
        // Zero-length pairs are allowed, while reversed or malformed ones are skipped silently;
        // overlap with earlier periods is not checked.
        if (startMinutes < 0 || endMinutes < 0 || startMinutes > endMinutes)
            continue;
        const int s = planTimePixels(start.toString(), m_hourWidth);
        const int e = planTimePixels(end.toString(), m_hourWidth);
        Period p;
        p.start = kScaleStart + s;
        p.end = kScaleStart + e;
        // Keep the given minutes where no pixel stands for them exactly.
        const QString startText = minutesText(startMinutes);
        const QString endText = minutesText(endMinutes);
        // With 30 pixels an hour, "01:31" maps to pixel 46, which reads back as "01:32", so
        // "01:31" is kept; "01:30" maps to 45 and reads back exactly, so no text is kept.
        if (planTimeText(s, m_hourWidth) != startText)
            p.startText = startText;
        if (planTimeText(e, m_hourWidth) != endText)
            p.endText = endText;
        m_periods.append(p);
    }
    update();
}

PlanEdit::Hit PlanEdit::hitTest(int x) const
{
    for (int i = 0; i < m_periods.size(); ++i) {
        const Period &p = m_periods.at(i);
        const int s = p.start + p.offset;
        const int e = p.end + p.offset;
        const bool left = x >= s - kEdgeZone && x <= s + kEdgeZone;
        const bool right = x >= e - kEdgeZone && x <= e + kEdgeZone;
        // A period narrow enough for both zones to cover x resolves to the nearer edge, ties going
        // right: with start 100, end 103 and x 102 it is the right edge. Periods are tried in list
        // order, so the first match wins.
        if (left && right)
            return {i, std::abs(x - e) <= std::abs(x - s) ? Zone::RightEdge : Zone::LeftEdge};
        if (left)
            return {i, Zone::LeftEdge};
        if (right)
            return {i, Zone::RightEdge};
        // The inside needs at least five pixels and excludes both edge zones; for a period from
        // 100 to 110 it is x 103 to 107.
        if (e - s >= 5 && x > s + kEdgeZone && x < e - kEdgeZone)
            return {i, Zone::Inside};
    }
    return {};
}

void PlanEdit::computeLimits(int index, int pressX)
{
    Period &p = m_periods[index];
    int lo = kScaleStart;
    int hi = scaleEnd();
    for (int i = 0; i < m_periods.size(); ++i) {
        if (i == index)
            continue;
        // Every edge of another period at or left of this start raises the lower limit to kGap
        // past it, and every edge at or right of this end lowers the upper limit to kGap before
        // it. A neighbour ending at 80 beside a start of 100 gives a minimum of 84.
        for (int v : {m_periods.at(i).start, m_periods.at(i).end}) {
            if (v <= p.start)
                lo = std::max(lo, v + kGap);
            if (v >= p.end)
                hi = std::min(hi, v - kGap);
        }
    }
    // Never hold a period outside its own current place.
    p.minX = std::min(lo, p.start);
    p.maxX = std::max(hi, p.end);
    // pressX is only logged.
    qDebug().nospace() << "mousePressEvent:iPosX:" << pressX << " iMin:" << p.minX
                       << " iMax:" << p.maxX;
}

void PlanEdit::clearGrabs()
{
    for (Period &p : m_periods) {
        // A whole-period drag has moved the times away from any kept text, so it is dropped before
        // the offset is folded in.
        if (p.offset != 0) {
            p.startText.clear();
            p.endText.clear();
        }
        p.start += p.offset;
        p.end += p.offset;
        p.offset = 0;
        p.grabLeft = p.grabRight = p.grabWhole = false;
    }
}

void PlanEdit::updateCursor(int x)
{
    const Hit hit = hitTest(x);
    const bool edge = hit.zone == Zone::LeftEdge || hit.zone == Zone::RightEdge;
    // Delete mode takes precedence over edit, in the same order as mousePressEvent.
    if (m_delete && hit.index >= 0)
        setCursor(Qt::PointingHandCursor);
    else if (m_edit && edge)
        setCursor(Qt::SizeHorCursor);
    else if (m_edit && hit.zone == Zone::Inside)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

void PlanEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !(m_create || m_edit || m_delete)) {
        event->ignore();
        return;
    }
    event->accept();
    // Focus lets the arrow keys reach keyPressEvent for the period selected below.
    forceActiveFocus(Qt::MouseFocusReason);
    // Drops any drag left without a release before a new one starts.
    clearGrabs();
    const int x = qRound(event->localPos().x());
    const Hit hit = hitTest(x);

    if (hit.index >= 0) {
        if (m_delete) {
            m_periods.removeAt(hit.index);
            // Removal shifts later indices down by one, so the selection follows its period or is
            // cleared when it was the one removed.
            if (m_selected == hit.index)
                m_selected = -1;
            else if (m_selected > hit.index)
                --m_selected;
            updateCursor(x);
            update();
            return;
        }
        computeLimits(hit.index, x);
        if (m_edit) {
            Period &p = m_periods[hit.index];
            m_selected = hit.index;
            p.grabLeft = hit.zone == Zone::LeftEdge;
            p.grabRight = hit.zone == Zone::RightEdge;
            p.grabWhole = hit.zone == Zone::Inside;
            if (p.grabWhole) {
                m_pressX = x;
                setCursor(Qt::ClosedHandCursor);
            } else {
                setCursor(Qt::SizeHorCursor);
            }
        }
        update();
        return;
    }

    // A press on empty scale starts a zero-width period with its right edge grabbed, so dragging
    // right stretches it; dragging left leaves it at zero width, and saveData then drops it.
    if (m_create && x >= kScaleStart && x <= scaleEnd() && m_periods.size() < kMaxPeriods) {
        Period p;
        p.start = p.end = x;
        m_periods.append(p);
        const int index = m_periods.size() - 1;
        computeLimits(index, x);
        m_periods[index].grabRight = true;
        m_selected = index;
        setCursor(Qt::SizeHorCursor);
        update();
    }
}

void PlanEdit::mouseMoveEvent(QMouseEvent *event)
{
    const int x = qRound(event->localPos().x());
    // Only the first grabbed period reacts; clearGrabs at the press leaves at most one grabbed.
    for (Period &p : m_periods) {
        if (p.grabRight) {
            const int end = qBound(p.start, x, p.maxX);
            // A kept text is dropped only when the edge really moves, so a press without a drag
            // keeps the loaded minutes.
            if (end != p.end)
                p.endText.clear();
            p.end = end;
        } else if (p.grabLeft) {
            const int start = qBound(p.minX, x, p.end);
            if (start != p.start)
                p.startText.clear();
            p.start = start;
        } else if (p.grabWhole) {
            // The offset is clamped so the shifted period stays within its limits: with limits 84
            // and 200, a period from 100 to 150 pressed at 120 and dragged to 60 stops at offset
            // -16.
            p.offset = qBound(p.minX - p.start, x - m_pressX, p.maxX - p.end);
        } else {
            continue;
        }
        update();
        break;
    }
}

void PlanEdit::mouseReleaseEvent(QMouseEvent *event)
{
    clearGrabs();
    updateCursor(qRound(event->localPos().x()));
    update();
}

void PlanEdit::hoverMoveEvent(QHoverEvent *event)
{
    updateCursor(qRound(event->posF().x()));
}

void PlanEdit::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0 || !(m_edit || m_create) || m_selected < 0 || m_selected >= m_periods.size()) {
        event->ignore();
        return;
    }
    event->accept();
    Period &p = m_periods[m_selected];
    // The step is checked against the limits from the last press on this period, and a move either
    // way drops both kept texts.
    if (p.start + step >= p.minX && p.end + step <= p.maxX) {
        p.start += step;
        p.end += step;
        p.startText.clear();
        p.endText.clear();
        update();
    }
}

void PlanEdit::paint(QPainter *painter)
{
    const int h = int(height());
    if (m_hourWidth <= 0 || h <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing, false);

    // Track on top, ticks under it, hour labels at the bottom.
    const int scaleLen = 24 * m_hourWidth;
    const int barTop = 2;
    // The bar takes what the ticks and labels leave, but is never under six pixels high; a height
    // of 40 gives a bar bottom of 15.
    const int barBottom = std::max(barTop + 6, h - kLabelHeight - kLongTick - 1);
    const QRect track(kScaleStart, barTop, scaleLen, barBottom - barTop);
    painter->fillRect(track, kTrack);
    painter->setPen(kTrackBorder);
    painter->drawRect(track.adjusted(0, 0, -1, -1));

    for (int i = 0; i < m_periods.size(); ++i) {
        const Period &p = m_periods.at(i);
        const int s = p.start + p.offset;
        const int e = p.end + p.offset;
        // Zero-width periods still get a one-pixel mark.
        const QRect r(s, barTop, std::max(e - s, 1), barBottom - barTop);
        painter->fillRect(r, i == m_selected && (m_edit || m_create) ? kPeriodSelected : kPeriod);
        const QString label = startTextOf(p) + QLatin1Char('-') + endTextOf(p);
        QFont f = painter->font();
        // The font follows the bar height within 8 to 11 pixels, and the label is drawn only if it
        // fits with four pixels to spare.
        f.setPixelSize(std::min(11, std::max(8, r.height() - 4)));
        painter->setFont(f);
        if (painter->fontMetrics().horizontalAdvance(label) + 4 <= r.width()) {
            painter->setPen(Qt::white);
            painter->drawText(r, Qt::AlignCenter, label);
        }
    }

    painter->setPen(kScale);
    painter->drawLine(kScaleStart, barBottom, kScaleStart + scaleLen, barBottom);
    QFont f = painter->font();
    f.setPixelSize(10);
    painter->setFont(f);
    painter->setPen(kLabel);
    // 25 ticks, one per hour boundary; even hours get the long tick and a number centred in a
    // 24-pixel box under it.
    for (int hour = 0; hour <= 24; ++hour) {
        const int x = kScaleStart + hour * m_hourWidth;
        const bool major = hour % 2 == 0;
        painter->setPen(kScale);
        painter->drawLine(x, barBottom, x, barBottom + (major ? kLongTick : kShortTick));
        if (major) {
            painter->setPen(kLabel);
            const QRect text(x - 12, barBottom + kLongTick, 24, std::max(kLabelHeight, h - barBottom - kLongTick));
            painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop, QString::number(hour));
        }
    }
}
