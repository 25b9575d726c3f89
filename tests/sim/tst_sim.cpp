// platform-sim against hand-written frames: wire layout, login errors, the
// call catalogue, paging, state, pushes, the control interface and HTTP.
#include "simpeer.h"
#include "wire.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Message id of the calls that need a logged-in session. Before login the simulator answers them
// with ret -40100, as tokenRequired checks.
constexpr qint32 kCall = 1740001;
// Message id of the calls the simulator answers without a login; tokenRequired checks that
// user/labelname sent with it gets ret 0 before any login.
constexpr qint32 kNonAuth = 1740002;

// Parses a JSON literal written in the test. Text that is not valid JSON, or a JSON array, gives
// an empty object, because QJsonDocument::object() of a null or array document is empty.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Serialises an object without whitespace. It is used for readable failure messages and for the
// byte-for-byte comparison of whole replies in deterministicData.
QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

// Tests the simulator from outside, as a separate process reached over its TCP ports, its control
// interface and HTTP. Most tests share the single simulator started in initTestCase. paging,
// deterministicData and idleLimitEndsTheRun start their own with other arguments.
class SimTest : public QObject
{
    Q_OBJECT

private:
    // Started once in initTestCase and reset in cleanupTestCase. Every shared test talks to this
    // process, so a change one test makes (a rename, a plan, an online state) is still there for
    // the tests after it.
    std::unique_ptr<SimPeer> sim_;
    // Passed as --http-root. initTestCase writes Setup.exe into it, and http() reads that file
    // back through the simulator's HTTP port.
    QTemporaryDir root_;
    // discover fills these once. everyCataloguedPath adds ids it captures from replies, so a row
    // can use an id only after the row that captures it.
    QHash<QString, QString> vars_; // placeholders of the request templates

    // Logs in only if the connection opened. A result of 0 from login means success, as the codes
    // in loginErrors_data show.
    bool loggedIn(Wire &w, const QString &account = "admin", const QString &pw = "admin123")
    {
        return w.open(sim_->gatewayPort()) && w.login(account, pw) == 0;
    }
    // Replaces each $NAME in a request template with its discovered value. A placeholder with no
    // value stays in the text, and everyCataloguedPath catches it by looking for a leftover '$'.
    QString fill(QString text) const
    {
        // Longest names first so $ONLINE_CHAN does not eat $ONLINE_CHAN2.
        QStringList keys = vars_.keys();
        std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (const QString &k : keys)
            text.replace("$" + k, vars_.value(k));
        return text;
    }
    // Takes a path relative to /sdk/v4/ and sends it with the logged-in message id kCall.
    QJsonObject get(Wire &w, const char *path, const QJsonObject &req)
    {
        return w.call(kCall, QByteArray("/sdk/v4/") + path, req);
    }
    // Makes one blocking HTTP request and writes its status code to *status. The status is 0 when
    // no HTTP response arrived within the wait.
    QByteArray httpGet(const QUrl &url, int *status, const QByteArray &method = "GET", const QByteArray &body = {});
    // Called once from initTestCase; it fills vars_ with the ids the request templates need.
    void discover();

private slots:
    void initTestCase();
    void cleanupTestCase();

    // QtTest runs these slots in the order they are declared. Each one sees whatever state the
    // earlier ones left in the shared simulator.
    void gatewayQueryBytes();
    void versionQuery();
    void framingAcrossReads();
    void loginErrors_data();
    void loginErrors();
    void loginElsewhere();
    void tokenRequired();
    void everyCataloguedPath();
    void documentedErrors_data();
    void documentedErrors();
    void alarmTypesCovered();
    void statePersists();
    void pushDelivered();
    void controlDelayRefuseDrop();
    void heartbeatSilence();
    void http();
    void badInputIsSurvived();
    void paging();
    void deterministicData();
    void idleLimitEndsTheRun();
};

void SimTest::initTestCase()
{
    QVERIFY(root_.isValid());
    // The 15 bytes written here are what http() expects to get back from /Setup.exe.
    QFile installer(root_.filePath("Setup.exe"));
    QVERIFY(installer.open(QIODevice::WriteOnly));
    installer.write("installer bytes");
    installer.close();
    // A fixed seed makes the generated data set the same on every run; deterministicData checks
    // that property on its own instances.
    sim_ = std::make_unique<SimPeer>(QStringList{"--seed", "7", "--http-root", root_.path()});
    QVERIFY2(sim_->start(), qPrintable(sim_->error()));
    // A failed check inside discover returns from discover only, not from initTestCase.
    discover();
}

void SimTest::cleanupTestCase()
{
    // The simulator outlived everything the tests sent it.
    QVERIFY2(sim_->process().state() == QProcess::Running, sim_->output().right(4000).constData());
    sim_.reset();
}

// Finds the ids the request templates use, and sets the devices they need online.
void SimTest::discover()
{
    Wire w;
    QVERIFY(loggedIn(w));
    // An empty gid asks for the top level of the tree. Its first entry is taken as the root group
    // that the templates call $ROOT.
    const QJsonObject top = get(w, "group/list", obj(R"({"page_index":1,"page_size":100,"gid":"","flag":0})"));
    // Each step of this chain yields an empty value when its member is missing, so a bad reply
    // ends as an empty string, which the check below reports.
    vars_["ROOT"] = top.value("group_list").toArray().at(0).toObject().value("gid").toString();
    QVERIFY2(!vars_["ROOT"].isEmpty(), qPrintable(QString::fromUtf8(compact(top)) + " " + w.lastError + "\n" + QString::fromUtf8(sim_->output().right(3000))));
    // One page of 5000 is large enough to hold the whole default data set, so pick() sees every
    // device.
    const QJsonObject all = get(w, "device/alllist", obj(R"({"page_index":1,"page_size":5000,"condition":""})"));
    const QJsonArray devs = all.value("dev_list").toArray();
    QVERIFY(devs.size() > 20);
    // Returns the first device in list order that matches, or an empty object when none does; the
    // QVERIFY after each pick catches that case.
    auto pick = [&](std::function<bool(const QJsonObject &)> fn) {
        for (const QJsonValue &v : devs)
            if (fn(v.toObject()))
                return v.toObject();
        return QJsonObject();
    };
    // Marks the device online through the control interface. Calls on an offline channel answer
    // -20005, as documentedErrors shows, so each device the templates use for live calls must be
    // online.
    auto online = [&](const QJsonObject &d) {
        sim_->control(QJsonObject{{"cmd", "set_device"}, {"dev_id", d.value("dev_id")}, {"online", 1}});
    };
    // Yields an empty string for a device that has no channels.
    auto firstChan = [](const QJsonObject &d) { return d.value("chan_list").toArray().at(0).toObject().value("chan_id").toString(); };
    // The device used for most channel and preview calls: type KBX-C1, org_type 2, not shared.
    QJsonObject d = pick([](const QJsonObject &d) {
        return d.value("dev_type") == "KBX-C1" && d.value("org_type").toInt() == 2 && d.value("is_share").toInt() == 0;
    });
    QVERIFY(!d.isEmpty());
    online(d);
    vars_["ONLINE_DEV"] = d.value("dev_id").toString();
    vars_["ONLINE_SERIAL"] = d.value("dev_serial").toString();
    vars_["ONLINE_DEV_ORG"] = d.value("org_id").toString();
    vars_["ONLINE_CHAN"] = firstChan(d);
    // The field name dev_onlie is used exactly as the simulator spells it. The device must have a
    // channel, because OFFLINE_CHAN is what the offline error rows use.
    d = pick([&](const QJsonObject &d) { return d.value("dev_onlie") == "0" && !d.value("chan_list").toArray().isEmpty(); });
    QVERIFY(!d.isEmpty());
    vars_["OFFLINE_DEV"] = d.value("dev_id").toString();
    vars_["OFFLINE_CHAN"] = firstChan(d);
    d = pick([](const QJsonObject &d) { return d.value("dev_type") == "RMT-Z2"; });
    QVERIFY(!d.isEmpty());
    online(d);
    vars_["SENSOR_DEV"] = d.value("dev_id").toString();
    d = pick([](const QJsonObject &d) { return d.value("dev_type") == "RMT-C1"; });
    QVERIFY(!d.isEmpty());
    online(d);
    vars_["RMT_DEV"] = d.value("dev_id").toString();
    d = pick([](const QJsonObject &d) { return d.value("dev_type").toString().startsWith("KBX-N"); });
    QVERIFY(!d.isEmpty());
    online(d);
    vars_["NVR_DEV"] = d.value("dev_id").toString();
    vars_["NVR_CHAN"] = firstChan(d);
    // The channel of a sub-platform device. documentedErrors expects -20015 when a record plan is
    // set on it.
    d = pick([](const QJsonObject &d) { return d.value("is_sub_platform").toInt() == 1; });
    QVERIFY(!d.isEmpty());
    vars_["SUB_CHAN"] = firstChan(d);
    // The row "inspection outside a site" in documentedErrors expects -30001 for this channel.
    d = pick([](const QJsonObject &d) {
        return d.value("org_type").toInt() == 1 && d.value("is_share").toInt() == 0 && d.value("is_sub_platform").toInt() == 0;
    });
    QVERIFY(!d.isEmpty());
    vars_["NOSITE_CHAN"] = firstChan(d);
    d = pick([](const QJsonObject &d) { return d.value("dev_type") == "FCE-F1"; });
    QVERIFY(!d.isEmpty());
    online(d);
    vars_["FACE_CHAN"] = firstChan(d);

    // The sensor of type 1 gives ZIG_ADDR and the one of type 10 gives RELAY_ADDR. If several
    // match, the last one in the list wins. ZIG_TYPE is fixed at "1" to agree with that filter.
    const QJsonArray zig = get(w, "sensor/getzigbeelist", QJsonObject{{"dev_id", vars_["SENSOR_DEV"]}}).value("zig_list").toArray();
    for (const QJsonValue &v : zig) {
        const QJsonObject s = v.toObject();
        if (s.value("type").toInt() == 1) {
            vars_["ZIG_ADDR"] = s.value("addr").toString();
            vars_["ZIG_TYPE"] = "1";
        }
        if (s.value("type").toInt() == 10)
            vars_["RELAY_ADDR"] = s.value("addr").toString();
    }
    QVERIFY(vars_.contains("ZIG_ADDR") && vars_.contains("RELAY_ADDR"));
    // The camera bound to NVR channel "1". Its address feeds the unbind and rebind rows and the
    // camera-password error row.
    for (const QJsonValue &v : get(w, "config/searchipc", QJsonObject{{"dev_id", vars_["NVR_DEV"]}, {"time", 1}}).value("ipc_info").toArray())
        if (v.toObject().value("bind_chan").toString() == "1")
            vars_["NVR_IP1"] = v.toObject().value("ipc_ip").toString();
    QVERIFY(vars_.contains("NVR_IP1"));
    // Local date and time. T0 and T1 give a 600-second span that ends 50 minutes ago; DAYAGO is
    // 86400 s before NOW.
    const QDateTime now = QDateTime::currentDateTime();
    vars_["YEAR"] = QString::number(now.date().year());
    vars_["MONTH"] = QString::number(now.date().month());
    vars_["NOW"] = QString::number(now.toSecsSinceEpoch());
    vars_["T0"] = QString::number(now.toSecsSinceEpoch() - 3600);
    vars_["T1"] = QString::number(now.toSecsSinceEpoch() - 3000);
    vars_["DAYAGO"] = QString::number(now.toSecsSinceEpoch() - 86400);
    // The admin password hashed with md5. The user/passwd row sets the new password to this same
    // value, so later tests can still log in as admin with admin123.
    vars_["ADMINPW"] = md5("admin123");
    // Seven days, week 0 to 6, each with one span from 3600 to 7200 + day (7200 up to 7206), so no
    // two days are equal. It goes into the templates as unquoted compact JSON.
    QJsonArray plan;
    for (int wd = 0; wd < 7; ++wd)
        plan.append(QJsonObject{{"week", wd}, {"plan_time", QJsonArray{QJsonObject{{"start_ts", 3600}, {"end_ts", 7200 + wd}}}}});
    vars_["PLAN"] = QString::fromUtf8(QJsonDocument(plan).toJson(QJsonDocument::Compact));
}

