/*
 * Runs the simulated platform as one Qt object. It binds loopback servers for the entry, gateway,
 * file, web, control, media and meeting ports. Entry connections answer gateway and version
 * queries; gateway connections log accounts in and pass calls to the Platform, which works on the
 * data set built from the options. The control port takes one JSON command per line, which can
 * push messages to logged-in sessions, delay, hold, refuse or override calls, and change the data
 * set. Every server's activity resets an idle clock, and finished(0) is emitted after the idle
 * limit or on a "quit" command.
 */
#include "simulator.h"

#include "calls/common.h"
#include "cloudclip.h"
#include "media/patternencoder.h"
#include "simlog.h"
#include "updatepackage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTcpSocket>

namespace sim {

namespace {

// Message ids of request frames. The entry answers kGatewayQuery, both roles answer kVersionQuery,
// and only the gateway answers logins and calls. kCall is checked against the session token in
// answerCall, while kNonAuthCall is not. The kPush* ids are sent as one-way messages to sessions.
constexpr qint32 kGatewayQuery = 1021000;
constexpr qint32 kVersionQuery = 1021001;
constexpr qint32 kLogin = 1740000;
constexpr qint32 kCall = 1740001;
constexpr qint32 kNonAuthCall = 1740002;
constexpr qint32 kPushAlarm = 1817000;
constexpr qint32 kPushDevState = 1817001;
constexpr qint32 kPushChanState = 1817002;

QByteArray toJson(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool portOption(const QString &value, quint16 &out)
{
    // Accepts 0 to 65535 and leaves out unchanged on failure. A value of 0 asks the server to take
    // any free port.
    bool ok = false;
    const uint v = value.toUInt(&ok);
    if (!ok || v > 65535)
        return false;
    out = quint16(v);
    return true;
}

QByteArray jpeg(const QString &seedText)
{
    // The picture is a 320x180 colour gradient shifted by the hash of the seed text, so the same
    // seed text always gives the same bytes.
    const uint32_t h = uint32_t(pathHash(seedText.toUtf8()));
    QImage img(320, 180, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = qRgb(int((x + h) & 0xff), int((y * 2 + (h >> 8)) & 0xff), int(((x ^ y) + (h >> 16)) & 0xff));
    }
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 80);
    return out;
}

// A still of a channel's test pattern (the colours of the live stream's pattern: a textured
// upper half, the lower half dark on the left and light on the right), for captures.
QByteArray patternStill(const QString &chanId)
{
    // h & 63 shifts the checker columns by 0 to 63 pixels, so each channel's still differs while
    // using the same colours.
    const uint32_t h = uint32_t(pathHash(chanId.toUtf8()));
    QImage img(352, 288, QImage::Format_RGB32);
    auto rgb = [](int y) {
        // Y'CbCr (BT.601, full range) with the pattern's flat chroma.
        const double cb = kPatternU - 128, cr = kPatternV - 128;
        return qRgb(qBound(0, int(y + 1.402 * cr), 255), qBound(0, int(y - 0.344 * cb - 0.714 * cr), 255),
                    qBound(0, int(y + 1.772 * cb), 255));
    };
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            int luma;
            // The lower half is split at the middle column. The upper half is a checkerboard of
            // 8-pixel cells whose luma alternates between 96 and 160; for example, with x + (h &
            // 63) = 8 and y = 0 the cell index is 1, giving luma 160.
            if (y >= img.height() / 2)
                luma = x < img.width() / 2 ? kPatternLeftLuma : kPatternRightLuma;
            else
                luma = 96 + int(((x + (h & 63)) / 8 + y / 8) % 2) * 64;
            line[x] = rgb(luma);
        }
    }
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 85);
    return out;
}

// Deterministic filler for recordings and clips: a short text header, then a pattern.
QByteArray filler(const QString &name, int size)
{
    // The pattern continues from the end of the header. Byte i is (i * 31 + h) & 0xff, so the
    // content depends only on name and size.
    QByteArray out = "SIMREC " + name.toUtf8() + "\n";
    const uint32_t h = uint32_t(pathHash(name.toUtf8()));
    out.reserve(size);
    for (int i = out.size(); i < size; ++i)
        out.append(char((i * 31 + h) & 0xff));
    // truncate also cuts the header when size is smaller than it; for example, size 4 gives
    // "SIMR".
    out.truncate(size);
    return out;
}

// Length of the file behind every cloud clip.
constexpr int kCloudClipSeconds = 6;

// A recording of `seconds` as a raw H.264 stream: the pattern at 176x144, 25 frames a
// second, its two-second loop repeated (each loop starts with a key frame).
QByteArray recordingFile(qint64 seconds, QString *error)
{
    StreamSpec spec;
    spec.width = 176;
    spec.height = 144;
    spec.fps = 25;
    // Each element of the returned units is taken as one frame's data. At 25 fps a two-second loop
    // has 50 units, so 10 seconds (250 frames) repeats the loop 5 times.
    const auto units = encodedPattern(spec, error);
    // An empty result means encoding failed, and the reason is in *error.
    if (!units || units->isEmpty())
        return {};
    QByteArray out;
    const qint64 frames = seconds * spec.fps;
    for (qint64 i = 0; i < frames; ++i)
        out += units->at(int(i % units->size())).data;
    return out;
}

} // namespace

QString usage()
{
    return QStringLiteral(
        "platform-sim: a simulated video-surveillance platform on 127.0.0.1\n"
        "  --port N            entry server port (default 39100; 0 = any free port)\n"
        "  --gateway-port N    gateway port (default 0 = any free port)\n"
        "  --http-port N       file service port (default 0)\n"
        "  --web-port N        web pages port (default 18081)\n"
        "  --control-port N    control interface port (default 0)\n"
        "  --media-port N      media host port (default 0)\n"
        "  --meeting-port N    meeting audio server UDP port (default 0)\n"
        "  --ports-file FILE   write the bound ports as JSON once listening\n"
        "  --seed N            data set seed (default 1)\n"
        "  --devices N         about N devices in the organisation tree (default 40)\n"
        "  --idle-limit S      exit after S seconds without client activity (default 900)\n"
        "  --http-root DIR     extra files served by the file service\n"
        "  --demo              push a plausible alarm or online change every few tens of seconds\n"
        "  --demo-interval S   seconds between demo pushes (default 20)\n"
        "  --live-password P   password of the demo account \"live\" (default live123)\n");
}

