/*
 * Simulates cloud storage. Playback returns generated clip lists for each known channel, and
 * upload requests hand out a URL for a client-chosen key. The upload handler also registers the
 * key in `uploads`, so the upload path can find it.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- cloud storage
void Platform::addCloud()
{
    add("icloud/playback", [this](const QJsonObject &r, const Caller &) {
        QJsonArray all;
        for (const QJsonValue &v : r.value("info_list").toArray()) {
            const QJsonObject o = v.toObject();
            const Channel *c = ds_.channel(S(o.value("chan_id")));
            if (!c)
                continue;
            // Unknown channel ids are skipped and get no entry in `all_list`.
            const qint64 s = N(o.value("start_ts")), e = N(o.value("ent_ts"));
            QJsonArray clips;
            // A channel without cloud storage, or with an empty or reversed range, is still
            // listed, with no clips.
            if (c->cloud && e > s) {
                // Ten-minute clips at the start of every hour, up to 200; the clip of 03:00
                // UTC is damaged (its address serves no video).
                for (qint64 t = (s + 3599) / 3600 * 3600; t < e && clips.size() < 200; t += 3600) {
                    // The loop starts at the first whole hour at or after `s`: s=3601 gives 7200,
                    // s=3600 stays 3600. Hours at or after `ds_.now` are never offered.
                    if (t >= ds_.now)
                        break;
                    // A clip runs 600 s or up to the range end, whichever is earlier; for example,
                    // t=7200 and e=7500 give end 7500.
                    const qint64 end = std::min(t + 600, e);
                    const QString name = QStringLiteral("%1_%2%3").arg(c->id).arg(t).arg((t / 3600) % 24 == 3 ? "_bad" : "");
                    clips.append(QJsonObject{{"start_ts", double(t)}, {"end_ts", double(end)},
                                             {"html5_url", url("/cloud/" + name + ".mp4")}});
                }
            }
            all.append(QJsonObject{{"chan_id", c->id}, {"playback_list", clips}});
        }
        return ok({{"all_list", all}});
    });
    add("icloud/upfileurl", [this](const QJsonObject &r, const Caller &) {
        const QString key = S(r.value("key"));
        // Keys must be 1 to 64 letters, digits, braces, underscores or hyphens; anything else is
        // refused before it becomes part of a URL path.
        if (!QRegularExpression("^[A-Za-z0-9{}_-]{1,64}$").match(key).hasMatch())
            return bad("key");
        // A key already present keeps its bytes; asking again just returns the same URL.
        if (!uploads.contains(key))
            uploads.insert(key, QByteArray());
        return ok({{"url", url("/upload/" + key)}});
    });
}

} // namespace sim