QByteArray SimTest::httpGet(const QUrl &url, int *status, const QByteArray &method, const QByteArray &body)
{
    // A new manager for each request. The reply is its child, so it must be read before the
    // manager goes out of scope.
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    req.setRawHeader("Content-Type", "application/octet-stream");
    // Only HEAD and PUT are recognised; any other method string sends a GET.
    QNetworkReply *reply = method == "HEAD" ? nam.head(req)
        : method == "PUT"                   ? nam.put(req, body)
                                            : nam.get(req);
    QSignalSpy done(reply, &QNetworkReply::finished);
    // Waits at most 10 seconds. If the wait times out, the status attribute is still empty and the
    // status reads 0.
    if (!reply->isFinished())
        done.wait(10000);
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP response at all, such as a refused connection or a timeout, so the
    // network error is logged to tell it apart from a real 404.
    if (*status == 0)
        qWarning("%s %s: %s", method.constData(), qPrintable(url.toString()), qPrintable(reply->errorString()));
    const QByteArray data = reply->readAll();
    reply->deleteLater();
    return data;
}

// Response to the gateway query, checked field by field against the layout
// of a response frame (header 27 bytes).
void SimTest::gatewayQueryBytes()
{
    Wire w;
    QVERIFY(w.open(sim_->entryPort()));
    // Request written out in full: 47-byte header, body {"host":"127.0.0.1"}.
    const QByteArray body = R"({"host":"127.0.0.1"})";
    const QByteArray request = QByteArray::fromHex("2340022f"         // "#@", version 2, header 47
                                                   "00000043"         // total 47 + 20
                                                   "01" "01"          // request, kind 1
                                                   "000f9448"         // message id 1021000
                                                   "00000000"         // function id 0
                                                   "fffffffffffffffe" // sequence -2
                                                   "00"               // not encrypted
                                                   "000000000000000a" // session id 10
                                                   "0000000000000015" // service 21
                                                   "00000014")        // body length 20
        + body;
    // The helper requestFrame must produce exactly these hand-written bytes, so the other tests
    // that build frames with it rest on this layout.
    QCOMPARE(request, requestFrame(1021000, 0, -2, 10, body));
    w.send(request);
    RawFrame f;
    QVERIFY(w.read(f));
    const int n = f.body.size();
    QVERIFY(n > 0);
    // The response header is 27 bytes: magic and version with header size 0x1b, then the total
    // size, two type bytes, the echoed sequence -2, a 4-byte result code (0), a zero byte, and the
    // body length. For a 20-byte body the total field would read 47.
    const QByteArray expected = QByteArray::fromHex("2340021b") + be32(quint32(27 + n))
        + QByteArray::fromHex("02" "01" "fffffffffffffffe" "00000000" "00") + be32(quint32(n)) + f.body;
    QCOMPARE(f.bytes.toHex(), expected.toHex());
    const QJsonObject reply = QJsonDocument::fromJson(f.body).object();
    // The reply points the client at the gateway port, which every logged-in test then connects
    // to.
    QCOMPARE(reply.value("ip").toString(), QString("127.0.0.1"));
    QCOMPARE(reply.value("port").toInt(), int(sim_->gatewayPort()));

    // A control-set reply lacking the port is passed through as it is.
    const QJsonObject setReply{{"cmd", "set_gateway_reply"}, {"body", "{\"ip\":\"127.0.0.1\"}"}};
    QCOMPARE(sim_->control(setReply).value("ret").toInt(), 0);
    w.send(requestFrame(1021000, 0, 3, 10, body));
    QVERIFY(w.read(f));
    QCOMPARE(f.body, QByteArray(R"({"ip":"127.0.0.1"})"));
    // An empty body clears the override, so the tests that follow get the generated reply again.
    sim_->control(obj(R"({"cmd":"set_gateway_reply","body":""})"));
}