QString parseOptions(const QStringList &args, Options &opt)
{
    // Returns an empty string on success, "help" for --help or -h, and otherwise a message naming
    // the option. Options that are not given keep the defaults already in opt.
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto value = [&](QString &out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        bool ok = true;
        // --demo is the only option that takes no value, so it is handled before value() consumes
        // the next argument.
        if (a == "--demo") {
            opt.demo = true;
            continue;
        }
        if (a == "--help" || a == "-h")
            return "help";
        // Every other argument consumes a value before it is recognised. An unknown option given
        // last is therefore reported as a missing value rather than as unknown.
        if (!value(v))
            return QStringLiteral("missing value after %1").arg(a);
        if (a == "--port")
            ok = portOption(v, opt.entryPort);
        else if (a == "--gateway-port")
            ok = portOption(v, opt.gatewayPort);
        else if (a == "--http-port")
            ok = portOption(v, opt.httpPort);
        else if (a == "--web-port")
            ok = portOption(v, opt.webPort);
        else if (a == "--control-port")
            ok = portOption(v, opt.controlPort);
        else if (a == "--media-port")
            ok = portOption(v, opt.mediaPort);
        else if (a == "--meeting-port")
            ok = portOption(v, opt.meetingPort);
        else if (a == "--ports-file")
            opt.portsFile = v;
        else if (a == "--seed")
            opt.seed = v.toULongLong(&ok);
        else if (a == "--devices") {
            // The device count must lie in 1..200000.
            opt.devices = v.toInt(&ok);
            ok = ok && opt.devices > 0 && opt.devices <= 200000;
        } else if (a == "--idle-limit") {
            opt.idleLimit = v.toInt(&ok);
            ok = ok && opt.idleLimit > 0;
        } else if (a == "--http-root")
            opt.httpRoot = v;
        else if (a == "--demo-interval") {
            opt.demoInterval = v.toInt(&ok);
            ok = ok && opt.demoInterval > 0;
        } else if (a == "--live-password")
            opt.livePassword = v;
        else
            return QStringLiteral("unknown option %1").arg(a);
        // ok stays true for options that take text (--ports-file, --http-root, --live-password),
        // so those never fail here.
        if (!ok)
            return QStringLiteral("bad value for %1: %2").arg(a, v);
    }
    return QString();
}

// The data set is built from the seed, the device count and the start time, and the platform works
// on that same instance. The face room's predicate admits only "live_" rooms whose second
// underscore-separated field names a channel marked face; for example, "live_c1_x" checks channel
// "c1".
Simulator::Simulator(const Options &opt, QObject *parent)
    : QObject(parent), opt_(opt), data_(opt.seed, opt.devices, QDateTime::currentSecsSinceEpoch()),
      platform_(data_),
      faceRoom_(media_, [this](const QString &room) {
          const Channel *c = room.startsWith("live_") ? data_.channel(room.section('_', 1, 1)) : nullptr;
          return c && c->face;
      }),
      rng_(opt.seed ^ 0x5eedull)
{
    // handleLogin compares this digest with the request's passwd after lowering its case.
    data_.accounts["live"].passwdMd5 = md5Hex(opt.livePassword);
    // up_url starts empty and is filled in by start() once the file service's port is known.
    version_ = QJsonObject{{"ret", 0}, {"cur_ver", "3.7.3.51"}, {"min_ver", "3.0.0.0"}, {"up_url", ""}};
    http_ = std::make_unique<HttpServer>("http", [this](const HttpRequest &r) { return serveFile(r); }, this);
    web_ = std::make_unique<HttpServer>("web", [this](const HttpRequest &r) { return serveWeb(r); }, this);
    // touch() is what keeps the idle limit from ending the simulator, so every server reports its
    // activity here.
    http_->onActivity = [this] { touch(); };
    web_->onActivity = [this] { touch(); };
    media_.onActivity = [this] { touch(); };
    meeting_.onActivity = [this] { touch(); };
    // The media host admits rooms the platform handed out, and test rooms with their key.
    media_.validate = [this](const QString &room, const QString &key) {
        return platform_.issuedKeys.value(room) == key || key == MediaHost::testKey(room);
    };
    // Entry and gateway share the accept code; the role passed along decides which messages
    // onFrame answers.
    connect(&entry_, &QTcpServer::newConnection, this, [this] { acceptFrames(&entry_, Entry); });
    connect(&gateway_, &QTcpServer::newConnection, this, [this] { acceptFrames(&gateway_, Gateway); });
    connect(&control_, &QTcpServer::newConnection, this, &Simulator::acceptControl);
    connect(&idleTimer_, &QTimer::timeout, this, &Simulator::checkIdle);
    connect(&demoTimer_, &QTimer::timeout, this, &Simulator::demoTick);
    connect(&burstTimer_, &QTimer::timeout, this, &Simulator::burstTick);
}

Simulator::~Simulator() = default;

bool Simulator::start()
{
    struct Bind {
        const char *name;
        std::function<bool()> listen;
        std::function<QString()> error;
    };
    // Servers are bound in this order. A failure stops start() at that server, except for the web
    // server.
    const QList<Bind> binds = {
        {"entry", [this] { return entry_.listen(QHostAddress::LocalHost, opt_.entryPort); }, [this] { return entry_.errorString(); }},
        {"gateway", [this] { return gateway_.listen(QHostAddress::LocalHost, opt_.gatewayPort); }, [this] { return gateway_.errorString(); }},
        {"http", [this] { return http_->listen(opt_.httpPort); }, [this] { return http_->errorString(); }},
        {"web", [this] { return web_->listen(opt_.webPort); }, [this] { return web_->errorString(); }},
        {"control", [this] { return control_.listen(QHostAddress::LocalHost, opt_.controlPort); }, [this] { return control_.errorString(); }},
        {"media", [this] { return media_.listen(opt_.mediaPort); }, [this] { return media_.errorString(); }},
        {"meeting", [this] { return meeting_.listen(opt_.meetingPort); }, [this] { return meeting_.errorString(); }},
    };
    for (const Bind &b : binds) {
        if (!b.listen()) {
            simLog(QStringLiteral("cannot listen (%1): %2").arg(QLatin1String(b.name), b.error()));
            // The web pages are a nicety; a busy port 18081 must not stop the demo.
            if (QLatin1String(b.name) == QLatin1String("web"))
                continue;
            return false;
        }
    }
    // The base URL needs the file service's actual port, which is only known after listen when
    // port 0 was asked for. Alarm media URLs and the default update URL are built from it.
    data_.httpBase = QStringLiteral("http://127.0.0.1:%1").arg(http_->port());
    platform_.mediaPort = media_.port();
    if (version_.value("up_url").toString().isEmpty())
        version_["up_url"] = data_.httpBase + "/update/Setup.exe";
    simLog("data set: " + data_.summary());
    const QByteArray portsJson = toJson(ports());
    if (!opt_.portsFile.isEmpty()) {
        QSaveFile f(opt_.portsFile);
        // QSaveFile writes to a temporary file and renames it on commit, so a reader of the ports
        // file sees either no file or the complete JSON.
        if (!f.open(QIODevice::WriteOnly) || f.write(portsJson) != portsJson.size() || !f.commit()) {
            simLog("cannot write the ports file " + opt_.portsFile);
            return false;
        }
    }
    simLog("ports " + QString::fromUtf8(portsJson));
    // Idle time is counted from here and checked once a second.
    idle_.start();
    idleTimer_.start(1000);
    if (opt_.demo) {
        demoTimer_.start(opt_.demoInterval * 1000);
        simLog(QStringLiteral("demo pushes every %1 s").arg(opt_.demoInterval));
        // Demo mode also starts the face room's automatic activity.
        faceRoom_.setAuto(true);
    }
    return true;
}

