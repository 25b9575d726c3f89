/*
 * Registers the recording handlers: the days of a month that have recordings, the recorded spans
 * of one day, opening playback, and a download link for a time range. Days and spans come from
 * recordedOn and recordedSpans, measured against ds_.now rather than the system clock.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

namespace {

QJsonObject calendar(const QDateTime &t)
{
    // Only year, month, day, hour and minute are sent; seconds are dropped.
    return QJsonObject{{"year", t.date().year()}, {"month", t.date().month()}, {"day", t.date().day()},
                       {"hour", t.time().hour()}, {"minute", t.time().minute()}};
}

} // namespace

void Platform::addRecord()
{
    add("record/dayindex", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const int y = int(N(r.value("year"))), m = int(N(r.value("month")));
        // Year must be 1970 through 9999 and month 1 through 12 before any QDate is built. Each
        // day of that month is then checked against the date of ds_.now.
        if (y < 1970 || y > 9999 || m < 1 || m > 12)
            return bad("year/month");
        const QDate today = QDateTime::fromSecsSinceEpoch(ds_.now).date();
        QJsonArray days;
        for (int d = 1; d <= QDate(y, m, 1).daysInMonth(); ++d)
            if (recordedOn(c->id, QDate(y, m, d), today))
                days.append(QJsonObject{{"day", d}});
        return ok({{"dayes", days}});
    });
    add("record/hourindex", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const QJsonObject t = r.value("time").toObject();
        const QDate date(int(N(t.value("year"))), int(N(t.value("month"))), int(N(t.value("day"))));
        const QTime time(int(N(t.value("hour"))), int(N(t.value("minute"))), int(N(t.value("second"))));
        if (!date.isValid() || !time.isValid())
            return bad("time");
        const bool utc = N(r.value("utc")) == 1;
        const QDateTime start(date, time, utc ? Qt::UTC : Qt::LocalTime);
        // The start is read as UTC or as local time according to the utc flag. The day searched is
        // the local date one minute later, so a start of 23:59:30 local time looks up the next
        // day.
        const QDate localDay = start.toLocalTime().addSecs(60).date();
        QJsonArray region;
        for (const auto &span : recordedSpans(c->id, localDay, ds_.now)) {
            // With utc set, spans are reported in UTC, so their calendar parts can differ from the
            // local day that was searched.
            const QDateTime s = utc ? span.first.toUTC() : span.first;
            const QDateTime e = utc ? span.second.toUTC() : span.second;
            region.append(QJsonObject{{"start_time", calendar(s)}, {"end_time", calendar(e)}});
        }
        return ok({{"region", region}});
    });
    add("record/playback", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const Device *d = ds_.device(c->devId);
        // Playback needs both the channel and its device online, the same test that preview uses.
        if (!c->online || !d || !d->online)
            return err(-20005, "device offline");
        return ok({{"playback_context", context("playback", "rec_" + c->id)}});
    });
    add("record/file", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const qint64 s = N(r.value("start_ts"), -1), e = N(r.value("end_ts"), -1);
        // start_ts must be 0 or more, and end_ts must be strictly later than start_ts.
        if (s < 0 || e <= s)
            return bad("start_ts/end_ts");
        const Device *d = ds_.device(c->devId);
        // Devices of the RMT family answer -20006 instead of a download link.
        if (d && d->family == "RMT")
            return err(-20006, "the device keeps its recordings");
        const QString file = QStringLiteral("/record/%1_%2_%3.h264").arg(c->id).arg(s).arg(e);
        // When stallRecordFiles is set, ?stall=1 is appended to the link.
        return ok({{"down_url", url(stallRecordFiles ? file + "?stall=1" : file)}});
    });
}

} // namespace sim