void SimTest::versionQuery()
{
    Wire w;
    QVERIFY(w.open(sim_->entryPort()));
    // Version query with function id 0 on the entry port. lastResult is the result code from the
    // response header, which is separate from ret in the body.
    QJsonObject r = w.callRaw(1021001, 0, R"({"type":2})");
    QCOMPARE(w.lastResult, 0);
    QCOMPARE(r.value("ret").toInt(), 0);
    QCOMPARE(r.value("cur_ver").toString(), QString("3.7.3.51"));
    QVERIFY(r.contains("min_ver"));
    // The default download address points at the simulator's own HTTP port.
    QVERIFY(r.value("up_url").toString().startsWith(QString("http://127.0.0.1:%1/").arg(sim_->httpPort())));

    // Overrides all three fields; the second connection below must report them exactly.
    const QJsonObject set = sim_->control(obj(R"({"cmd":"set_version","cur_ver":"3.8.0.1","min_ver":"3.7.9.0","up_url":"http://127.0.0.1:1/Setup.exe"})"));
    QCOMPARE(set.value("ret").toInt(), 0);
    Wire w2; // one-shot: a fresh connection per query
    QVERIFY(w2.open(sim_->entryPort()));
    r = w2.callRaw(1021001, 0, R"({"type":2})");
    QCOMPARE(r.value("cur_ver").toString(), QString("3.8.0.1"));
    QCOMPARE(r.value("min_ver").toString(), QString("3.7.9.0"));
    QCOMPARE(r.value("up_url").toString(), QString("http://127.0.0.1:1/Setup.exe"));
    // Restores the default versions. up_url is left as it was set above.
    sim_->control(obj(R"({"cmd":"set_version","cur_ver":"3.7.3.51","min_ver":"3.0.0.0"})"));
}

// Garbage before a frame, two frames in one write and a frame split over writes.
void SimTest::framingAcrossReads()
{
    Wire w;
    QVERIFY(w.open(sim_->entryPort()));
    const QByteArray a = requestFrame(1021001, 0, 1, 10, R"({"type":2})");
    const QByteArray b = requestFrame(1021001, 0, 2, 10, R"({"type":2})");
    const QByteArray c = requestFrame(1021001, 0, 3, 10, R"({"type":2})");
    // Two stray bytes, two complete frames and the first 20 bytes of a third frame, all in one
    // write.
    w.send("xy" + a + b + c.left(20));
    RawFrame f;
    QVERIFY(w.read(f));
    // Offset 10 holds the 8-byte sequence of the response header, so this checks the replies come
    // in request order despite the stray leading bytes.
    QCOMPARE(readBe64(f.bytes, 10), quint64(1));
    QVERIFY(w.read(f));
    QCOMPARE(readBe64(f.bytes, 10), quint64(2));
    // The rest of the third frame completes it, and only then does its reply arrive.
    w.send(c.mid(20));
    QVERIFY(w.read(f));
    QCOMPARE(readBe64(f.bytes, 10), quint64(3));
}

void SimTest::loginErrors_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    // Failed logins give negative codes, one per cause. The last five rows are accounts of
    // different roles that log in with 0.
    QTest::newRow("unknown account") << "nobody" << "x1234" << -10000;
    QTest::newRow("wrong password") << "admin" << "wrong1" << -10001;
    QTest::newRow("suspended") << "suspended" << "suspended123" << -10002;
    QTest::newRow("no permission") << "nologin" << "nologin123" << -10010;
    QTest::newRow("root") << "root" << "root123" << 0;
    QTest::newRow("admin") << "admin" << "admin123" << 0;
    QTest::newRow("enterprise administrator") << "company" << "company123" << 0;
    QTest::newRow("employee") << "staff" << "staff123" << 0;
    QTest::newRow("demo account") << "live" << "live123" << 0;
}

void SimTest::loginErrors()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(int, code);
    Wire w;
    QVERIFY(w.open(sim_->gatewayPort()));
    QCOMPARE(w.login(account, password), code);
    // The ret in the login reply body must equal the code that login returned.
    const QJsonObject reply = QJsonDocument::fromJson(w.lastFrame.body).object();
    QCOMPARE(reply.value("ret").toInt(), code);
    if (code != 0) {
        // A refused login must carry no token.
        QVERIFY(!reply.contains("token"));
        return;
    }
    QVERIFY(w.token > 0);
    const QJsonObject info = get(w, "user/info", obj(R"({"flag":0})"));
    QCOMPARE(info.value("ret").toInt(), 0);
    // live is a demo account, but it has the same type code as an employee.
    static const QHash<QString, int> types{{"root", 0}, {"admin", 1}, {"company", 2}, {"staff", 3}, {"live", 3}};
    QCOMPARE(info.value("type_code").toInt(), types.value(account));
    if (account == "live")
        QCOMPARE(info.value("name").toString(), QString("全球演示点"));
    if (account == "staff") {
        // The employee's role lacks playback and device management.
        QStringList lacking;
        // A function whose status is empty counts as lacking. The result is compared in the order
        // the simulator returns it.
        for (const QJsonValue &v : get(w, "user/rolefunc", obj(R"({"client_type":"pc"})")).value("role_detail").toArray())
            if (v.toObject().value("status").toString().isEmpty())
                lacking << v.toObject().value("func").toString();
        QCOMPARE(lacking, QStringList({"HF", "SHBGL"}));
    }
}

void SimTest::loginElsewhere()
{
    Wire a, b, c;
    QVERIFY(a.open(sim_->gatewayPort()));
    // branch is used only here, so no other test holds a session for it.
    QCOMPARE(a.login("branch", "branch123"), 0);
    QVERIFY(b.open(sim_->gatewayPort()));
    // A second login to a logged-in account is refused with -10003, and the first session keeps
    // working.
    QCOMPARE(b.login("branch", "branch123"), -10003);
    QVERIFY(a.isOpen());
    QCOMPARE(get(a, "user/info", obj(R"({"flag":0})")).value("ret").toInt(), 0);
    QVERIFY(c.open(sim_->gatewayPort()));
    // The third argument forces the login. It ends the older session, whose connection a then sees
    // closed.
    QCOMPARE(c.login("branch", "branch123", true), 0);
    QVERIFY(a.waitClosed());
    QCOMPARE(get(c, "user/info", obj(R"({"flag":0})")).value("ret").toInt(), 0);
    // The failed login left b connected; it may try again.
    QVERIFY(b.isOpen());
}

void SimTest::tokenRequired()
{
    Wire w;
    QVERIFY(w.open(sim_->gatewayPort()));
    // Before login: login-only calls are refused, calls without login answered.
    QCOMPARE(get(w, "user/info", obj(R"({"flag":0})")).value("ret").toInt(), -40100);
    // With kNonAuth the same connection gets ret 0 before login.
    QCOMPARE(w.call(kNonAuth, "/sdk/v4/user/labelname", obj(R"({"flag":1})")).value("ret").toInt(), 0);
    QCOMPARE(w.login("admin", "admin123"), 0);
    // Frames must carry the token as session id after login.
    const qint64 token = w.token;
    // A session id of 0 is refused even on a connection that has logged in, so the token in each
    // frame is what counts, not the connection.
    w.token = 0;
    QCOMPARE(get(w, "user/info", obj(R"({"flag":0})")).value("ret").toInt(), -40100);
    w.token = token;
    QCOMPARE(get(w, "user/info", obj(R"({"flag":0})")).value("ret").toInt(), 0);
}

