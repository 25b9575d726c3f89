/*
 * Registers the live-view handlers for a channel: opening a live or talk session, taking a
 * snapshot, and reading or changing stream quality, image scene and colour palette. The shared
 * online lambda finds the channel through its out parameter and checks that the channel and its
 * device are both online. View, talk and capture call it first and return at once on a non-empty
 * answer. The setters change the channel record in ds_ in place.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- preview
void Platform::addPreview()
{
    auto online = [this](const QJsonObject &r, Channel *&c) -> QJsonObject {
        c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const Device *d = ds_.device(c->devId);
        // A missing device counts as offline, and so does an offline channel on an online device.
        if (!c->online || !d || !d->online)
            return err(-20005, "device offline");
        return {};
    };
    add("preview/view", [this, online](const QJsonObject &r, const Caller &) {
        Channel *c = nullptr;
        const QJsonObject e = online(r, c);
        if (!e.isEmpty())
            return e;
        // A channel with a liveRoom uses it. Otherwise the room name is built from the id and the
        // current quality, so channel 7 at quality 2 gives live_7_2, and changing quality changes
        // the room.
        const QString room = c->liveRoom.isEmpty() ? QStringLiteral("live_%1_%2").arg(c->id).arg(c->quality) : c->liveRoom;
        return ok({{"view_context", context("live", room)}});
    });
    add("preview/talk", [this, online](const QJsonObject &r, const Caller &) {
        Channel *c = nullptr;
        const QJsonObject e = online(r, c);
        if (!e.isEmpty())
            return e;
        return ok({{"talk_context", context("talk", "talk_" + c->id)}});
    });
    add("preview/getquality", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        return ok({{"cur_quality", c->quality}, {"all_quality", c->qualities}});
    });
    add("preview/setquality", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const int q = int(N(r.value("quality"), -1));
        // The quality must be one of the values in the channel's qualities.
        if (!c->qualities.contains(q))
            return bad("quality");
        c->quality = q;
        return ok();
    });
    add("preview/getimgscene", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        return ok({{"cur_scene", c->scene}});
    });
    add("preview/setimgscene", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const QJsonObject p = r.value("scene_params").toObject();
        if (p.isEmpty())
            return bad("scene_params");
        // Only these four keys are copied and any other keys in scene_params are ignored, but an
        // empty object is rejected.
        for (const char *k : {"scene", "infrared", "horizontal", "vertical"})
            if (p.contains(QLatin1String(k)))
                c->scene[QLatin1String(k)] = int(N(p.value(QLatin1String(k))));
        return ok();
    });
    add("preview/getpalette", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        return ok({{"video_palette", c->palette}});
    });
    add("preview/setpalette", [this](const QJsonObject &r, const Caller &) {
        Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        // Each cur_ value in the request must lie within the channel's matching min_ and max_
        // entries, inclusive. Keys are handled in this order and written one at a time, so an
        // out-of-range value rejects the call after earlier values from the same call have already
        // been stored.
        for (const char *k : {"bright", "contrast", "saturation", "hue"}) {
            const QString cur = QStringLiteral("cur_%1").arg(QLatin1String(k));
            if (!r.contains(cur))
                continue;
            const qint64 v = N(r.value(cur), -1);
            if (v < c->palette.value(QStringLiteral("min_%1").arg(QLatin1String(k))).toInt()
                || v > c->palette.value(QStringLiteral("max_%1").arg(QLatin1String(k))).toInt())
                return bad("palette value");
            c->palette[cur] = int(v);
        }
        return ok();
    });
    add("preview/capture", [this, online](const QJsonObject &r, const Caller &) {
        Channel *c = nullptr;
        const QJsonObject e = online(r, c);
        if (!e.isEmpty())
            return e;
        // The counter is incremented before use, so each capture gets its own file name, and the
        // first one ends in _1.
        return ok({{"img_url", url(QStringLiteral("/capture/%1_%2.jpg").arg(c->id).arg(++contextSeq_))}});
    });
}

} // namespace sim
