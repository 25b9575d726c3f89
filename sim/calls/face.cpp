/*
 * Registers the face handlers: listing face devices with their channels, naming the person shown
 * in an uploaded picture, and age and sex figures for a channel. All three read the shared ds_
 * dataset. Identify also uses personOfPicture and the facePerson table. Statistic first looks in
 * faceStatistics, whose stored answers are keyed by channel id, and computes figures only when the
 * channel has no stored answer.
 */
#include "calls/common.h"
#include "media/faceroom.h"

#include <QImage>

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
            // Devices without the face flag are skipped before paging, so page counts face devices
            // only.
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
    // Who a picture shows is read from the picture itself (the cartoon faces of the face
    // cameras carry their person); a stranger or a face nobody knows gets no face id.
    add("face/identify", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        if (!c->face)
            return err(-20009, "not a face channel");
        // Only a Base64 image is accepted, and a payload that decodes to nothing is rejected as
        // image.
        if (S(r.value("image_type")) != "Base64")
            return bad("image_type");
        const QByteArray img = QByteArray::fromBase64(S(r.value("image")).toLatin1());
        if (img.isEmpty())
            return bad("image");
        const int person = personOfPicture(img);
        // A picture that personOfPicture recognises is accepted even when QImage cannot decode it.
        // Only an unrecognised picture must decode as an image, or the call answers -20030.
        if (person < 0 && QImage::fromData(img).isNull())
            return err(-20030, "image does not decode");
        // An unknown person still gets a successful answer, with an empty name, zero sex, age and
        // match, and no face_id or path.
        if (person < 0 || !facePerson(person).known)
            return ok({{"name", ""}, {"sex", 0}, {"age", 0}, {"match", 0}});
        const FacePerson &p = facePerson(person);
        // match falls by 4 for each step of the person index: person 0 gives 98.5 and person 2
        // gives 90.5.
        return ok({{"face_id", faceId(person)}, {"name", p.name}, {"sex", p.sex}, {"age", p.age},
                   {"path", url(QStringLiteral("/face/%1.jpg").arg(faceId(person)))},
                   {"match", 98.5 - 4 * person}});
    });
    // A channel's figures, or the answer a test set for it (which may be broken on purpose).
    add("face/statistic", [this](const QJsonObject &r, const Caller &) {
        const Channel *c = ds_.channel(S(r.value("chan_id")));
        if (!c)
            return err(-20004, "channel not found");
        // A stored answer is returned as it is, without the age_sec_list check. It gets ret 0 only
        // when it has no ret of its own.
        if (faceStatistics.contains(c->id)) {
            QJsonObject answer = faceStatistics.value(c->id);
            if (!answer.contains("ret"))
                answer["ret"] = 0;
            return answer;
        }
        const QJsonArray bands = r.value("age_sec_list").toArray();
        if (bands.isEmpty())
            return bad("age_sec_list");
        const uint32_t h = mix(c->id, 77);
        QJsonArray ages;
        int total = 0;
        for (int i = 0; i < bands.size(); ++i) {
            // Band i uses h shifted right by 3*i, taken modulo 60, so every band holds 0 through
            // 59. A channel without the face flag gets 0 in every band.
            const int n = c->face ? int((h >> (i * 3)) % 60) : 0;
            ages.append(n);
            total += n;
        }
        // Men make up 40 to 60 percent of the total, chosen by h modulo 21 and rounded down. A
        // total of 100 with h % 21 == 5 gives 45 men and 55 women.
        const int men = total * int(40 + h % 21) / 100;
        return ok({{"all_size", total}, {"man_num", men}, {"woman_num", total - men}, {"age_list", ages}});
    });
}

} // namespace sim