// Every operation of the catalogue, with the request the screens build; the
// reply carries ret 0 and the members the screens read.
void SimTest::everyCataloguedPath()
{
    // One catalogue operation: the request template, the reply members it must contain, and
    // optionally one reply value to store in vars_.
    struct Row {
        const char *path;
        const char *request;
        const char *members; // space separated
        const char *capture = nullptr; // "member=VAR" or "list.0.member=VAR"
    };
    // Order matters. device/add stores ADDED_DEV before device/remove uses it; add_share_channel
    // stores NEW_SHARE for the share rows; spotcheck/history and spotcheck/set store SPOT_ID and
    // NEW_PLAN for the rows after them.
    const Row rows[] = {
        {"user/info", R"({"flag":0})", "name type_code group_type"},
        {"user/rolefunc", R"({"client_type":"pc"})", "role_detail"},
        {"user/labelname", R"({"flag":0})", "name_list"},
        {"user/authcatalog", R"({"flag":0})", "is_auth"},
        {"user/passwd", R"({"old_passwd":"$ADMINPW","new_passwd":"$ADMINPW"})", ""},
        {"group/list", R"({"page_index":1,"page_size":100,"gid":"$ROOT","flag":0})", "group_list page_size all_size msg"},
        {"group/getsubnodecount", R"({"group_id":"$ROOT","type":0})", "sub_node_count"},
        {"group/export", R"({"flag":0,"language":0})", "uri"},
        {"device/alllist", R"({"page_index":1,"page_size":500,"condition":""})", "dev_list page_size all_size"},
        {"device/detail", R"({"dev_id":"$ONLINE_DEV"})", "dev_serial dev_type dev_name dev_chan active_chan dev_addr dev_location dev_ability disable dev_onlie org_name"},
        {"device/setdetail", R"({"dev_id":"$ONLINE_DEV","dev_name":"改名设备","org_id":"$ONLINE_DEV_ORG","active_chan":1,"dev_location":"上海","dev_addr":"一号","disable":0,"dev_ability":3})", ""},
        {"device/add", R"({"dev_serial":"KBXC212345678","active_chan":2,"dev_name":"新设备","dev_location":"","dev_type":"KBX-C2","dev_addr":"","org_id":"$ROOT","disable":0,"language":0})", "dev_id", "dev_id=ADDED_DEV"},
        {"device/querytype", R"({"dev_serial":"KBXN812345678"})", "dev_type chan_count"},
        {"device/remove", R"({"dev_id":"$ADDED_DEV","dev_serial":"KBXC212345678"})", ""},
        {"device/name", R"({"dp_id":"$ONLINE_CHAN","dp_name":"新通道名"})", ""},
        {"device/getonlinestate", R"({"dev_id_list":["$ONLINE_DEV","$OFFLINE_DEV"]})", "list"},
        {"device/speed", R"({"dev_id":"$ONLINE_DEV","force_update":0})", "last_speed"},
        {"channel/list", R"({"dev_id":"$ONLINE_DEV"})", "chan_list"},
        {"channel/list2", R"({"dev_id":"","keyword":"","label_name_list":[]})", "list"},
        {"channel/info", R"({"chan_id":"$ONLINE_CHAN"})", "is_store"},
        {"channel/ability", R"({"chan_id":"$ONLINE_CHAN"})", "ability"},
        {"channel/getotherchannelpermisson", R"({"chan_id":"$SUB_CHAN"})", "permission"},
        {"channel/getchanneldisable", R"({"chan_id":"$ONLINE_CHAN"})", "is_disable"},
        {"channel/getlabelname", R"({"chan_id":"$ONLINE_CHAN"})", "label_name"},
        {"channel/setlabelname", R"({"chan_id":"$ONLINE_CHAN","label_name":"大厅"})", ""},
        {"channel/setinfo", R"({"chan_id":"$ONLINE_CHAN","chan_name":"绑定后"})", ""},
        {"channel/add_share_channel", R"({"share_code":"SC100001","group_id":"$ROOT","chan_name":"分享来的"})", "chan_id", "chan_id=NEW_SHARE"},
        {"channel/get_share_channel_info", R"({"chan_id":"$NEW_SHARE"})", "share_code dev_type_name ori_user_name chan_name group_name group_id"},
        {"channel/edit_share_channel", R"({"chan_id":"$NEW_SHARE","group_id":"$ROOT","chan_name":"改名分享"})", ""},
        {"channel/delete_share_channel", R"({"chan_id":"$NEW_SHARE"})", ""},
        {"preview/view", R"({"chan_id":"$ONLINE_CHAN"})", "view_context"},
        {"preview/talk", R"({"chan_id":"$ONLINE_CHAN"})", "talk_context"},
        {"preview/getquality", R"({"chan_id":"$ONLINE_CHAN"})", "cur_quality all_quality"},
        {"preview/setquality", R"({"chan_id":"$ONLINE_CHAN","quality":1})", ""},
        {"preview/getimgscene", R"({"chan_id":"$ONLINE_CHAN"})", "cur_scene"},
        {"preview/setimgscene", R"({"chan_id":"$ONLINE_CHAN","scene_params":{"scene":0,"infrared":0,"horizontal":1,"vertical":0}})", ""},
        {"preview/getpalette", R"({"chan_id":"$ONLINE_CHAN"})", "video_palette"},
        {"preview/setpalette", R"({"chan_id":"$ONLINE_CHAN","cur_bright":60,"cur_contrast":50,"cur_saturation":50,"cur_hue":50,"cur_mode":1})", ""},
        {"preview/capture", R"({"chan_id":"$ONLINE_CHAN"})", "img_url"},
        {"record/dayindex", R"({"chan_id":"$ONLINE_CHAN","from":0,"utc":8,"year":$YEAR,"month":$MONTH})", "dayes"},
        {"record/hourindex", R"({"chan_id":"$ONLINE_CHAN","from":0,"utc":1,"time":{"year":$YEAR,"month":$MONTH,"day":1,"hour":0,"minute":0,"second":0}})", "region"},
        {"record/playback", R"({"chan_id":"$ONLINE_CHAN","form":0})", "playback_context"},
        {"record/file", R"({"chan_id":"$ONLINE_CHAN","start_ts":$T0,"end_ts":$T1})", "down_url"},
        {"record/getplan", R"({"dp_id":"$ONLINE_CHAN","record_type":0})", "record_enable cur_index plan"},
        {"record/setplan", R"({"dp_id":"$ONLINE_CHAN","record_enable":1,"record_type":0,"cur_index":1,"plan":$PLAN})", ""},
        {"alarm/history", R"({"dev_id_list":["$ROOT"],"page_index":1,"page_size":20,"conditions":""})", "alarm_list all_size"},
        {"alarm/getdisarmstatu", R"({"dev_id":"$ONLINE_DEV"})", "statu"},
        {"alarm/setdisarmstatu", R"({"dev_id":"$ONLINE_DEV","statu":1})", ""},
        {"alarm/getconfig", R"({"dp_id":"$ONLINE_CHAN"})", "config"},
        {"alarm/setconfig", R"({"dp_id":"$ONLINE_CHAN","alarm_config":{"region":[{"x":0,"y":1}],"sensitive":1,"move_enable":1,"interval":30,"alarm_plan":$PLAN,"curindex":0}})", ""},
        {"sensor/getzigbeelist", R"({"dev_id":"$SENSOR_DEV"})", "zig_list"},
        {"sensor/setzigbeename", R"({"dev_id":"$SENSOR_DEV","zig_name":"温度1","zig_addr":"$ZIG_ADDR","zig_type":$ZIG_TYPE})", ""},
        {"sensor/setzigbeeaddmode", R"({"dev_id":"$SENSOR_DEV","zig_switch":1})", ""},
        {"sensor/getdisarmstatu", R"({"dev_id":"$SENSOR_DEV"})", "statu"},
        {"sensor/setdisarmstatu", R"({"dev_id":"$SENSOR_DEV","statu":0})", ""},
        {"sensor/getzigbeechan", R"({"dev_id":"$SENSOR_DEV","zig_addr":"$ZIG_ADDR","zig_type":$ZIG_TYPE})", "chn_list"},
        {"sensor/setzigbeechan", R"({"dev_id":"$SENSOR_DEV","zig_addr":"$ZIG_ADDR","zig_type":$ZIG_TYPE,"chn_list":[1,2]})", ""},
        {"sensor/getzigbeelinkchan", R"({"dev_id":"$SENSOR_DEV","zig_addr":"$ZIG_ADDR","zig_type":$ZIG_TYPE})", "chan_list"},
        {"sensor/setzigbeelinkchan", R"({"dev_id":"$SENSOR_DEV","zig_addr":"$ZIG_ADDR","zig_type":$ZIG_TYPE,"chan_list":[{"chn":1,"snap_num":2,"rec_time":10,"snap_enable":1,"rec_enable":1}]})", ""},
        {"sensor/getzigbeelinkpush", R"({"dev_id":"$SENSOR_DEV","zig_addr":"$ZIG_ADDR","zig_type":$ZIG_TYPE})", "push_list"},
        {"sensor/setzigbeelinkpush", R"({"dev_id":"$SENSOR_DEV","zig_addr":"$ZIG_ADDR","zig_type":$ZIG_TYPE,"push_list":[{"addr":"$RELAY_ADDR","type":10}]})", ""},
        {"sensor/getinputbind", R"({"dev_id":"$SENSOR_DEV","addr":"$ZIG_ADDR","type":$ZIG_TYPE})", "info_list"},
        {"sensor/setinputbind", R"({"dev_id":"$SENSOR_DEV","type":$ZIG_TYPE,"addr":"$ZIG_ADDR","info_list":[{"name":"继电器","type":10,"addr":"$RELAY_ADDR"}]})", ""},
        {"sensor/getzigbeethreshold", R"({"dev_id":"$SENSOR_DEV","zig_addr":"$ZIG_ADDR","zig_type":$ZIG_TYPE})", "mag_onoff water_onoff smoke_onoff gas_onoff air_onoff gas_sen temperature humidity intensity"},
        {"sensor/setzigbeethreshold", R"({"dev_id":"$SENSOR_DEV","zig_addr":"$ZIG_ADDR","zig_type":$ZIG_TYPE,"mag_onoff":1,"water_onoff":1,"smoke_onoff":1,"gas_onoff":1,"air_onoff":1,"gas_sen":2,"temperature":{"lower":0,"upper":3500},"humidity":{"lower":2000,"upper":8000},"intensity":{"lower":0,"upper":500}})", ""},
        {"sensor/touch", R"({"dev_id":"$SENSOR_DEV","type":10,"addr":"$RELAY_ADDR","onoff":1})", ""},
        {"sensor/delete", R"({"dev_id":"$SENSOR_DEV","type":$ZIG_TYPE,"addr":"$ZIG_ADDR"})", ""},
        {"config/searchipc", R"({"dev_id":"$NVR_DEV","time":1})", "ipc_info"},
        {"config/unbindipc", R"({"dev_id":"$NVR_DEV","unbind_list":[{"chan_no":1,"ipc_ip":"$NVR_IP1"}],"mode":0})", ""},
        {"config/bindipc", R"({"chan_id":"$NVR_CHAN","ipc_info":{"ipc_name":"","ipc_ip":"$NVR_IP1","ipc_account":"admin","ipc_passwd":"admin123"}})", ""},
        {"runtime/devstatus", R"({"dev_id":"$ONLINE_DEV"})", "hard_version hard_serial soft_version product_date log_enable local_enable system_date reboot_time run_time"},
        {"runtime/diskstatus", R"({"dev_id":"$ONLINE_DEV"})", "disk_info"},
        {"runtime/network", R"({"dev_id":"$ONLINE_DEV"})", "tcp_port http_port net_info"},
        {"icloud/playback", R"({"info_list":[{"chan_id":"$ONLINE_CHAN","start_ts":$DAYAGO,"ent_ts":$NOW}]})", "all_list"},
        {"icloud/upfileurl", R"({"key":"{1234-abcd}","minute":43200})", "url"},
        {"inspection/message", R"({"chan_id":"$ONLINE_CHAN","inspect_id":"","key_list":["{1234-abcd}"],"content":"测试巡检","grade":1,"reply_must":1,"label_name_list":["卫生"]})", ""},
        {"inspection/history", R"({"page_index":1,"page_size":20,"start_ts":0,"end_ts":0,"reply_state":-1,"reply_must":-1,"org_id_list":["$ROOT"],"conditions":"","label_name":""})", "inspect_list all_size"},
        {"spotcheck/history", R"({"page_index":1,"page_size":20,"start_ts":0,"end_ts":0,"eva_state":-1,"disp_state":-1,"org_id_list":["$ROOT"],"conditions":""})", "spot_check_list all_size", "spot_check_list.0.spot_check_id=SPOT_ID"},
        {"spotcheck/post", R"({"chan_id":"$ONLINE_CHAN","spot_check_id":"$SPOT_ID","state":1,"content":""})", ""},
        {"spotcheck/plan", R"({"page_index":1,"page_size":20,"mode":-1,"state":-1,"conditions":""})", "pan_list all_size"},
        {"spotcheck/set", R"({"chan_id_list":["$ONLINE_CHAN"],"name":"新计划","mode":2,"second":3600,"content":"检查"})", "", "spot_check_id=NEW_PLAN"},
        {"spotcheck/update", R"({"spot_check_id":"$NEW_PLAN","chan_id_list":["$ONLINE_CHAN"],"name":"新计划2","mode":1,"week":2,"second":7200,"content":""})", ""},
        {"spotcheck/del", R"({"spot_check_id_list":["$NEW_PLAN"]})", ""},
        {"face/devlist", R"({"page_index":1,"page_size":500})", "dev_list page_size all_size"},
        {"face/identify", R"({"chan_id":"$FACE_CHAN","image":"/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBT/wAARCAAQABADAREAAhEBAxEB/8QAFQABAQAAAAAAAAAAAAAAAAAAAAf/xAAUEAEAAAAAAAAAAAAAAAAAAAAA/8QAFgEBAQEAAAAAAAAAAAAAAAAAAAcI/8QAFBEBAAAAAAAAAAAAAAAAAAAAAP/aAAwDAQACEQMRAD8AnSftdgAAP//Z","image_type":"Base64","face_field":"age,sex"})", "face_id name sex age path match"},
        {"face/statistic", R"({"chan_id":"$FACE_CHAN","age_sec_list":[{"min":1,"max":18},{"min":19,"max":30},{"min":31,"max":40},{"min":41,"max":50},{"min":50,"max":100}],"start_ts":0,"end_ts":0})", "all_size man_num woman_num age_list"},
    };
    // Both the row count and the count of distinct paths must be 86, so a duplicated row cannot
    // hide a missing operation.
    QSet<QString> paths;
    for (const Row &r : rows)
        paths.insert(QLatin1String(r.path));
    QCOMPARE(int(sizeof rows / sizeof rows[0]), 86);
    QCOMPARE(paths.size(), 86);

    Wire w;
    QVERIFY(loggedIn(w));
    for (const Row &r : rows) {
        const QString text = fill(QString::fromUtf8(r.request));
        // A leftover '$' means a placeholder had no value, for example a row placed before the row
        // that captures its id.
        QVERIFY2(!text.contains('$'), qPrintable(QString("%1: unfilled %2").arg(r.path, text)));
        QJsonParseError pe{};
        const QJsonDocument req = QJsonDocument::fromJson(text.toUtf8(), &pe);
        QVERIFY2(req.isObject(), qPrintable(QString("%1: bad template %2").arg(r.path, pe.errorString())));
        const QJsonObject reply = get(w, r.path, req.object());
        QVERIFY2(w.lastResult == 0 && !reply.isEmpty(), r.path);
        // Defaulting a missing ret to -1 makes a reply without ret fail here.
        QVERIFY2(reply.value("ret").toInt(-1) == 0,
                 qPrintable(QString("%1 -> %2").arg(r.path, QString::fromUtf8(compact(reply)))));
        // Rows for write operations have an empty member list, so only ret is checked for them.
        for (const QString &m : QString::fromLatin1(r.members).split(' ', Qt::SkipEmptyParts))
            QVERIFY2(reply.contains(m), qPrintable(QString("%1 lacks %2").arg(r.path, m)));
        // The capture is a dotted walk: "spot_check_list.0.spot_check_id=SPOT_ID" goes to member
        // spot_check_list, then array element 0, then member spot_check_id, and stores the value
        // as SPOT_ID.
        if (r.capture) {
            const QStringList kv = QString::fromLatin1(r.capture).split('=');
            QJsonValue v = reply;
            for (const QString &step : kv[0].split('.'))
                v = v.isArray() ? v.toArray().at(step.toInt()) : v.toObject().value(step);
            // A numeric id is stored as integer text, so it can be pasted into later templates
            // like a string id.
            vars_[kv[1]] = v.isString() ? v.toString() : QString::number(qint64(v.toDouble()));
            QVERIFY2(!vars_[kv[1]].isEmpty(), r.capture);
        }
        // What the client sent is kept for tests of the client.
        const QJsonObject last = sim_->control(QJsonObject{{"cmd", "last_request"}, {"path", QString("/sdk/v4/") + r.path}});
        QCOMPARE(last.value("request").toObject(), req.object());
    }
    // Checked again after all the later calls: the stored request for a path survives calls to
    // other paths.
    QCOMPARE(sim_->control(QJsonObject{{"cmd", "last_request"}, {"path", "/sdk/v4/record/playback"}})
                 .value("request").toObject().value("form").toInt(-1), 0);
    // Unknown operations answer a non-zero ret.
    QCOMPARE(get(w, "device/explode", QJsonObject{}).value("ret").toInt(), -40004);
    // Fixes the value of the path hash, since documentedErrors sends raw frames whose function id
    // is hashPath of the full path.
    QCOMPARE(hashPath("abc"), 1677554);
}

void SimTest::documentedErrors_data()
{
    // The request is raw text, not parsed JSON, so the last two rows can send a body that is not a
    // JSON object.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("ret");
    QTest::newRow("view offline") << "preview/view" << R"({"chan_id":"$OFFLINE_CHAN"})" << -20005;
    // The channel id wrapped as _<id>_1 must still be found and reported offline.
    QTest::newRow("view wrapped offline") << "preview/view" << R"({"chan_id":"_$OFFLINE_CHAN_1"})" << -20005;
    QTest::newRow("playback offline") << "record/playback" << R"({"chan_id":"$OFFLINE_CHAN","form":0})" << -20005;
    QTest::newRow("add existing") << "device/add" << R"({"dev_serial":"$ONLINE_SERIAL","org_id":"$ROOT"})" << -20002;
    QTest::newRow("add unknown serial") << "device/add" << R"({"dev_serial":"XYZ","org_id":"$ROOT"})" << -20003;
    QTest::newRow("remove unknown") << "device/remove" << R"({"dev_id":"999","dev_serial":"X"})" << -20001;
    QTest::newRow("unknown share code") << "channel/add_share_channel" << R"({"share_code":"NOPE","group_id":"$ROOT","chan_name":"a"})" << -3;
    QTest::newRow("expired share code") << "channel/add_share_channel" << R"({"share_code":"SC900001","group_id":"$ROOT","chan_name":"a"})" << -20014;
    QTest::newRow("share without permission") << "channel/add_share_channel" << R"({"share_code":"SC900002","group_id":"$ROOT","chan_name":"a"})" << -20015;
    QTest::newRow("share already added") << "channel/add_share_channel" << R"({"share_code":"SC900003","group_id":"$ROOT","chan_name":"a"})" << -20017;
    QTest::newRow("share into unknown group") << "channel/add_share_channel" << R"({"share_code":"SC100002","group_id":"nope","chan_name":"a"})" << -30004;
    QTest::newRow("speed not supported") << "device/speed" << R"({"dev_id":"$RMT_DEV","force_update":0})" << -2;
    QTest::newRow("inspection outside a site") << "inspection/message" << R"({"chan_id":"$NOSITE_CHAN","inspect_id":"","content":"x"})" << -30001;
    QTest::newRow("inspection unknown channel") << "inspection/message" << R"({"chan_id":"0","inspect_id":"","content":"x"})" << -30002;
    // A wrong camera password is the one error here with a positive code.
    QTest::newRow("camera password") << "config/bindipc" << R"({"chan_id":"$NVR_CHAN","ipc_info":{"ipc_name":"","ipc_ip":"$NVR_IP1","ipc_account":"admin","ipc_passwd":"bad"}})" << 204101;
    QTest::newRow("unknown sensor") << "sensor/setzigbeename" << R"({"dev_id":"$SENSOR_DEV","zig_name":"x","zig_addr":"FFFF","zig_type":1})" << -3;
    QTest::newRow("plan offline") << "record/getplan" << R"({"dp_id":"$OFFLINE_CHAN","record_type":0})" << -20005;
    QTest::newRow("plan of a sub-platform") << "record/setplan" << R"({"dp_id":"$SUB_CHAN","record_enable":1,"record_type":0,"cur_index":0,"plan":$PLAN})" << -20015;
    QTest::newRow("plan template index") << "record/setplan" << R"({"dp_id":"$ONLINE_CHAN","record_enable":1,"record_type":0,"cur_index":8,"plan":$PLAN})" << -40002;
    QTest::newRow("motion offline") << "alarm/getconfig" << R"({"dp_id":"$OFFLINE_CHAN"})" << -20005;
    QTest::newRow("motion interval") << "alarm/setconfig" << R"({"dp_id":"$ONLINE_CHAN","alarm_config":{"interval":0}})" << -40002;
    QTest::newRow("motion cell row 13") << "alarm/setconfig" << R"({"dp_id":"$ONLINE_CHAN","alarm_config":{"region":[{"x":1,"y":13}]}})" << -40002;
    QTest::newRow("bad quality") << "preview/setquality" << R"({"chan_id":"$ONLINE_CHAN","quality":9})" << -40002;
    QTest::newRow("bad page") << "device/alllist" << R"({"page_index":0,"page_size":500})" << -40002;
    QTest::newRow("not json") << "user/info" << "flag=0" << -40001;
    QTest::newRow("json array") << "user/info" << "[1,2]" << -40001;
}

void SimTest::documentedErrors()
{
    QFETCH(QString, path);
    QFETCH(QString, request);
    QFETCH(int, ret);
    Wire w;
    QVERIFY(loggedIn(w));
    // callRaw sends the filled text as it is, with the hashed path as function id.
    const QJsonObject reply = w.callRaw(kCall, hashPath("/sdk/v4/" + path.toUtf8()), fill(request).toUtf8());
    // The transport result stays 0; the error is carried only in the body's ret.
    QCOMPARE(w.lastResult, 0);
    QCOMPARE(reply.value("ret").toInt(), ret);
}

// The history holds every alarm type and every sensor type of the alarm screens.
void SimTest::alarmTypesCovered()
{
    Wire w;
    QVERIFY(loggedIn(w));
    // 5000 rows in one page take in the whole history.
    const QJsonObject r = get(w, "alarm/history", QJsonObject{{"dev_id_list", QJsonArray{vars_["ROOT"]}}, {"page_index", 1}, {"page_size", 5000}});
    QSet<int> types, sensors;
    for (const QJsonValue &v : r.value("alarm_list").toArray()) {
        const QJsonObject a = v.toObject();
        types.insert(a.value("alarm_type").toInt());
        // sensor_type is collected only from alarms of type 11.
        if (a.value("alarm_type").toInt() == 11)
            sensors.insert(a.value("sensor_type").toInt());
    }
    // Type 10 is not among the types required here.
    for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13})
        QVERIFY2(types.contains(t), qPrintable(QString::number(t)));
    for (int s = 0; s <= 11; ++s)
        QVERIFY2(sensors.contains(s), qPrintable(QString::number(s)));
    // The type filter of the advanced search: temperature alarms only.
    const QJsonObject temp = get(w, "alarm/history", QJsonObject{{"dev_id_list", QJsonArray{vars_["ROOT"]}}, {"page_index", 1}, {"page_size", 5000},
                                                              {"alarm_type_list", QJsonArray{11}}, {"sensor_type_list", QJsonArray{1}}});
    QVERIFY(!temp.value("alarm_list").toArray().isEmpty());
    for (const QJsonValue &v : temp.value("alarm_list").toArray()) {
        QCOMPARE(v.toObject().value("alarm_type").toInt(), 11);
        QCOMPARE(v.toObject().value("sensor_type").toInt(), 1);
    }
}

