// platform-sim: the entry server, the gateway, pushes, the control
// interface and the HTTP services around one data set.
#pragma once

#include "dataset.h"
#include "framelink.h"
#include "httpserver.h"
#include "media/faceroom.h"
#include "media/mediahost.h"
#include "media/meetingserver.h"
#include "platform.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <memory>

namespace sim {

struct Options {
    quint16 entryPort = 39100;
    quint16 gatewayPort = 0;
    quint16 httpPort = 0;
    quint16 webPort = 18081;
    quint16 controlPort = 0;
    quint16 mediaPort = 0;
    quint16 meetingPort = 0; // UDP
    QString portsFile;
    quint64 seed = 1;
    int devices = 40;
    int idleLimit = 900; // seconds without client activity
    QString httpRoot;
    bool demo = false;
    int demoInterval = 20; // seconds between demo pushes
    QString livePassword = "live123";
};

// Parses the command line (without the program name). Returns an empty
// text on success, else the complaint.
QString parseOptions(const QStringList &args, Options &opt);
QString usage();

class Simulator : public QObject
{
    Q_OBJECT
public:
    explicit Simulator(const Options &opt, QObject *parent = nullptr);
    ~Simulator() override;

    // Binds every port and writes the ports file. False: the complaint is logged.
    bool start();

    QJsonObject ports() const;
    // Runs one control command; the answer is a JSON object with "ret".
    QJsonObject control(const QJsonObject &cmd);

signals:
    void finished(int code);

private:
    enum Role { Entry, Gateway };
    void acceptFrames(QTcpServer *server, Role role);
    void onFrame(Role role, FrameLink *link, const Frame &f);
    void handleLogin(FrameLink *link, const Frame &f);
    void handleCall(FrameLink *link, const Frame &f);
    void answerCall(QPointer<FrameLink> link, const Frame &f);
    void linkClosed(FrameLink *link);
    QList<FrameLink *> sessions(const QString &account = QString()) const;
    int push(qint32 msgId, const QJsonObject &body, const QString &account = QString());
    int pushRaw(qint32 msgId, const QByteArray &body, const QString &account);

    QJsonObject pushAlarm(const QJsonObject &cmd);
    QJsonObject pushAlarmBurst(const QJsonObject &cmd);
    void burstTick();
    QJsonObject pushDevOnline(const QJsonObject &cmd);
    QJsonObject pushChanOnline(const QJsonObject &cmd);
    void demoTick();
    void touch() { idle_.restart(); }
    void checkIdle();
    void acceptControl();

    HttpResponse serveFile(const HttpRequest &req);
    HttpResponse serveWeb(const HttpRequest &req);

    Options opt_;
    Dataset data_;
    Platform platform_;
    QTcpServer entry_;
    QTcpServer gateway_;
    QTcpServer control_;
    std::unique_ptr<HttpServer> http_;
    std::unique_ptr<HttpServer> web_;
    MediaHost media_;
    FaceRoom faceRoom_;
    MeetingServer meeting_;
    QList<FrameLink *> links_;
    int linkSeq_ = 0;
    Rng rng_;

    QJsonObject version_;
    QByteArray gatewayReply_; // set by control: answered instead of the gateway address
    // What the next calls meet: a delay (ms; -1 holds until released) or a refusal.
    struct Directive {
        int delayMs = 0;
        bool refuse = false;
        int result = 0;  // response result with an empty body
        bool useRet = false;
        int ret = 0;     // or a body {"ret": ret}
        bool useBody = false;
        QByteArray body; // or this body as it is, with result 0
        QString path;    // only for calls of this path ("" any call)
        int after = 0;   // matching calls let through before this one applies
    };
    QList<Directive> directives_;
    // Answers that replace the platform's for a call path (the "answer override" control):
    // the body is sent as given, so tests can play a hostile or broken platform.
    struct Override {
        QByteArray body;
        int times = -1; // answers left; -1 until cleared
    };
    QHash<QString, Override> overrides_;
    struct Held {
        QPointer<FrameLink> link;
        Frame frame;
    };
    QList<Held> held_;
    // Version queries held by control ("hold_version") until it is turned off.
    bool holdVersion_ = false;
    QList<Held> heldVersions_;
    QHash<QString, int> probes_; // HTTP paths asked with ready_after, by count

    QElapsedTimer idle_;
    QTimer idleTimer_;
    QTimer demoTimer_;
    // A burst of alarms pushed at a rate (control "push_alarm_burst").
    QTimer burstTimer_;
    QElapsedTimer burstClock_;
    QJsonObject burst_;
    qint64 burstLeft_ = 0;
    qint64 burstSent_ = 0;
    int burstRate_ = 1;
};

} // namespace sim