QJsonObject Simulator::ports() const
{
    // Ports bound as 0 report the port actually chosen. The process id is included alongside them.
    return QJsonObject{{"entry", entry_.serverPort()}, {"gateway", gateway_.serverPort()},
                       {"http", http_->port()}, {"web", web_->port()}, {"control", control_.serverPort()},
                       {"media", media_.port()}, {"meeting", meeting_.port()},
                       {"pid", QCoreApplication::applicationPid()}};
}

void Simulator::checkIdle()
{
    // For example, an idle limit of 900 fires once 900000 ms have passed since the last touch().
    if (idle_.elapsed() >= qint64(opt_.idleLimit) * 1000) {
        simLog(QStringLiteral("no client activity for %1 s, exiting").arg(opt_.idleLimit));
        // Stopping the idle timer keeps finished(0) from being emitted again on later ticks.
        idleTimer_.stop();
        demoTimer_.stop();
        emit finished(0);
    }
}

// ---------------------------------------------------------------- frames
void Simulator::acceptFrames(QTcpServer *server, Role role)
{
    // Each connection gets the next link id. links_ holds the open links that sessions(), pushes
    // and drops look through, until linkClosed removes them.
    while (QTcpSocket *s = server->nextPendingConnection()) {
        auto *link = new FrameLink(s, ++linkSeq_, this);
        links_.append(link);
        link->onActivity = [this](FrameLink *) { touch(); };
        link->onFrame = [this, role](FrameLink *l, const Frame &f) { onFrame(role, l, f); };
        connect(link, &FrameLink::closed, this, &Simulator::linkClosed);
        simLog(QStringLiteral("%1: connection %2").arg(role == Entry ? "entry" : "gateway", link->peer()));
        touch();
    }
}

void Simulator::linkClosed(FrameLink *link)
{
    simLog(QStringLiteral("connection %1 closed%2").arg(link->peer(), link->account.isEmpty() ? QString() : " (" + link->account + ")"));
    links_.removeAll(link);
    // The link is deleted later rather than at once, because this slot runs from the link's own
    // closed signal.
    link->deleteLater();
}

void Simulator::onFrame(Role role, FrameLink *link, const Frame &f)
{
    // Only requests get an answer; messages and any other frame type are ignored.
    if (f.type == SL_FRAME_MESSAGE)
        return; // heartbeats and other one-way messages are answered by silence
    if (f.type != SL_FRAME_REQUEST)
        return;
    // A message id that does not fit the connection's role falls through to the "unknown message"
    // answer below. For example, a gateway query sent to the gateway gets ErrUnknownOp with frame
    // result 0.
    switch (f.msgId) {
    case kGatewayQuery:
        if (role == Entry) {
            // A body set by set_gateway_reply is sent as given, even when it is not JSON.
            // Otherwise the answer points at the gateway's bound port.
            const QByteArray body = gatewayReply_.isEmpty()
                ? toJson({{"ret", 0}, {"ip", "127.0.0.1"}, {"port", gateway_.serverPort()}})
                : gatewayReply_;
            simLog(QStringLiteral("entry: gateway query from %1").arg(link->peer()));
            link->sendResponse(f, 0, body);
            return;
        }
        break;
    case kVersionQuery:
        simLog(QStringLiteral("version query from %1").arg(link->peer()));
        // Held queries are answered when hold_version is turned off.
        if (holdVersion_) {
            heldVersions_.append(Held{link, f});
            return;
        }
        link->sendResponse(f, 0, toJson(version_));
        return;
    case kLogin:
        if (role == Gateway) {
            handleLogin(link, f);
            return;
        }
        break;
    case kCall:
    case kNonAuthCall:
        if (role == Gateway) {
            handleCall(link, f);
            return;
        }
        break;
    default:
        break;
    }
    link->sendResponse(f, 0, toJson({{"ret", ErrUnknownOp}, {"msg", "unknown message"}}));
}

void Simulator::handleLogin(FrameLink *link, const Frame &f)
{
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.body, &pe);
    // Every answer carries the code in both errorNo and ret, and extra members are merged in
    // first.
    auto answer = [&](int code, const QString &msg, const QJsonObject &extra = {}) {
        QJsonObject o = extra;
        o["errorNo"] = code;
        o["ret"] = code;
        o["msg"] = msg;
        link->sendResponse(f, 0, toJson(o));
    };
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        answer(ErrNotJson, "request is not a JSON object");
        return;
    }
    const QJsonObject req = doc.object();
    const QString name = req.value("account").toString();
    const QString passwd = req.value("passwd").toString().toLower();
    const bool force = req.value("force").toInt() != 0;
    auto it = data_.accounts.constFind(name);
    int code = 0;
    QString msg = "OK";
    // Checks run in this order: unknown account (-10000), wrong password (-10001), the account's
    // own loginError, and then a conflicting session (-10003). Only the first failing check is
    // reported.
    if (it == data_.accounts.constEnd()) {
        code = -10000;
        msg = "account does not exist";
    } else if (passwd != it->passwdMd5) {
        code = -10001;
        msg = "wrong password";
    } else if (it->loginError != 0) {
        code = it->loginError;
        msg = code == -10002 ? "account suspended" : "account may not log in";
    } else {
        QList<FrameLink *> others;
        // The link that is logging in is not counted, so logging in again on the same connection
        // never conflicts.
        for (FrameLink *l : sessions(name))
            if (l != link)
                others << l;
        if (!others.isEmpty() && !force) {
            code = -10003;
            msg = "account logged in elsewhere";
        } else {
            // A forced login closes every other session of the account before this one is granted.
            for (FrameLink *l : others) {
                simLog(QStringLiteral("gateway: %1 logged in elsewhere, closing %2").arg(name, l->peer()));
                l->close();
            }
        }
    }
    simLog(QStringLiteral("gateway: login %1 from %2%3 -> %4").arg(name, link->peer(), force ? " (forced)" : "").arg(code));
    if (code != 0) {
        answer(code, msg);
        return;
    }
    // The 64-bit value shifted right by 11 leaves 53 bits, and |1 keeps the token from being zero.
    // answerCall compares kCall frames' sessionId with this value.
    link->token = qint64((rng_.next() >> 11) | 1u); // fits a JSON number exactly
    link->account = name;
    answer(0, msg, {{"token", double(link->token)}, {"version_code", 3070351}, {"version", "3.7.3.51"}});
}

