#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- face
void Platform::addFace()
{
    add("face/devlist", [this](const QJsonObject &r, const Caller &c) {
        QStringList ids = ds_.devicesUnder(rootOf(c));
        std::sort(ids.begin(), ids.end());
        QJsonArray all;
        for (const QString &id : ids) {
            const Device &d = ds_.devices[id];
            if (!d.face)
                continue;
            QJsonArray chans;
            for (const QString &cid : d.chans)
                chans.append(QJsonObject{{"chan_id", cid}, {"chan_name", ds_.channels[cid].name},
                                         {"is_online", ds_.channels[cid].online ? "1" : "0"}});
            all.append(QJsonObject{{"dev_id", d.id}, {"dev_name", d.name}, {"is_online", d.online ? "1" : "0"},
                                   {"is_share", d.isShare}, {"chan_list", chans}});
        }
        QJsonObject out;
        int first = 0, count = 0;
        if (!page(r, all.size(), 500, first, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = first; i < first + count; ++i)
            list.append(all[i]);
        out["dev_list"] = list;
        return ok(out);
    });
    add("face/identify", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        if (!c->face)
            return err(-20009, "not a face channel");
        const QByteArray img = QByteArray::fromBase64(S(r.value("image")).toLatin1());
        if (img.isEmpty())
            return bad("image");
        static const char *const names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨磊", "未知访客"};
        const uint32_t h = mix(QString::fromLatin1(img.toHex().left(256)), uint32_t(img.size()));
        const int who = int(h % 7);
        return ok({{"face_id", QString::number(500000 + who)}, {"name", names[who]}, {"sex", int((h >> 3) % 2)},
                   {"age", who == 6 ? 0 : int(18 + (h >> 5) % 50)},
                   {"path", url(QStringLiteral("/face/%1.jpg").arg(500000 + who))},
                   {"match", double(60 + (h >> 9) % 40)}});
    });
    add("face/statistic", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        const QJsonArray bands = r.value("age_sec_list").toArray();
        const uint32_t h = mix(c->id, 77);
        QJsonArray ages;
        int total = 0;
        for (int i = 0; i < std::max(1, int(bands.size())); ++i) {
            const int n = c->face ? int((h >> (i * 3)) % 60) : 0;
            ages.append(n);
            total += n;
        }
        const int men = total * int(40 + h % 21) / 100;
        return ok({{"all_size", total}, {"man_num", men}, {"woman_num", total - men}, {"age_list", ages}});
    });
}

} // namespace sim