void SimTest::statePersists()
{
    Wire w;
    QVERIFY(loggedIn(w));
    const QString dev = vars_["ONLINE_DEV"], chan = vars_["ONLINE_CHAN"];
    // The device id is passed as dp_id, which renames the device itself. The new name stays for
    // the rest of the run.
    QCOMPARE(get(w, "device/name", QJsonObject{{"dp_id", dev}, {"dp_name", "持久设备"}}).value("ret").toInt(), 0);
    Wire other; // another session sees the change
    // A second session under another account must see the rename, so the change is stored in the
    // simulator and not per session.
    QVERIFY(loggedIn(other, "root", "root123"));
    QCOMPARE(get(other, "device/detail", QJsonObject{{"dev_id", dev}}).value("dev_name").toString(), QString("持久设备"));
    bool seen = false;
    // Listing the device's organisation shows the device as a tree node with its id as gid, and
    // that node must carry the new name too.
    const QJsonObject kids = get(other, "group/list", QJsonObject{{"page_index", 1}, {"page_size", 500}, {"gid", vars_["ONLINE_DEV_ORG"]}, {"flag", 0}});
    for (const QJsonValue &v : kids.value("group_list").toArray())
        seen = seen || (v.toObject().value("gid").toString() == dev && v.toObject().value("gname").toString() == "持久设备");
    QVERIFY(seen);

    QJsonArray plan;
    for (int wd = 0; wd < 7; ++wd)
        plan.append(QJsonObject{{"week", wd}, {"plan_time", QJsonArray{QJsonObject{{"start_ts", 0}, {"end_ts", wd == 3 ? 0 : 43200}}}}});
    // Record type 1, cur_index 3 and enable 0 all differ from the values the catalogue row set, so
    // reading back the defaults would fail.
    QCOMPARE(get(w, "record/setplan", QJsonObject{{"dp_id", chan}, {"record_enable", 0}, {"record_type", 1}, {"cur_index", 3}, {"plan", plan}}).value("ret").toInt(), 0);
    const QJsonObject got = get(other, "record/getplan", QJsonObject{{"dp_id", chan}, {"record_type", 1}});
    QCOMPARE(got.value("plan").toArray(), plan);
    QCOMPARE(got.value("cur_index").toInt(), 3);
    QCOMPARE(got.value("record_enable").toInt(), 0);
    // A plan of the wrong shape is refused and changes nothing.
    QCOMPARE(get(w, "record/setplan", QJsonObject{{"dp_id", chan}, {"record_type", 1}, {"plan", QJsonArray{1}}}).value("ret").toInt(), -40002);
    QCOMPARE(get(other, "record/getplan", QJsonObject{{"dp_id", chan}, {"record_type", 1}}).value("plan").toArray(), plan);

    // The serial is used only here. The name filter then counts exactly one match.
    const QJsonObject added = get(w, "device/add", QJsonObject{{"dev_serial", "RMTC198765432"}, {"dev_name", "新加"}, {"org_id", vars_["ROOT"]}});
    QCOMPARE(added.value("ret").toInt(), 0);
    const QString id = added.value("dev_id").toString();
    QCOMPARE(get(w, "device/alllist", QJsonObject{{"page_index", 1}, {"page_size", 500}, {"condition", "新加"}}).value("all_size").toInt(), 1);
    // Adding the same serial again is refused with -20002 while the device exists.
    QCOMPARE(get(w, "device/add", QJsonObject{{"dev_serial", "RMTC198765432"}, {"org_id", vars_["ROOT"]}}).value("ret").toInt(), -20002);
    QCOMPARE(get(w, "device/remove", QJsonObject{{"dev_id", id}, {"dev_serial", "RMTC198765432"}}).value("ret").toInt(), 0);
    // Removing it a second time gives -20001, which shows the first remove took effect.
    QCOMPARE(get(w, "device/remove", QJsonObject{{"dev_id", id}, {"dev_serial", "RMTC198765432"}}).value("ret").toInt(), -20001);
    QCOMPARE(get(w, "device/alllist", QJsonObject{{"page_index", 1}, {"page_size", 500}, {"condition", "新加"}}).value("all_size").toInt(), 0);
}

