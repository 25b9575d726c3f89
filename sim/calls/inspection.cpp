/*
 * Registers the inspection and spot check handlers: posting inspection messages and replies,
 * querying inspection and spot check history, recording a verdict on a spot check, and listing,
 * creating, updating and deleting spot check plans. All records live in ds_ lists: inspections,
 * spotChecks and spotPlans. The history and plan queries walk their list from the end, so the
 * records appended last come first. They apply the request's filters, collect pointers into the
 * list and then page over those hits. Plan creation and plan update share fillPlan, which
 * validates the request before it writes any field.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- inspection and spot check
void Platform::addInspection()
{
    add("inspection/message", [this](const QJsonObject &r, const Caller &c) {
        const Channel *ch = ds_.channel(S(r.value("chan_id")));
        // The channel must exist and its device must sit under a site; these two failures answer
        // -30002 and -30001.
        if (!ch)
            return err(-30002, "channel not under a site");
        if (!ds_.underSite(ch->devId))
            return err(-30001, "device not under a site");
        const QString id = S(r.value("inspect_id"));
        QStringList images;
        // Each uploaded key becomes a path under /upload/. The history query later passes these
        // paths to textList together with ds_.httpBase.
        for (const QString &k : strings(r.value("key_list")))
            images << "/upload/" + k;
        // A non-empty inspect_id makes this call a reply. The matching inspection is marked as
        // replied, takes the content and the caller's display name, and gains the new images. An
        // id that matches nothing answers -30003.
        if (!id.isEmpty()) {
            for (Inspection &in : ds_.inspections)
                if (in.id == id) {
                    in.replyState = 1;
                    in.replyContent = S(r.value("content"));
                    in.replyNick = ds_.accounts.value(c.account).displayName;
                    in.images += images;
                    return ok({{"inspect_id", id}});
                }
            return err(-30003, "inspection not found");
        }
        // Without inspect_id, a new inspection is appended with a fresh id and the current time,
        // and reply_must is stored as 0 or 1.
        Inspection in;
        in.id = ds_.newId("71");
        in.chanId = ch->id;
        in.ts = QDateTime::currentSecsSinceEpoch();
        in.grade = int(N(r.value("grade"), 0));
        in.content = S(r.value("content"));
        in.images = images;
        in.labels = strings(r.value("label_name_list"));
        in.replyMust = N(r.value("reply_must")) ? 1 : 0;
        ds_.inspections.append(in);
        return ok({{"inspect_id", in.id}});
    });
    add("inspection/history", [this](const QJsonObject &r, const Caller &c) {
        // Only inspections on devices resolved from org_id_list for this caller are kept. Putting
        // them in a set makes each per-row check a lookup.
        const QStringList devs = deviceIdsUnder(r.value("org_id_list").toArray(), c);
        const QSet<QString> devSet(devs.begin(), devs.end());
        const qint64 from = N(r.value("start_ts")), to = N(r.value("end_ts"));
        const qint64 replyState = N(r.value("reply_state"), -1), replyMust = N(r.value("reply_must"), -1);
        const QString cond = S(r.value("conditions")).trimmed();
        const QString label = S(r.value("label_name"));
        QVector<const Inspection *> hits;
        // Time bounds are inclusive, and a bound of 0 or less is ignored. reply_state and
        // reply_must filter only when they are 0 or more.
        for (int i = ds_.inspections.size() - 1; i >= 0; --i) {
            const Inspection &in = ds_.inspections[i];
            const QString dev = ds_.channels.value(in.chanId).devId;
            if (!devSet.contains(dev) || (from > 0 && in.ts < from) || (to > 0 && in.ts > to))
                continue;
            if ((replyState >= 0 && in.replyState != replyState) || (replyMust >= 0 && in.replyMust != replyMust))
                continue;
            if (!label.isEmpty() && !in.labels.contains(label))
                continue;
            // The condition matches the channel's display name ignoring case, or the content with
            // case taken into account.
            if (!cond.isEmpty() && !dpName(dev, in.chanId).contains(cond, Qt::CaseInsensitive) && !in.content.contains(cond))
                continue;
            // hits points into ds_.inspections, so that list must not change between collecting
            // the hits and building the page.
            hits.append(&in);
        }
        QJsonObject out;
        int first = 0, count = 0;
        if (!page(r, hits.size(), 20, first, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = first; i < first + count; ++i) {
            const Inspection &in = *hits[i];
            list.append(QJsonObject{{"inspec_id", in.id}, {"chan_id", in.chanId},
                                    {"dp_name", dpName(ds_.channels.value(in.chanId).devId, in.chanId)},
                                    {"inspect_time", timeText(in.ts)}, {"grade", in.grade}, {"content", in.content},
                                    {"img_url_list", textList(in.images, ds_.httpBase)},
                                    {"label_name_list", QJsonArray::fromStringList(in.labels)},
                                    {"reply_must", in.replyMust}, {"reply_state", in.replyState},
                                    {"reply_info", QJsonObject{{"content", in.replyContent}, {"nick_name", in.replyNick}}}});
        }
        out["inspect_list"] = list;
        return ok(out);
    });
    add("spotcheck/history", [this](const QJsonObject &r, const Caller &c) {
        const QStringList devs = deviceIdsUnder(r.value("org_id_list").toArray(), c);
        const QSet<QString> devSet(devs.begin(), devs.end());
        const qint64 from = N(r.value("start_ts")), to = N(r.value("end_ts"));
        const qint64 eva = N(r.value("eva_state"), -1);
        const QString cond = S(r.value("conditions")).trimmed();
        QVector<const SpotCheck *> hits;
        for (int i = ds_.spotChecks.size() - 1; i >= 0; --i) {
            const SpotCheck &s = ds_.spotChecks[i];
            const QString dev = ds_.channels.value(s.chanId).devId;
            // Apart from -2, any negative eva_state keeps every row, so -5 behaves like -1.
            if (!devSet.contains(dev) || (from > 0 && s.ts < from) || (to > 0 && s.ts > to))
                continue;
            // eva_state -1 is every row; -2 the unprocessed ones; 0 and 1 the verdicts.
            if (eva >= 0 ? s.state != eva : (eva == -2 && s.state != -1))
                continue;
            // For spot checks, the condition is matched against the channel's display name only.
            if (!cond.isEmpty() && !dpName(dev, s.chanId).contains(cond, Qt::CaseInsensitive))
                continue;
            hits.append(&s);
        }
        QJsonObject out;
        int first = 0, count = 0;
        if (!page(r, hits.size(), 20, first, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = first; i < first + count; ++i) {
            const SpotCheck &s = *hits[i];
            list.append(QJsonObject{{"spot_check_id", s.id}, {"chan_id", s.chanId},
                                    {"dp_name", dpName(ds_.channels.value(s.chanId).devId, s.chanId)},
                                    {"spot_check_time", timeText(s.ts)}, {"img_url_list", textList(s.images, ds_.httpBase)},
                                    {"content", s.content}, {"state", s.state}});
        }
        out["spot_check_list"] = list;
        return ok(out);
    });
    add("spotcheck/post", [this](const QJsonObject &r, const Caller &) {
        const QString id = S(r.value("spot_check_id"));
        const qint64 state = N(r.value("state"), -9);
        // state must lie in -1 through 1. The history's unprocessed filter selects state -1, so
        // posting -1 puts a check back among the unprocessed. content is replaced even when it is
        // empty.
        if (state < -1 || state > 1)
            return bad("state");
        for (SpotCheck &s : ds_.spotChecks)
            if (s.id == id) {
                s.state = int(state);
                s.content = S(r.value("content"));
                return ok();
            }
        return err(-30003, "spot check not found");
    });
    add("spotcheck/plan", [this](const QJsonObject &r, const Caller &) {
        const qint64 mode = N(r.value("mode"), -1), state = N(r.value("state"), -1);
        const qint64 from = N(r.value("start_ts")), to = N(r.value("end_ts"));
        const QString cond = S(r.value("conditions")).trimmed();
        QVector<const SpotPlan *> hits;
        for (int i = ds_.spotPlans.size() - 1; i >= 0; --i) {
            const SpotPlan &p = ds_.spotPlans[i];
            // mode filters only when it is 0 or more. A plan's state is compared as 0 or 1, so any
            // non-zero plan state matches a requested state of 1.
            if ((mode >= 0 && p.mode != mode) || (state >= 0 && (p.state ? 1 : 0) != state))
                continue;
            if ((from > 0 && p.created < from) || (to > 0 && p.created > to))
                continue;
            if (!cond.isEmpty() && !p.name.contains(cond, Qt::CaseInsensitive) && !p.content.contains(cond))
                continue;
            hits.append(&p);
        }
        QJsonObject out;
        int first = 0, count = 0;
        if (!page(r, hits.size(), 20, first, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = first; i < first + count; ++i) {
            const SpotPlan &p = *hits[i];
            QJsonArray chans;
            for (const QString &cid : p.chans)
                chans.append(QJsonObject{{"chan_id", cid}, {"dp_name", dpName(ds_.channels.value(cid).devId, cid)}});
            list.append(QJsonObject{{"spot_check_id", p.id}, {"name", p.name}, {"mode", p.mode}, {"day", p.day},
                                    {"week", p.week}, {"second", double(p.second)}, {"state", p.state},
                                    {"content", p.content}, {"spot_check_time", timeText(p.created)},
                                    {"chan_info_list", chans}});
        }
        out["pan_list"] = list;
        return ok(out);
    });
    // fillPlan returns an empty object on success and an error answer otherwise, and callers test
    // it with isEmpty. Every check runs before the first write, so a rejected request leaves p as
    // it was. On success it sets state to 1, so an update also switches a plan back on.
    auto fillPlan = [this](SpotPlan &p, const QJsonObject &r) -> QJsonObject {
        const QStringList chans = strings(r.value("chan_id_list"));
        if (chans.isEmpty())
            return bad("chan_id_list");
        for (const QString &c : chans)
            if (!ds_.channel(c))
                return err(-20004, "channel not found");
        const QString name = S(r.value("name"));
        const qint64 mode = N(r.value("mode"), -1);
        if (name.isEmpty())
            return bad("name");
        if (mode < 0 || mode > 3)
            return bad("mode");
        p.chans = chans;
        p.name = name;
        p.mode = int(mode);
        p.day = int(N(r.value("day"), 1));
        p.week = int(N(r.value("week"), 0));
        p.second = N(r.value("second"));
        p.content = S(r.value("content"));
        p.state = 1;
        return {};
    };
    add("spotcheck/set", [this, fillPlan](const QJsonObject &r, const Caller &) {
        SpotPlan p;
        const QJsonObject e = fillPlan(p, r);
        if (!e.isEmpty())
            return e;
        // Only a new plan gets an id and a creation time here; an update keeps both.
        p.id = ds_.newId("91");
        p.created = QDateTime::currentSecsSinceEpoch();
        ds_.spotPlans.append(p);
        return ok({{"spot_check_id", p.id}});
    });
    add("spotcheck/update", [this, fillPlan](const QJsonObject &r, const Caller &) {
        const QString id = S(r.value("spot_check_id"));
        for (SpotPlan &p : ds_.spotPlans)
            if (p.id == id) {
                // Filling a copy and assigning it back only on success leaves the stored plan
                // unchanged when validation fails.
                SpotPlan copy = p;
                const QJsonObject e = fillPlan(copy, r);
                if (!e.isEmpty())
                    return e;
                p = copy;
                return ok();
            }
        return err(-30003, "spot check plan not found");
    });
    add("spotcheck/del", [this](const QJsonObject &r, const Caller &) {
        const QStringList ids = strings(r.value("spot_check_id_list"));
        if (ids.isEmpty())
            return bad("spot_check_id_list");
        // Removing from the end keeps the remaining indices valid. Ids with no matching plan are
        // ignored, and the call still succeeds.
        for (int i = ds_.spotPlans.size() - 1; i >= 0; --i)
            if (ids.contains(ds_.spotPlans[i].id))
                ds_.spotPlans.remove(i);
        return ok();
    });
}

} // namespace sim
