#pragma once

#include "viewcontext.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <cstddef>

class PlayAudio;
class SendAudio;

// Talk to a device and hear it: opens its own connection to the media host a talk context
// names, logs in to the room, plays the device's audio and sends the microphone's.
class SLTalk : public QObject
{
    Q_OBJECT
    // Talk context text ("view://..."); "" stops the talk.
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    // 0 idle, 1 connecting, 2 talking.
    Q_PROPERTY(int status READ status NOTIFY statusChanged)
    // 0 talk and listen, 1 listen only, 2 talk only, anything else neither.
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY modeChanged)
public:
    // Reasons of talkEnd.
    enum EndCode {
        Ended = 0,
        Busy = -1,
        BadSource = -2,
        ConnectFailed = -3,
        LoginRefused = -4,
        // The microphone could not be opened or went away; the device is still heard.
        NoMicrophone = -5,
        InUseElsewhere = -12,
    };
    static constexpr int kDiscardAfterMode = 20;

    explicit SLTalk(QObject *parent = nullptr);
    ~SLTalk() override;

    QString source() const { return m_source; }
    void setSource(const QString &source);
    int status() const { return m_status.load(); }
    int mode() const { return m_mode.load(); }
    void setMode(int mode);

    // For tests and the callbacks of the connection.
    int connection() const { return m_connection.load(); }
    int discardCounter() const { return m_discard.load(); }
    PlayAudio *player() const { return m_player; }
    SendAudio *sender() const { return m_sender; }
    void onDial(int connection, int code);
    void onLogin(int connection, int code);
    void onDisconnected();
    void onMessage(int msgId, const unsigned char *body, size_t length);

signals:
    void sourceChanged();
    void statusChanged();
    void modeChanged();
    void talkEnd(int code);

public slots:
    void start();
    void stop();

private:
    void setStatus(int status);
    void closeConnection();
    void reportCaptureFailure(const QString &reason);

    const int m_key;
    QString m_source;                   // GUI thread only
    ViewContext m_context;              // written by start(), read by the dial callback after
    std::atomic<int> m_status{0};
    std::atomic<int> m_mode{1};
    std::atomic<int> m_connection{-1};
    std::atomic<int> m_discard{0};
    std::atomic<bool> m_captureFailureReported{false};
    PlayAudio *m_player;
    SendAudio *m_sender;
};