// A push reaches a logged-in peer, laid out as a message frame (header 35).
void SimTest::pushDelivered()
{
    Wire w;
    QVERIFY(loggedIn(w, "company", "company123"));
    // The alarm is sent only to sessions of account company. sent is the number of sessions it
    // reached: 1, this connection.
    const QJsonObject sent = sim_->control(QJsonObject{{"cmd", "push_alarm"}, {"dev_id", vars_["SENSOR_DEV"]}, {"type", 11},
                                                       {"sensor_type", 1}, {"account", "company"}});
    QCOMPARE(sent.value("ret").toInt(), 0);
    QCOMPARE(sent.value("sent").toInt(), 1);
    RawFrame f;
    QVERIFY(w.read(f));
    const int n = f.body.size();
    // The message frame header is 35 bytes: the total size, two type bytes, a 4-byte message id at
    // offset 10 (read as such below), a zero byte, the session token, a second 8-byte value of 17,
    // and the body length.
    const QByteArray expected = QByteArray::fromHex("23400223") + be32(quint32(35 + n))
        + QByteArray::fromHex("00" "01" "001bb9a8" "00") + be64(quint64(w.token)) + be64(17) + be32(quint32(n)) + f.body;
    QCOMPARE(f.bytes.toHex(), expected.toHex());
    const QJsonObject alarm = QJsonDocument::fromJson(f.body).object();
    QCOMPARE(alarm.value("ret").toInt(), 0);
    QCOMPARE(alarm.value("type").toInt(), 11);
    QCOMPARE(alarm.value("sensorType").toInt(), 1);
    QCOMPARE(alarm.value("subDeviceId").toString(), vars_["SENSOR_DEV"]);
    QVERIFY(!alarm.value("dpName").toString().isEmpty());
    QVERIFY(!alarm.value("image").toArray().isEmpty());
    // The alarm joins the history, newest first.
    const QJsonObject hist = get(w, "alarm/history", QJsonObject{{"dev_id_list", QJsonArray{vars_["SENSOR_DEV"]}}, {"page_index", 1}, {"page_size", 20}});
    QCOMPARE(hist.value("alarm_list").toArray().at(0).toObject().value("alarm_type").toInt(), 11);
    QCOMPARE(hist.value("alarm_list").toArray().at(0).toObject().value("sensor_type").toInt(), 1);

    // An online change is pushed with message id 1817001 and persists.
    QCOMPARE(sim_->control(QJsonObject{{"cmd", "push_dev_online"}, {"dev_id", vars_["RMT_DEV"]}, {"state", 0}}).value("sent").toInt(), 1);
    QVERIFY(w.read(f));
    QCOMPARE(readBe32(f.bytes, 10), quint32(1817001));
    QCOMPARE(QJsonDocument::fromJson(f.body).object().value("state").toInt(), 0);
    QCOMPARE(get(w, "device/detail", QJsonObject{{"dev_id", vars_["RMT_DEV"]}}).value("dev_onlie").toString(), QString("0"));
    QCOMPARE(sim_->control(QJsonObject{{"cmd", "push_chan_online"}, {"chan_id", vars_["ONLINE_CHAN"]}, {"state", 1}}).value("sent").toInt(), 1);
    QVERIFY(w.read(f));
    QCOMPARE(readBe32(f.bytes, 10), quint32(1817002));
    QCOMPARE(QJsonDocument::fromJson(f.body).object().value("subDeviceId").toString(), vars_["ONLINE_CHAN"]);
}