void Simulator::handleCall(FrameLink *link, const Frame &f)
{
    // The first directive for this call: one without a path, or one naming its path.
    const QString path = platform_.pathOf(f.funcId);
    // Directives are scanned in the order they were added. One with an empty path matches any
    // call. A matching directive with after > 0 is counted down and skipped, and the scan goes on,
    // so refuse_next with after 2 lets two matching calls through and refuses the third.
    int which = -1;
    for (int i = 0; i < directives_.size() && which < 0; ++i) {
        Directive &d = directives_[i];
        if (!d.path.isEmpty() && d.path != path)
            continue;
        if (d.after > 0)
            --d.after;
        else
            which = i;
    }
    if (which >= 0) {
        // The chosen directive is removed, so each directive acts on a single call.
        const Directive d = directives_.takeAt(which);
        if (d.refuse) {
            simLog(QStringLiteral("gateway: call %1 refused by control").arg(path));
            // The answer follows this precedence: a text body sent as is, then a JSON answer with
            // the given ret, and otherwise the directive's frame result with an empty body.
            if (d.useBody)
                link->sendResponse(f, 0, d.body);
            else if (d.useRet)
                link->sendResponse(f, 0, toJson({{"ret", d.ret}, {"msg", "refused"}}));
            else
                link->sendResponse(f, d.result, QByteArray());
            return;
        }
        // A negative delay (delay_next without "ms") holds the call until the "release" command. A
        // delay of 0 consumes the directive and answers at once.
        if (d.delayMs < 0) {
            held_.append(Held{link, f});
            simLog(QStringLiteral("gateway: call %1 held by control").arg(platform_.pathOf(f.funcId)));
            return;
        }
        if (d.delayMs > 0) {
            // The QPointer lets answerCall skip a link that was deleted while the timer ran.
            QPointer<FrameLink> p(link);
            QTimer::singleShot(d.delayMs, this, [this, p, f] { answerCall(p, f); });
            return;
        }
    }
    answerCall(link, f);
}

void Simulator::answerCall(QPointer<FrameLink> link, const Frame &f)
{
    // Delayed and held calls come back through here, so a link closed in the meantime gets no
    // answer.
    if (!link || !link->isOpen())
        return;
    const QString path = platform_.pathOf(f.funcId);
    QJsonObject reply;
    // kCall requires a logged-in link and a sessionId equal to its token. This check runs before
    // overrides, so an override never answers a call that is not logged in.
    if (f.msgId == kCall && (link->account.isEmpty() || f.sessionId != link->token)) {
        reply = QJsonObject{{"ret", ErrNotLoggedIn}, {"msg", "not logged in"}};
    } else if (overrides_.contains(path)) {
        Override &o = overrides_[path];
        const QByteArray body = o.body;
        // Counted and kept as the platform's own answers are (last_request).
        platform_.callCount[path] += 1;
        platform_.lastRequest[path] = QJsonDocument::fromJson(f.body).object();
        // times counts down only from a positive value; for example, 2 answers two calls and then
        // the override is removed. A value of 0 or below never expires.
        if (o.times > 0 && --o.times == 0)
            overrides_.remove(path);
        simLog(QStringLiteral("gateway: %1 %2 -> overridden (%3 bytes)").arg(link->account, path).arg(body.size()));
        link->sendResponse(f, 0, body);
        return;
    } else {
        // An unknown funcId gives an empty path; the platform answers ErrUnknownOp, and the log
        // names the function id instead.
        reply = platform_.call(f.funcId, f.body, Caller{link->account});
    }
    simLog(QStringLiteral("gateway: %1 %2 -> %3").arg(link->account.isEmpty() ? "-" : link->account,
                                                       path.isEmpty() ? QStringLiteral("function %1").arg(f.funcId) : path)
               .arg(reply.value("ret").toInt()));
    link->sendResponse(f, 0, toJson(reply));
}

QList<FrameLink *> Simulator::sessions(const QString &account) const
{
    QList<FrameLink *> out;
    // An empty account selects every open, logged-in link. Links that have not logged in are never
    // included.
    for (FrameLink *l : links_)
        if (l->isOpen() && !l->account.isEmpty() && (account.isEmpty() || l->account == account))
            out << l;
    return out;
}

int Simulator::pushRaw(qint32 msgId, const QByteArray &body, const QString &account)
{
    const QList<FrameLink *> targets = sessions(account);
    for (FrameLink *l : targets)
        l->sendMessage(msgId, body);
    simLog(QStringLiteral("push %1 to %2 session(s)").arg(msgId).arg(targets.size()));
    // The returned count is the number of sessions the message was written to.
    return targets.size();
}

int Simulator::push(qint32 msgId, const QJsonObject &body, const QString &account)
{
    return pushRaw(msgId, toJson(body), account);
}

