// The platform's operations: every "/sdk/v4/" path the client calls,
// dispatched by the hash of its path, working on the data set. The handlers of
// each catalogue area live in calls/<area>.cpp (addUser in user.cpp, ...).
#pragma once

#include "dataset.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace sim {

// Result codes of the simulator for faults of the request itself.
enum SimError {
    ErrNotJson = -40001,    // body is not a JSON object
    ErrBadField = -40002,   // a required field is missing or invalid
    ErrUnknownOp = -40004,  // no operation has this path hash
    ErrNotLoggedIn = -40100 // login-only call without a valid session token
};

// Hash of a path: h = h * 131 + signed byte over the UTF-8 bytes, wrapping
// in 32 bits, then the top bit cleared.
qint32 pathHash(const QByteArray &utf8);
// A deterministic 32-bit mix of a text and a salt, for the data set's choices.
uint32_t mix(const QString &s, uint32_t salt);

struct Caller {
    QString account; // empty for calls made without login
};

class Platform
{
public:
    explicit Platform(Dataset &ds);

    // All paths the platform answers, in catalogue order.
    static QStringList paths();

    // Path of a function id, empty when none is known.
    QString pathOf(qint32 funcId) const { return byHash_.value(funcId).path; }

    // Answers one call. body is the request as received.
    QJsonObject call(qint32 funcId, const QByteArray &body, const Caller &caller);

    // Media host named in view, playback and talk contexts.
    QString mediaHost = "127.0.0.1";
    quint16 mediaPort = 0;
    // Room -> key of every media context handed out, for the media host.
    QHash<QString, QString> issuedKeys;

    // Last request seen per path (for tests that check what a client sent).
    QHash<QString, QJsonObject> lastRequest;
    QHash<QString, int> callCount;

    Dataset &data() { return ds_; }
    QString url(const QString &path) const { return ds_.httpBase + path; }

    // Keys handed out by upfileurl, and the pictures uploaded under them.
    QHash<QString, QByteArray> uploads;
    // Statistics answers set by control per channel, instead of the channel's own figures.
    QHash<QString, QJsonObject> faceStatistics;
    // Record files handed out now stall halfway through their transfer.
    bool stallRecordFiles = false;

private:
    using Handler = std::function<QJsonObject(const QJsonObject &, const Caller &)>;
    struct Op {
        QString path;
        Handler fn;
    };
    void add(const QString &path, Handler fn);
    void addUser();
    void addGroup();
    void addDevice();
    void addChannel();
    void addPreview();
    void addRecord();
    void addAlarm();
    void addSensor();
    void addConfig();
    void addPlans();
    void addCloud();
    void addInspection();
    void addFace();

    QJsonObject groupNode(const Group &g) const;
    QJsonObject deviceNode(const Device &d) const;
    QJsonObject deviceItem(const Device &d) const;
    QString rootOf(const Caller &c) const;
    QStringList deviceIdsUnder(const QJsonArray &orgIds, const Caller &c) const;
    QString dpName(const QString &devId, const QString &chanId) const;
    QString context(const QString &kind, const QString &room);

    Dataset &ds_;
    QHash<qint32, Op> byHash_;
    QStringList order_;
    int contextSeq_ = 0;
};

} // namespace sim