void SimTest::controlDelayRefuseDrop()
{
    Wire w;
    QVERIFY(loggedIn(w));
    // Refusal with a result code: a response with an empty body.
    QCOMPARE(sim_->control(obj(R"({"cmd":"refuse_next","result":5})")).value("ret").toInt(), 0);
    get(w, "user/info", obj(R"({"flag":0})"));
    QCOMPARE(w.lastResult, 5);
    // 27 bytes is the header alone.
    QCOMPARE(w.lastFrame.bytes.size(), 27);
    // From offset 18: result code 5, a zero byte, body length 0.
    QCOMPARE(w.lastFrame.bytes.mid(18).toHex(), QByteArray("00000005" "00" "00000000"));
    // Refusal with a ret in the body.
    sim_->control(obj(R"({"cmd":"refuse_next","ret":-7})"));
    QCOMPARE(get(w, "user/info", obj(R"({"flag":0})")).value("ret").toInt(), -7);

    // A held call is answered after the next ones, once released.
    sim_->control(obj(R"({"cmd":"delay_next","ms":-1})"));
    // The sequence is taken from the Wire's counter, so the call made next by get() uses a
    // different sequence and its reply can be told apart.
    const qint64 heldSeq = ++w.seq;
    w.send(requestFrame(kCall, hashPath("/sdk/v4/user/info"), heldSeq, w.token, R"({"flag":0})"));
    // The held call does not block a later call on the same connection.
    QCOMPARE(get(w, "user/authcatalog", obj(R"({"flag":0})")).value("ret").toInt(), 0);
    QCOMPARE(sim_->control(obj(R"({"cmd":"release"})")).value("released").toInt(), 1);
    RawFrame f;
    QVERIFY(w.read(f));
    // The reply released late carries the held call's own sequence.
    QCOMPARE(qint64(readBe64(f.bytes, 10)), heldSeq);

    // Dropping the account's sessions closes the connection.
    QCOMPARE(sim_->control(obj(R"({"cmd":"drop","account":"admin"})")).value("dropped").toInt(), 1);
    QVERIFY(w.waitClosed());
}

// Heartbeats are answered by silence: the next frame is the call's answer.
void SimTest::heartbeatSilence()
{
    Wire w;
    QVERIFY(loggedIn(w));
    // Message id 1010999 with the token and an empty body, sent twice.
    w.send(messageFrame(1010999, w.token, QByteArray()));
    w.send(messageFrame(1010999, w.token, QByteArray()));
    const QJsonObject r = get(w, "user/authcatalog", obj(R"({"flag":0})"));
    QCOMPARE(r.value("ret").toInt(), 0);
    // The first frame read after the heartbeats is the call's reply, so neither heartbeat got an
    // answer.
    QCOMPARE(w.lastFrame.type, 2);
}

void SimTest::http()
{
    Wire w;
    QVERIFY(loggedIn(w));
    const QString base = QString("http://127.0.0.1:%1").arg(sim_->httpPort());
    int status = 0;
    // Recording prepared for download.
    const QString url = get(w, "record/file", QJsonObject{{"chan_id", vars_["ONLINE_CHAN"]}, {"start_ts", 1700000000}, {"end_ts", 1700000060}})
                            .value("down_url").toString();
    QVERIFY(url.startsWith(base));
    const QByteArray rec = httpGet(QUrl(url), &status);
    QCOMPARE(status, 200);
    // A raw H.264 stream of the span: 25 pictures a second, each loop from a key frame.
    QVERIFY(rec.size() > 60 * 25 * 8);
    // Annex B start codes, 4-byte or 3-byte.
    QVERIFY(rec.startsWith(QByteArray("\0\0\0\1", 4)) || rec.startsWith(QByteArray("\0\0\1", 3)));
    QCOMPARE(httpGet(QUrl(url), &status), rec); // the same bytes every time
    // HEAD gives the status with no body.
    QVERIFY(httpGet(QUrl(url), &status, "HEAD").isEmpty());
    QCOMPARE(status, 200);
    // Alarm picture is a JPEG.
    const QByteArray jpg = httpGet(QUrl(base + "/alarm/1.jpg"), &status);
    QCOMPARE(status, 200);
    // FF D8 is the start-of-image marker of JPEG.
    QVERIFY(jpg.startsWith("\xFF\xD8"));
    // Upload to an address handed out by upfileurl, then read back.
    const QString up = get(w, "icloud/upfileurl", obj(R"({"key":"{abcd-0001}","minute":43200})")).value("url").toString();
    QVERIFY(up.startsWith(base + "/upload/"));
    const QByteArray answer = httpGet(QUrl(up), &status, "PUT", "picture bytes");
    QCOMPARE(status, 200);
    QCOMPARE(QJsonDocument::fromJson(answer).object().value("ret").toInt(), 0);
    QCOMPARE(httpGet(QUrl(up), &status), QByteArray("picture bytes"));
    // The control interface sees the 13 bytes of "picture bytes" stored under the key.
    QCOMPARE(sim_->control(obj(R"({"cmd":"upload","key":"{abcd-0001}"})")).value("size").toInt(), 13);
    // A file that is ready only after two probes.
    const QUrl slow(url + "?ready_after=2");
    httpGet(slow, &status, "HEAD");
    QCOMPARE(status, 404);
    httpGet(slow, &status, "HEAD");
    QCOMPARE(status, 404);
    httpGet(slow, &status, "HEAD");
    QCOMPARE(status, 200);
    // Files of the HTTP root, and nothing outside it.
    QCOMPARE(httpGet(QUrl(base + "/Setup.exe"), &status), QByteArray("installer bytes"));
    QCOMPARE(status, 200);
    // Encoded dot segments that would climb above the HTTP root get 404.
    httpGet(QUrl(base + "/%2e%2e/%2e%2e/etc/passwd"), &status);
    QCOMPARE(status, 404);
    httpGet(QUrl(base + "/nothing/here"), &status);
    QCOMPARE(status, 404);
    // Web pages.
    const QByteArray page = httpGet(QUrl(QString("http://127.0.0.1:%1/monitor-platform/login?type=1").arg(sim_->webPort())), &status);
    QCOMPARE(status, 200);
    QVERIFY(page.contains("<html>"));
}

