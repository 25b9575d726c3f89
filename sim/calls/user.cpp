/*
 * Registers the user calls, which read or change the Account of the calling account in the data
 * set. It also adds a label list built from fixed names and the labels found on channels.
 */
#include "calls/common.h"

namespace sim {

using namespace calls;

// ---------------------------------------------------------------- user
void Platform::addUser()
{
    add("user/info", [this](const QJsonObject &, const Caller &c) {
        // value() on an unknown account returns a default Account, so the reply carries default
        // fields rather than an error.
        const Account a = ds_.accounts.value(c.account);
        return ok({{"name", a.displayName}, {"type_code", a.typeCode}, {"group_type", a.groupType},
                   {"account", a.name}});
    });
    add("user/rolefunc", [this](const QJsonObject &, const Caller &c) {
        const Account a = ds_.accounts.value(c.account);
        QJsonArray list;
        // Every code in kRoleCodes is listed. The status is "" for codes in the account's lacking
        // list and "1" for all others.
        for (const char *code : kRoleCodes)
            list.append(QJsonObject{{"func", code}, {"status", a.lacking.contains(code) ? "" : "1"}});
        return ok({{"role_detail", list}});
    });
    add("user/labelname", [this](const QJsonObject &r, const Caller &) {
        QStringList names;
        if (N(r.value("flag")) == 1) {
            names = QStringList{"卫生", "陈列", "安全", "服务"};
        } else {
            // The fixed channel labels come first, then any other labels found on channels in map
            // order, each name at most once.
            names = QStringList{"收银台", "仓库", "门口", "大厅", "后厨", "停车场"};
            for (const Channel &ch : qAsConst(ds_.channels))
                if (!ch.label.isEmpty() && !names.contains(ch.label))
                    names << ch.label;
        }
        return ok({{"name_list", QJsonArray::fromStringList(names)}});
    });
    add("user/authcatalog", [this](const QJsonObject &, const Caller &c) {
        return ok({{"is_auth", ds_.accounts.value(c.account).isAuth}});
    });
    add("user/passwd", [this](const QJsonObject &r, const Caller &c) {
        auto it = ds_.accounts.find(c.account);
        if (it == ds_.accounts.end())
            return err(-10000, "account not found");
        const QString oldPw = S(r.value("old_passwd")).toLower();
        const QString newPw = S(r.value("new_passwd")).toLower();
        // The new value must be 32 hex digits, lowered above. It is checked before the old one, so
        // a malformed new value answers bad even when the old one is also wrong.
        if (!QRegularExpression("^[0-9a-f]{32}$").match(newPw).hasMatch())
            return bad("new_passwd");
        // Compared with the stored MD5 hex, which buildAccounts makes from the plain text with
        // md5Hex.
        if (oldPw != it->passwdMd5)
            return err(-10001, "wrong password");
        it->passwdMd5 = newPw;
        return ok();
    });
}

} // namespace sim