// ---------------------------------------------------------------- pushes
QJsonObject Simulator::pushAlarm(const QJsonObject &cmd)
{
    // The device is chosen from dev_id, then from the device that owns chan_id, and then at
    // random.
    QString devId = cmd.value("dev_id").toString();
    if (devId.isEmpty() && cmd.contains("chan_id")) {
        if (const Device *d = data_.deviceOfChannel(cmd.value("chan_id").toString()))
            devId = d->id;
    }
    if (devId.isEmpty()) {
        // A sensor alarm asked for without a device comes from a device with sensors.
        const bool sensorAsked = cmd.value("type").toInt() == 11;
        QStringList online;
        // For a random choice, only online devices with channels that are not sub-platforms
        // qualify, and for a sensor alarm (type 11) only those with sensors.
        for (const Device &d : qAsConst(data_.devices))
            if (d.online && !d.chans.isEmpty() && !d.subPlatform && (!sensorAsked || !d.sensors.isEmpty()))
                online << d.id;
        // Sorting removes the hash's iteration order, so the choice depends only on the seeded
        // random sequence.
        std::sort(online.begin(), online.end());
        if (online.isEmpty())
            return {{"ret", -1}, {"msg", "no online device"}};
        devId = online[int(rng_.next() % uint64_t(online.size()))];
    }
    const Device *d = data_.device(devId);
    if (!d)
        return {{"ret", -20001}, {"msg", "device not found"}};
    // Without "type", a device with sensors raises a sensor alarm (11), and any other device
    // raises type 1.
    const int type = cmd.value("type").toInt(d->sensors.isEmpty() ? 1 : 11);
    int sensorType = cmd.value("sensor_type").toInt(-1);
    if (type == 11 && sensorType < 0)
        sensorType = d->sensors.isEmpty() ? 0 : d->sensors[int(rng_.next() % uint64_t(d->sensors.size()))].type;
    // A sensor type of -1 (not a sensor alarm) is passed on as 0.
    Alarm a = data_.makeAlarm(devId, type, std::max(0, sensorType), QDateTime::currentSecsSinceEpoch());
    // chan_id replaces the alarm's channel only when it names an existing channel.
    if (cmd.contains("chan_id") && data_.channel(cmd.value("chan_id").toString()))
        a.chanId = data_.channel(cmd.value("chan_id").toString())->id;
    // The alarm is stored in the data set, so the platform's alarm queries include it.
    data_.alarms.append(a);
    QJsonArray images, videos;
    for (const QString &p : a.images)
        images.append(QJsonObject{{"key", data_.httpBase + p}});
    for (const QString &p : a.videos)
        videos.append(QJsonObject{{"key", data_.httpBase + p}});
    // A sensor alarm names the device as subDeviceId and carries chnList [1]; other alarms name
    // their channel and carry an empty list.
    QJsonObject body{{"ret", 0}, {"type", a.type}, {"sensorType", a.sensorType}, {"sensorAddr", a.sensorAddr},
                     {"dpName", a.chanId.isEmpty() ? d->name : data_.channels.value(a.chanId).name},
                     {"alarmTime", QDateTime::fromSecsSinceEpoch(a.ts).toString("yyyy-MM-dd hh:mm:ss")},
                     {"deviceId", d->id}, {"subDeviceId", a.type == 11 ? d->id : a.chanId},
                     {"chnList", a.type == 11 ? QJsonArray{1} : QJsonArray{}}, {"context", a.context},
                     {"image", images}, {"video", videos}};
    const int sent = push(kPushAlarm, body, cmd.value("account").toString());
    return {{"ret", 0}, {"sent", sent}, {"body", body}};
}

// {"cmd":"push_alarm_burst","count":N,"rate":R} pushes N alarms (as push_alarm with the
// other fields of the command) at R a second; a new burst replaces a running one.
QJsonObject Simulator::pushAlarmBurst(const QJsonObject &cmd)
{
    const int count = cmd.value("count").toInt(0);
    const int rate = cmd.value("rate").toInt(10);
    // count must lie in 1..1000000 and rate in 1..10000.
    if (count < 1 || count > 1000000 || rate < 1 || rate > 10000)
        return {{"ret", -1}, {"msg", "count 1..1000000 and rate 1..10000 a second"}};
    // The remaining fields of the command are reused for every alarm of the burst. Starting a new
    // burst resets the counters and the clock, replacing any running burst.
    burst_ = cmd;
    burst_.remove("cmd");
    burstLeft_ = count;
    burstRate_ = rate;
    burstSent_ = 0;
    burstClock_.start();
    // The interval is 1000 / rate ms, but at least 1 ms; for example, rate 10 gives 100 ms. At
    // high rates the ticks cannot keep up, and burstTick's catch-up makes up the difference.
    burstTimer_.start(std::max(1, 1000 / rate));
    return {{"ret", 0}, {"count", count}, {"rate", rate}};
}

void Simulator::burstTick()
{
    // Catch up with the clock so the rate holds when ticks come late.
    const qint64 due = std::min<qint64>(burstLeft_ + burstSent_, burstClock_.elapsed() * burstRate_ / 1000 + 1);
    while (burstSent_ < due && burstLeft_ > 0) {
        pushAlarm(burst_);
        ++burstSent_;
        --burstLeft_;
    }
    if (burstLeft_ <= 0)
        burstTimer_.stop();
}

QJsonObject Simulator::pushDevOnline(const QJsonObject &cmd)
{
    QString devId = cmd.value("dev_id").toString();
    if (devId.isEmpty()) {
        // Sorted ids make the random choice reproducible. The max(1, ...) avoids a modulo by zero,
        // and with no devices value() returns an empty id, which is answered as "device not
        // found".
        QStringList ids = data_.devices.keys();
        std::sort(ids.begin(), ids.end());
        devId = ids.value(int(rng_.next() % uint64_t(std::max(1, int(ids.size())))));
    }
    Device *d = data_.device(devId);
    if (!d)
        return {{"ret", -20001}, {"msg", "device not found"}};
    // An explicit "state" sets the online flag; without it, the device's current state is toggled.
    const bool online = cmd.contains("state") ? cmd.value("state").toInt() != 0 : !d->online;
    d->online = online;
    // A device's channels follow its new state.
    for (const QString &c : d->chans)
        data_.channels[c].online = online;
    const QJsonObject body{{"ret", 0}, {"dpName", d->name}, {"deviceId", d->id}, {"state", online ? 1 : 0}};
    const int sent = push(kPushDevState, body, cmd.value("account").toString());
    return {{"ret", 0}, {"sent", sent}, {"body", body}};
}

QJsonObject Simulator::pushChanOnline(const QJsonObject &cmd)
{
    QString chanId = cmd.value("chan_id").toString();
    if (chanId.isEmpty()) {
        QStringList ids = data_.channels.keys();
        std::sort(ids.begin(), ids.end());
        chanId = ids.value(int(rng_.next() % uint64_t(std::max(1, int(ids.size())))));
    }
    Channel *c = data_.channel(chanId);
    if (!c)
        return {{"ret", -20004}, {"msg", "channel not found"}};
    // Without "state", the channel's current state is toggled.
    const bool online = cmd.contains("state") ? cmd.value("state").toInt() != 0 : !c->online;
    c->online = online;
    // A channel coming online also brings its device online. A channel going offline leaves the
    // device as it is.
    if (online && data_.device(c->devId))
        data_.devices[c->devId].online = true;
    const QJsonObject body{{"ret", 0}, {"dpName", c->name}, {"subDeviceId", c->id}, {"deviceId", c->devId},
                           {"state", online ? 1 : 0}};
    const int sent = push(kPushChanState, body, cmd.value("account").toString());
    return {{"ret", 0}, {"sent", sent}, {"body", body}};
}

void Simulator::demoTick()
{
    // Without logged-in sessions no push is made, so the random sequence is not advanced either.
    if (sessions().isEmpty())
        return;
    // Picks 0 to 5 push an alarm, 6 and 7 a device change, and 8 and 9 a channel change.
    const int pick = int(rng_.next() % 10);
    if (pick < 6)
        pushAlarm({});
    else if (pick < 8)
        pushDevOnline({});
    else
        pushChanOnline({});
}