// Bad input on every port: the simulator keeps answering.
void SimTest::badInputIsSurvived()
{
    QByteArray noise;
    // A fixed seed, so the noise is the same on every run. Each byte is bits 16 to 23 of the
    // generator state.
    quint32 x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        noise += char(x >> 16);
    }
    // The control and HTTP ports get the same noise as the framed ports.
    for (quint16 port : {sim_->entryPort(), sim_->gatewayPort(), sim_->httpPort(), sim_->webPort(), sim_->controlPort()}) {
        Wire w;
        QVERIFY(w.open(port));
        w.send(noise);
        // A header announcing a huge body, then hang up.
        w.send(QByteArray::fromHex("2340022f7ffffff00101") + QByteArray(40, '\0'));
    }
    {
        Wire w;
        QVERIFY(w.open(sim_->gatewayPort()));
        // Login bodies that are no JSON object, a huge number, a wrong-typed field.
        for (const QByteArray &body : {QByteArray(""), QByteArray("[]"), QByteArray("{\"account\":5,\"passwd\":[1]}"),
                                       QByteArray("{\"account\":\"admin\",\"passwd\":\"") + QByteArray(100000, 'a') + "\"}"}) {
            // Message id 1740000 is the login call. Each bad body gets a reply with a non-zero
            // ret, and the connection stays open with result 0.
            const QJsonObject r = w.callRaw(1740000, 0, body);
            QCOMPARE(w.lastResult, 0);
            QVERIFY(r.value("ret").toInt() != 0);
        }
        // After those refusals, a proper login on the same connection still works.
        QCOMPARE(w.login("admin", "admin123"), 0);
        // Wrong-typed fields in every call are answered, never crash.
        for (const char *p : {"device/detail", "group/list", "alarm/history", "record/hourindex", "sensor/setzigbeethreshold",
                                 "spotcheck/set", "channel/list2", "icloud/playback", "face/identify", "alarm/setconfig"}) {
            // Every field here has the wrong type or an out-of-range value. The same object goes
            // to ten different operations.
            const QJsonObject r = get(w, p,
                                      obj(R"({"dev_id":[1],"gid":{},"page_index":"x","page_size":-5,"time":7,"dev_id_list":"a",
                                              "info_list":[1,"x",null],"temperature":"hot","chan_id_list":{},"alarm_config":{"region":[{"x":99}]}})"));
            QVERIFY2(w.lastResult == 0 && r.contains("ret"), p);
        }
    }
    // After all of it, the process must still be running and still answer on the entry port and
    // the control port.
    QVERIFY(sim_->process().state() == QProcess::Running);
    Wire ok;
    QVERIFY(ok.open(sim_->entryPort()));
    QCOMPARE(ok.callRaw(1021001, 0, R"({"type":2})").value("ret").toInt(), 0);
    QCOMPARE(sim_->control(obj(R"({"cmd":"ping"})")).value("ret").toInt(), 0);
}

// Paged lists of a large data set: the pages add up to all_size without
// repeats, and the tree rule asks no page past the end.
void SimTest::paging()
{
    // A separate instance with 3000 devices and its own seed. It ends when big goes out of scope.
    SimPeer big({"--devices", "3000", "--seed", "3"});
    // A sanitizer build, which unwinds a full stack on every allocation, needs about a
    // minute to build this data set.
    QVERIFY2(big.start(180000), qPrintable(big.error()));
    Wire w;
    QVERIFY(w.open(big.gatewayPort()));
    QCOMPARE(w.login("admin", "admin123"), 0);

    QSet<QString> ids;
    int pageIndex = 1, allSize = 0, requests = 0;
    const int pageSize = 500;
    for (;;) {
        // The same order is requested on each page. Duplicates or gaps would show in the id count
        // checked below.
        const QJsonObject r = w.call(kCall, "/sdk/v4/device/alllist", QJsonObject{{"page_index", pageIndex}, {"page_size", pageSize}, {"condition", ""}});
        ++requests;
        QCOMPARE(r.value("ret").toInt(), 0);
        QCOMPARE(r.value("page_size").toInt(), pageSize);
        allSize = r.value("all_size").toInt();
        const QJsonArray list = r.value("dev_list").toArray();
        // With all_size 3010, pages 1 to 6 hold 500 each and page 7 holds 3010 − 3000 = 10.
        const int expect = qMin(pageSize, allSize - (pageIndex - 1) * pageSize);
        QCOMPARE(list.size(), expect);
        for (const QJsonValue &v : list)
            ids.insert(v.toObject().value("dev_id").toString());
        // Stops on the first page that reaches the total, so the loop never asks for a page past
        // the end.
        if (allSize <= pageIndex * pageSize)
            break;
        ++pageIndex;
    }
    QVERIFY(allSize > 2900);
    QCOMPARE(ids.size(), allSize);
    // Equal to the rounded-up page count: (3010 + 499) / 500 = 7.
    QCOMPARE(requests, (allSize + pageSize - 1) / pageSize);
    // Past the end: an empty page with the same total.
    const QJsonObject past = w.call(kCall, "/sdk/v4/device/alllist", QJsonObject{{"page_index", pageIndex + 1}, {"page_size", pageSize}});
    QCOMPARE(past.value("dev_list").toArray().size(), 0);
    QCOMPARE(past.value("all_size").toInt(), allSize);
    // A page exactly as large as the list: one page holds everything.
    const QJsonObject exact = w.call(kCall, "/sdk/v4/device/alllist", QJsonObject{{"page_index", 1}, {"page_size", allSize}});
    QCOMPARE(exact.value("dev_list").toArray().size(), allSize);

    // Tree level of a region: hundreds of children over several pages.
    const QString root = w.call(kCall, "/sdk/v4/group/list", QJsonObject{{"page_index", 1}, {"page_size", 100}, {"gid", ""}})
                             .value("group_list").toArray().at(0).toObject().value("gid").toString();
    // The first child of the root is taken as the region whose children are paged below.
    const QString region = w.call(kCall, "/sdk/v4/group/list", QJsonObject{{"page_index", 1}, {"page_size", 100}, {"gid", root}})
                               .value("group_list").toArray().at(0).toObject().value("gid").toString();
    const int count = w.call(kCall, "/sdk/v4/group/getsubnodecount", QJsonObject{{"group_id", region}, {"type", 0}}).value("sub_node_count").toInt();
    QVERIFY(count > 100);
    QSet<QString> nodes;
    for (int p = 1;; ++p) {
        const QJsonObject r = w.call(kCall, "/sdk/v4/group/list", QJsonObject{{"page_index", p}, {"page_size", 100}, {"gid", region}, {"flag", 0}});
        QCOMPARE(r.value("all_size").toInt(), count);
        for (const QJsonValue &v : r.value("group_list").toArray())
            nodes.insert(v.toObject().value("gid").toString());
        // The same rule as for the device list: stop once p × 100 reaches all_size.
        if (r.value("all_size").toInt() <= p * 100)
            break;
    }
    QCOMPARE(nodes.size(), count);
    // Alarm history: 20 rows a page, floor((all + 19) / 20) pages.
    const QJsonObject h = w.call(kCall, "/sdk/v4/alarm/history", QJsonObject{{"dev_id_list", QJsonArray{root}}, {"page_index", 1}, {"page_size", 20}});
    const int alarms = h.value("all_size").toInt();
    QVERIFY(alarms > 20);
    // With 45 alarms, last = 64 / 20 = 3, and that page holds 45 − 40 = 5 rows.
    const int last = (alarms + 19) / 20;
    QCOMPARE(w.call(kCall, "/sdk/v4/alarm/history", QJsonObject{{"dev_id_list", QJsonArray{root}}, {"page_index", last}, {"page_size", 20}})
                 .value("alarm_list").toArray().size(), alarms - (last - 1) * 20);
}

// The same seed gives the same data; another seed another.
void SimTest::deterministicData()
{
    // Each call starts and then stops its own simulator. On failure it returns marker text instead
    // of a reply.
    auto snapshot = [](const QStringList &args) {
        SimPeer p(args);
        if (!p.start())
            return QByteArray("start failed");
        Wire w;
        if (!w.open(p.gatewayPort()) || w.login("admin", "admin123") != 0)
            return QByteArray("login failed");
        // One page of 5000 holds the whole default data set, so the whole list is compared.
        QJsonObject r = w.call(kCall, "/sdk/v4/device/alllist", QJsonObject{{"page_index", 1}, {"page_size", 5000}});
        return compact(r);
    };
    const QByteArray a = snapshot({"--seed", "11"});
    const QByteArray b = snapshot({"--seed", "11"});
    const QByteArray c = snapshot({"--seed", "12"});
    // Also catches the case where both runs failed the same way and returned equal marker text.
    QVERIFY(a.contains("dev_list"));
    QCOMPARE(a, b);
    QVERIFY(a != c);
}

void SimTest::idleLimitEndsTheRun()
{
    // The simulator gets no connection at all, so after the idle limit it must end by itself
    // within 15 s with exit code 0.
    SimPeer p({"--idle-limit", "1"});
    QVERIFY2(p.start(), qPrintable(p.error()));
    QVERIFY(p.process().waitForFinished(15000));
    QCOMPARE(p.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.process().exitCode(), 0);
}

// Runs under QCoreApplication. The network replies, the signal spies and the Wire waits all rely
// on its event loop.
QTEST_GUILESS_MAIN(SimTest)
#include "tst_sim.moc"
