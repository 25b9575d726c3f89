/*
 * Registers the organisation tree handlers: browsing one level of groups and devices, counting a
 * node's children, and returning an export link. Group and device nodes both come from ds_, and
 * browsing starts at the caller's root group.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- group
void Platform::addGroup()
{
    add("group/list", [this](const QJsonObject &r, const Caller &c) {
        const QString gid = S(r.value("gid"));
        const bool orgOnly = N(r.value("flag")) == 1;
        QJsonArray nodes;
        // Without gid, only the caller's root group is returned, as a single node. With gid, its
        // direct subgroups come first, then its devices unless flag is 1.
        if (gid.isEmpty()) {
            nodes.append(groupNode(ds_.groups.value(rootOf(c))));
        } else {
            auto it = ds_.groups.constFind(gid);
            if (it == ds_.groups.constEnd())
                return err(-30004, "group not found");
            for (const QString &g : it->groups)
                nodes.append(groupNode(ds_.groups[g]));
            if (!orgOnly)
                for (const QString &d : it->devices)
                    nodes.append(deviceNode(ds_.devices[d]));
        }
        QJsonObject out;
        int from = 0, count = 0;
        if (!page(r, nodes.size(), 100, from, count, out))
            return bad("page_index/page_size");
        QJsonArray list;
        for (int i = from; i < from + count; ++i)
            list.append(nodes[i]);
        out["group_list"] = list;
        return ok(out);
    });
    add("group/getsubnodecount", [this](const QJsonObject &r, const Caller &) {
        const QString gid = S(r.value("group_id"));
        const bool orgOnly = N(r.value("type")) == 1;
        // group_id is looked up as a device first. A device counts its channels, or 0 when type is
        // 1.
        if (const Device *d = ds_.device(gid))
            return ok({{"sub_node_count", orgOnly ? 0 : d->chans.size()}});
        auto it = ds_.groups.constFind(gid);
        if (it == ds_.groups.constEnd())
            return err(-30004, "group not found");
        // A group counts its direct subgroups plus, unless type is 1, its direct devices.
        return ok({{"sub_node_count", it->groups.size() + (orgOnly ? 0 : it->devices.size())}});
    });
    add("group/export", [](const QJsonObject &r, const Caller &) {
        // Any language value other than 1 becomes 0. The uri is built from that value alone, and
        // nothing is looked up.
        const int lang = N(r.value("language")) == 1 ? 1 : 0;
        return ok({{"uri", QStringLiteral("/monitor-platform/export/organization?language=%1").arg(lang)}});
    });
}

} // namespace sim