// ---------------------------------------------------------------- control
void Simulator::acceptControl()
{
    while (QTcpSocket *s = control_.nextPendingConnection()) {
        // The socket is deleted once it disconnects, so nothing else keeps a pointer to it.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            touch();
            while (s->canReadLine()) {
                // Each complete line is one command and gets exactly one answer line. Empty lines
                // are skipped.
                const QByteArray line = s->readLine(1 << 20).trimmed();
                if (line.isEmpty())
                    continue;
                QJsonParseError pe{};
                const QJsonDocument doc = QJsonDocument::fromJson(line, &pe);
                QJsonObject answer;
                if (pe.error != QJsonParseError::NoError || !doc.isObject())
                    answer = {{"ret", ErrNotJson}, {"msg", "one JSON object per line"}};
                else
                    answer = control(doc.object());
                s->write(toJson(answer) + "\n");
                // The answer to "quit" is flushed at once, because finished(0) follows on the next
                // turn of the event loop.
                if (doc.object().value("cmd").toString() == "quit")
                    s->flush();
            }
            // More than 1 MiB pending without a complete line aborts the connection.
            if (s->bytesAvailable() > (1 << 20))
                s->abort();
        });
    }
}

QJsonObject Simulator::control(const QJsonObject &c)
{
    // Commands are matched in order by name. Anything unmatched is answered with ret -1.
    const QString cmd = c.value("cmd").toString();
    simLog("control: " + cmd);
    if (cmd == "ping")
        return {{"ret", 0}};
    if (cmd == "ports") {
        QJsonObject o = ports();
        o["ret"] = 0;
        return o;
    }
    if (cmd == "push_alarm")
        return pushAlarm(c);
    if (cmd == "push_alarm_burst")
        return pushAlarmBurst(c);
    if (cmd == "push_dev_online")
        return pushDevOnline(c);
    if (cmd == "push_chan_online")
        return pushChanOnline(c);
    // "repeat": the body is that many copies of "body"; "times": sent that many times (a
    // flood of large pushes from one control line).
    if (cmd == "push_raw") {
        const int msgId = c.value("msg_id").toInt();
        // The body is repeated 1 to 16M times and sent 1 to 100000 times. "sent" reports the
        // number of sessions reached in the last round.
        const QByteArray body = c.value("body").toString().toUtf8().repeated(qBound(1, c.value("repeat").toInt(1), 16 << 20));
        int sent = 0;
        for (int i = qBound(1, c.value("times").toInt(1), 100000); i > 0; --i)
            sent = pushRaw(msgId, body, c.value("account").toString());
        return {{"ret", 0}, {"sent", sent}};
    }
    if (cmd == "drop") {
        // Without "account", every logged-in session is closed.
        const QList<FrameLink *> targets = sessions(c.value("account").toString());
        for (FrameLink *l : targets)
            l->close();
        return {{"ret", 0}, {"dropped", targets.size()}};
    }
    if (cmd == "delay_next") {
        Directive d;
        // Without "ms" the call is held until "release"; a path restricts the directive to that
        // operation.
        d.delayMs = c.value("ms").toInt(-1);
        d.path = c.value("path").toString();
        directives_.append(d);
        return {{"ret", 0}};
    }
    if (cmd == "refuse_next") {
        Directive d;
        d.refuse = true;
        // "ret" is used only when it was given. The frame result defaults to -1 and is sent when
        // neither a text body nor ret applies.
        d.useRet = c.contains("ret");
        d.ret = c.value("ret").toInt(-1);
        d.result = c.value("result").toInt(-1);
        // "body": the answer's text as given (not JSON, or JSON missing members).
        d.useBody = c.value("body").isString();
        d.body = c.value("body").toString().toUtf8();
        d.path = c.value("path").toString();
        d.after = std::max(0, c.value("after").toInt(0));
        directives_.append(d);
        return {{"ret", 0}};
    }
    // Paged lists answer at most "rows" rows a page and say so in `page_size` (0: 5000).
    if (cmd == "page_limit") {
        const int rows = c.value("rows").toInt(0);
        // rows of 0 or below restores 5000, and larger values are capped at 5000; for example,
        // rows 20000 gives 5000.
        calls::pageLimit() = rows > 0 ? std::min(rows, 5000) : 5000;
        return {{"ret", 0}, {"rows", calls::pageLimit()}};
    }
    // Drops the delays and refusals not used yet.
    if (cmd == "forget_next") {
        const int n = directives_.size();
        directives_.clear();
        return {{"ret", 0}, {"forgotten", n}};
    }
    // {"cmd":"override_answer","path":"/sdk/v4/...","body":<object, or text sent as is>,
    // "repeat":"x", "count":N, "times":N}: calls of that path get this answer instead of the
    // platform's ("times" answers, every one when absent). With "repeat" the text body is
    // that string N times. {"cmd":"clear_overrides"} ends them all.
    if (cmd == "override_answer") {
        const QString path = c.value("path").toString();
        if (path.isEmpty())
            return {{"ret", -1}, {"msg", "no path"}};
        Override o;
        // The text is repeated 0 to 64M times, so a count of 0 gives an empty answer. A "body"
        // that is neither text nor an object is sent as "{}".
        if (c.value("repeat").isString())
            o.body = c.value("repeat").toString().toUtf8().repeated(qBound(0, c.value("count").toInt(1), 64 << 20));
        else if (c.value("body").isString())
            o.body = c.value("body").toString().toUtf8();
        else
            o.body = QJsonDocument(c.value("body").toObject()).toJson(QJsonDocument::Compact);
        // Without "times" the value is -1, and the override answers every call until
        // clear_overrides.
        o.times = c.value("times").toInt(-1);
        // A new override for the same path replaces the old one.
        overrides_.insert(path, o);
        return {{"ret", 0}, {"bytes", o.body.size()}};
    }
    if (cmd == "clear_overrides") {
        overrides_.clear();
        return {{"ret", 0}};
    }
    if (cmd == "release") {
        // The list is taken and cleared before answering. Links closed while their calls were held
        // are skipped by answerCall, but still counted in "released".
        const QList<Held> held = held_;
        held_.clear();
        for (const Held &h : held)
            answerCall(h.link, h.frame);
        return {{"ret", 0}, {"released", held.size()}};
    }
    // {"cmd":"hold_version","on":true}: version queries wait for an answer until "on" is
    // false, which answers the held ones.
    if (cmd == "hold_version") {
        // Turning the hold on leaves queued queries waiting. Turning it off answers all of them
        // with the current version answer, and "answered" also counts queries whose link has
        // closed.
        holdVersion_ = c.value("on").toBool();
        const QList<Held> held = holdVersion_ ? QList<Held>() : heldVersions_;
        if (!holdVersion_)
            heldVersions_.clear();
        for (const Held &h : held)
            if (h.link && h.link->isOpen())
                h.link->sendResponse(h.frame, 0, toJson(version_));
        return {{"ret", 0}, {"answered", held.size()}};
    }
    if (cmd == "set_version") {
        // Only the keys that were given are replaced. A non-zero "ret" makes later version answers
        // report that code, while this command's own answer always has ret 0 and shows the stored
        // object under "version".
        for (const char *k : {"ret", "cur_ver", "min_ver", "up_url"})
            if (c.contains(QLatin1String(k)))
                version_[QLatin1String(k)] = c.value(QLatin1String(k));
        QJsonObject o = version_;
        o["ret"] = 0;
        o["version"] = version_;
        return o;
    }
    if (cmd == "set_gateway_reply") {
        // An empty or missing body restores the default answer that points at the gateway port.
        gatewayReply_ = c.value("body").toString().toUtf8();
        return {{"ret", 0}};
    }
    if (cmd == "set_device") {
        Device *d = data_.device(c.value("dev_id").toString());
        if (!d)
            return {{"ret", -20001}};
        if (c.contains("online")) {
            // Setting a device's online state also sets every one of its channels to the same
            // state.
            d->online = c.value("online").toInt() != 0;
            for (const QString &ch : d->chans)
                data_.channels[ch].online = d->online;
        }
        // What the device answers to a network speed test.
        if (c.contains("speed_test"))
            d->speedTest = c.value("speed_test").toInt() != 0;
        if (c.contains("last_speed"))
            d->lastSpeed = qint64(c.value("last_speed").toDouble());
        return {{"ret", 0}};
    }
    // Stores a recording plan or motion configuration on a channel as given, unchecked, so
    // tests can see how a client takes a malformed one; "live_room" makes its live view
    // play that media room (a pattern of a given size, for benchmarks).
    if (cmd == "set_channel_config") {
        Channel *ch = data_.channel(c.value("chan_id").toString());
        if (!ch)
            return {{"ret", -20004}};
        // Only values of the expected JSON type are stored; other members are ignored.
        if (c.value("record_plan").isObject())
            ch->recordPlan[0] = c.value("record_plan").toObject();
        if (c.value("motion").isObject())
            ch->motion = c.value("motion").toObject();
        if (c.value("live_room").isString())
            ch->liveRoom = c.value("live_room").toString();
        // quality is clamped to 1..4.
        if (c.value("quality").isDouble())
            ch->quality = qBound(1, c.value("quality").toInt(), 4);
        return {{"ret", 0}};
    }
    // Record files handed out from now on send their first 64 KB and then nothing.
    if (cmd == "record_file_stall") {
        // Without "on", stalling is turned on.
        platform_.stallRecordFiles = c.value("on").toBool(true);
        return {{"ret", 0}};
    }
    if (cmd == "sessions") {
        QJsonArray list;
        for (FrameLink *l : sessions())
            list.append(QJsonObject{{"account", l->account}, {"link", l->id()}});
        return {{"ret", 0}, {"sessions", list}};
    }
    if (cmd == "last_request") {
        const QString path = c.value("path").toString();
        // ret is -1 for a path that never had a call parsed as JSON. count can still be non-zero,
        // because calls with bodies that fail to parse are counted.
        return {{"ret", platform_.lastRequest.contains(path) ? 0 : -1},
                {"request", platform_.lastRequest.value(path)}, {"count", platform_.callCount.value(path)}};
    }
    if (cmd == "upload") {
        const QString key = c.value("key").toString();
        // An upload of zero bytes is reported as missing (ret -1), like no upload at all.
        return {{"ret", platform_.uploads.value(key).isEmpty() ? -1 : 0},
                {"size", platform_.uploads.value(key).size()},
                {"md5", QString::fromLatin1(QCryptographicHash::hash(platform_.uploads.value(key), QCryptographicHash::Md5).toHex())}};
    }
    if (cmd == "media_key")
        return {{"ret", 0}, {"key", MediaHost::testKey(c.value("room").toString())}};
    if (cmd == "media_push") {
        const QByteArray body = QByteArray::fromBase64(c.value("body_b64").toString().toLatin1());
        // The body is given as base64 and decoded before it is sent to the room.
        return {{"ret", 0}, {"sent", media_.push(c.value("room").toString(), c.value("msg_id").toInt(), body)}};
    }
    if (cmd == "media_refuse_next") {
        media_.refuseNext(c.value("room").toString(), c.value("msg_id").toInt(), c.value("result").toInt(-1));
        return {{"ret", 0}};
    }
    if (cmd == "media_close")
        return {{"ret", 0}, {"closed", media_.closeRoom(c.value("room").toString())}};
    if (cmd == "talk_received")
        return media_.talkRooms().report(c.value("room").toString(), c.value("ms").toInt(2000));
    if (cmd == "talk_clear") {
        media_.talkRooms().clear(c.value("room").toString());
        return {{"ret", 0}};
    }
    if (cmd == "meeting_parties")
        return meeting_.parties();
    if (cmd == "meeting_received")
        return meeting_.received(c.value("src").toInt(), c.value("frames").toInt(16));
    if (cmd == "meeting_inject")
        return meeting_.inject(c.value("room").toString(), c.value("hz").toInt(800), c.value("seconds").toInt(30),
                               c.value("src").toInt(200));
    if (cmd == "meeting_stop_inject") {
        meeting_.stopInjections();
        return {{"ret", 0}};
    }
    if (cmd == "meeting_close")
        return {{"ret", meeting_.closeParty(c.value("src").toInt()) ? 0 : -1}};
    if (cmd == "media_stats") {
        QJsonObject o = media_.stats();
        o["ret"] = 0;
        o["requests"] = media_.controlRequests();
        return o;
    }
    // Every command beginning with "face_" goes to the face room, which may change the platform.
    if (cmd.startsWith("face_"))
        return faceRoom_.control(c, platform_);
    if (cmd == "quit") {
        // Deferring the signal lets this command's answer be written before the simulator
        // finishes.
        QTimer::singleShot(0, this, [this] { emit finished(0); });
        return {{"ret", 0}};
    }
    return {{"ret", -1}, {"msg", "unknown command"}};
}

