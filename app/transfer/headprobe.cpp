/*
 * Repeats HEAD requests on the caller's thread until one succeeds, the attempts run out, or the
 * stop callback asks to stop. Each request waits in a local event loop while a timer polls the
 * stop callback every 50 ms and aborts the reply when asked. Between attempts the function sleeps
 * in 50 ms slices, so a stop request is seen within about one slice.
 */
#include "headprobe.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

namespace headprobe {

namespace {
constexpr int kPollMs = 50;
}

Result probe(const QString &url, const std::function<bool()> &stopRequested, int attempts, int intervalMs)
{
    qDebug().noquote() << url;
    QNetworkAccessManager manager;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (stopRequested())
            return Result::Stopped;
        QNetworkReply *reply = manager.head(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (stopRequested())
                reply->abort();
        });
        poll.start(kPollMs);
        // Skips the loop when the reply has already finished, since no later finished signal would
        // arrive to end it.
        if (!reply->isFinished())
            loop.exec();
        poll.stop();
        qDebug() << "nLenght:" << reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        const bool ok = reply->error() == QNetworkReply::NoError;
        if (!ok)
            qDebug() << "ddd" << reply->errorString();
        reply->deleteLater();
        // Stop is checked again after the reply, so an aborted reply reports Stopped rather than a
        // failed attempt.
        if (stopRequested())
            return Result::Stopped;
        if (ok)
            return Result::Ready;
        if (attempt + 1 < attempts) {
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < intervalMs) {
                if (stopRequested())
                    return Result::Stopped;
                QThread::msleep(kPollMs);
            }
        }
    }
    return Result::Failed;
}

} // namespace headprobe
