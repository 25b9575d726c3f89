// Helpers shared by the platform's call handlers (one file per catalogue area in this folder).
#pragma once

#include "platform.h"
#include "recordings.h"
#include "sl_frame.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <climits>

namespace sim {
namespace calls {

// Text of a field that may come as text or number.
inline QString S(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    return QString();
}

// Integer of a field that may come as number or numeric text.
inline qint64 N(const QJsonValue &v, qint64 def = 0)
{
    if (v.isDouble())
        return qint64(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : def;
    }
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return def;
}

inline bool has(const QJsonObject &o, const char *key)
{
    return o.contains(QLatin1String(key)) && !o.value(QLatin1String(key)).isNull();
}

inline QJsonObject ok(QJsonObject o = {})
{
    o["ret"] = 0;
    o["msg"] = "OK";
    return o;
}

inline QJsonObject err(int ret, const QString &msg)
{
    return QJsonObject{{"ret", ret}, {"msg", msg}};
}

inline QJsonObject bad(const char *field)
{
    return err(ErrBadField, QStringLiteral("invalid field %1").arg(QLatin1String(field)));
}

// Paging of a list of total rows. Fills page fields of out and the range.
// The most rows a page holds, whatever the request asks (the control's "page_limit").
inline int &pageLimit()
{
    static int rows = 5000;
    return rows;
}

inline bool page(const QJsonObject &req, int total, int defSize, int &from, int &count, QJsonObject &out)
{
    const qint64 pi = N(req.value("page_index"), 1);
    const qint64 ps = N(req.value("page_size"), defSize);
    if (pi < 1 || ps < 1)
        return false;
    const qint64 size = std::min<qint64>(ps, pageLimit());
    const qint64 start = (pi - 1) * size;
    from = int(std::min<qint64>(start, total));
    count = int(std::max<qint64>(0, std::min<qint64>(size, total - start)));
    out["page_index"] = int(pi);
    out["page_size"] = int(size);
    out["all_size"] = total;
    return true;
}

inline QString timeText(qint64 ts)
{
    return QDateTime::fromSecsSinceEpoch(ts).toString("yyyy-MM-dd hh:mm:ss");
}

inline QJsonArray urlList(const QStringList &paths, const QString &base)
{
    QJsonArray a;
    for (const QString &p : paths)
        a.append(QJsonObject{{"url", p.startsWith("http") ? p : base + p}});
    return a;
}

inline QJsonArray textList(const QStringList &paths, const QString &base)
{
    QJsonArray a;
    for (const QString &p : paths)
        a.append(p.startsWith("http") ? p : base + p);
    return a;
}

inline QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out << S(x);
    return out;
}

inline bool validPlan(const QJsonValue &v)
{
    if (!v.isArray() || v.toArray().size() != 7)
        return false;
    for (const QJsonValue &d : v.toArray()) {
        const QJsonObject o = d.toObject();
        const qint64 w = N(o.value("week"), -1);
        if (w < 0 || w > 6 || !o.value("plan_time").isArray())
            return false;
        for (const QJsonValue &p : o.value("plan_time").toArray()) {
            const qint64 s = N(p.toObject().value("start_ts"), -1);
            const qint64 e = N(p.toObject().value("end_ts"), -1);
            if (s < 0 || e < 0 || s > 86400 || e > 86400 || e < s)
                return false;
        }
    }
    return true;
}

inline const char *const kRoleCodes[] = {"HF", "YCHF", "XX", "RZH", "LXJH", "SHBGL", "SHJGL", "RLSB", "YCXD",
                                  "XCXD", "BFCF", "DJ", "FBL", "FZH", "JT", "SHY", "LX", "YT"};

} // namespace calls
} // namespace sim