// ---------------------------------------------------------------- HTTP
HttpResponse Simulator::serveFile(const HttpRequest &req)
{
    const QString path = req.path;
    // PUT and POST store the request body under /upload/<key>, with a key of 1 to 64 characters
    // from the allowed set. A later upload to the same key replaces the earlier one.
    if (req.method == "PUT" || req.method == "POST") {
        static const QRegularExpression up("^/upload/([A-Za-z0-9{}_-]{1,64})$");
        const auto m = up.match(path);
        if (!m.hasMatch())
            return {404, "application/json", R"({"ret":-1,"msg":"no such upload address"})"};
        platform_.uploads[m.captured(1)] = req.body;
        return {200, "application/json", toJson({{"ret", 0}, {"msg", "OK"}, {"size", req.body.size()}})};
    }
    if (req.method != "GET" && req.method != "HEAD")
        return {405, "text/plain", "method not allowed\n"};
    // A file that becomes ready only after some probes, as prepared downloads do.
    const int readyAfter = req.query.value("ready_after").toInt();
    // The counter is kept per path and per ready_after value. With ready_after=2, the first two
    // requests get 404 and the third and later ones get the file.
    if (readyAfter > 0) {
        int &seen = probes_[path + "?" + QString::number(readyAfter)];
        if (seen++ < readyAfter)
            return {404, "text/plain", "not ready\n"};
    }
    static const QRegularExpression rec("^/record/([0-9]+)_([0-9]+)_([0-9]+)\\.h264$");
    static const QRegularExpression pic("^/(alarm|capture|inspect|spotcheck|face)/([A-Za-z0-9_]+)\\.jpg$");
    static const QRegularExpression clip("^/(alarm|cloud)/([A-Za-z0-9_]+)\\.(h264|mp4)$");
    if (auto m = rec.match(path); m.hasMatch()) {
        // Only the difference between the two times matters: the file is that many seconds of the
        // pattern. For example, _1000_1060 gives 60 s, or 1500 frames, and a span outside 1..3600
        // s is refused.
        const qint64 span = m.captured(3).toLongLong() - m.captured(2).toLongLong();
        if (!data_.channels.contains(m.captured(1)) || span <= 0 || span > 3600)
            return {404, "text/plain", "no such recording\n"};
        QString error;
        const QByteArray file = recordingFile(span, &error);
        if (file.isEmpty())
            return {500, "text/plain", error.toUtf8() + "\n"};
        HttpResponse response{200, "application/octet-stream", file};
        // A stalling transfer: its first 64 KB (one read of the client's), then nothing.
        if (req.query.value("stall") == "1")
            response.sendOnly = qMin<qint64>(file.size() / 2, 64 * 1024);
        return response;
    }
    if (auto m = pic.match(path); m.hasMatch()) {
        if (m.captured(1) == "capture")
            return {200, "image/jpeg", patternStill(m.captured(2).section('_', 0, 0))};
        // A face picture is drawn for the person whose id can be parsed from the name. Every other
        // picture is a gradient seeded by its whole path.
        if (m.captured(1) == "face" && personOfFaceId(m.captured(2)) >= 0)
            return {200, "image/jpeg", cartoonFace(personOfFaceId(m.captured(2)), 1)};
        return {200, "image/jpeg", jpeg(path)};
    }
    // The update the version answer offers, with its detached signature.
    if (path == "/update/Setup.exe")
        return {200, "application/octet-stream", demoInstaller()};
    if (path == "/update/Setup.exe.sig")
        return {200, "application/octet-stream", testSignature(demoInstaller())};
    if (auto m = clip.match(path); m.hasMatch()) {
        if (m.captured(1) == "cloud" && m.captured(3) == "mp4") {
            // Every cloud clip is the same short MP4 of the pattern, made once; a "_bad"
            // clip is not a video at all.
            if (m.captured(2).endsWith("_bad"))
                return {200, "video/mp4", "this is not a video\n"};
            static const QByteArray clipFile = cloudClip(kCloudClipSeconds);
            if (clipFile.isEmpty())
                return {500, "text/plain", "no clip\n"};
            return {200, "video/mp4", clipFile};
        }
        // A recording linked to an alarm: ten seconds of the pattern as raw H.264.
        if (m.captured(1) == "alarm" && m.captured(3) == "h264") {
            QString error;
            static const QByteArray alarmClip = recordingFile(10, &error);
            if (alarmClip.isEmpty())
                return {500, "text/plain", "no clip\n"};
            return {200, "application/octet-stream", alarmClip};
        }
        // Any other clip is 256 KiB of filler seeded by its path.
        return {200, m.captured(3) == "mp4" ? "video/mp4" : "application/octet-stream", filler(path, 256 * 1024)};
    }
    if (path.startsWith("/upload/")) {
        // 8 is the length of "/upload/", so key is the rest of the path.
        const QString key = path.mid(8);
        if (!platform_.uploads.contains(key) || platform_.uploads.value(key).isEmpty())
            return {404, "text/plain", "nothing uploaded\n"};
        return {200, "application/octet-stream", platform_.uploads.value(key)};
    }
    if (!opt_.httpRoot.isEmpty()) {
        // A file from the extra root is served only when the path has no ".." segment and its
        // canonical path lies inside the canonical root. Readable files up to 256 MiB are sent;
        // others in the root get 403.
        const QString root = QFileInfo(opt_.httpRoot).canonicalFilePath();
        const QString rel = path.mid(1);
        if (!root.isEmpty() && !rel.isEmpty() && !rel.split('/').contains("..")) {
            const QFileInfo fi(QDir(root).filePath(rel));
            const QString canon = fi.canonicalFilePath();
            if (fi.isFile() && canon.startsWith(root + "/")) {
                QFile f(canon);
                if (f.open(QIODevice::ReadOnly) && f.size() <= (256ll << 20))
                    return {200, "application/octet-stream", f.readAll()};
                return {403, "text/plain", "cannot read\n"};
            }
        }
    }
    return {404, "text/plain", "not found\n"};
}

HttpResponse Simulator::serveWeb(const HttpRequest &req)
{
    if (req.method != "GET" && req.method != "HEAD")
        return {405, "text/plain", "method not allowed\n"};
    if (req.path.startsWith("/monitor-platform/export/")) {
        // The CSV starts with a UTF-8 byte order mark. Each group's row names its parent; a group
        // whose parent is not in the data set gets an empty parent name.
        QByteArray csv = "\xEF\xBB\xBF组织名称,上级组织,类型\n";
        for (const Group &g : qAsConst(data_.groups))
            csv += g.name.toUtf8() + "," + data_.groups.value(g.parent).name.toUtf8() + "," + (g.gtype == 2 ? "门店" : "组织") + "\n";
        return {200, "text/csv; charset=utf-8", csv};
    }
    // The path is HTML-escaped before it is placed in the page.
    QString p = req.path.toHtmlEscaped();
    const QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>视频监控平台</title></head>"
        "<body><h1>视频监控平台 (模拟)</h1><p>页面: %1</p><p>这是平台模拟器提供的网页。</p></body></html>\n").arg(p);
    return {200, "text/html; charset=utf-8", html.toUtf8()};
}

} // namespace sim
