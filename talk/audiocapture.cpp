/*
 * Runs one capture session on the calling thread. It checks the device and falls back to the
 * device's nearest format. It lets the sink accept the format the input actually gives, then
 * starts a QAudioInput that writes into the sink and blocks in the run's event loop. Failures go
 * to run.failed once, and a device lost while recording also ends the loop through run.quit. The
 * sink is cleared before the format check, after a failed start and after stopping, so no partial
 * block carries over between runs.
 */
#include "audiocapture.h"

#include <QAudioInput>
#include <QDebug>
#include <memory>

void runCapture(const QAudioDeviceInfo &device, QAudioFormat format, QIODevice *sink, qint64 bufferUs,
                const CaptureRun &run)
{
    if (device.isNull()) {
        qWarning().nospace() << run.who << ": no audio input device, nothing is sent";
        run.failed(QStringLiteral("no audio input device"));
        return;
    }
    if (!device.isFormatSupported(format)) {
        qDebug() << "default format not supported try to use nearest";
        format = device.nearestFormat(format);
    }
    auto input = std::make_unique<QAudioInput>(device, format);
    run.clearSink();
    // input->format() is asked rather than format, since the input may settle on something else; a
    // false answer ends the run before anything records.
    if (!run.acceptFormat(input->format())) {
        run.failed(QStringLiteral("input format cannot be converted"));
        return;
    }
    bool failed = false;
    // The lambda holds locals by reference, which lasts because the input is reset or disconnected
    // before runCapture returns; failed keeps one loss from being reported twice, here and after
    // start.
    QObject::connect(input.get(), &QAudioInput::stateChanged, input.get(), [&](QAudio::State state) {
        if (state == QAudio::StoppedState && input->error() != QAudio::NoError && !failed) {
            failed = true;
            qWarning().nospace() << run.who << ": audio input stopped with error " << input->error();
            run.failed(QStringLiteral("audio input lost"));
            run.quit();
        }
    });
    // Without a buffer size the sound server may hold seconds of input before handing it over.
    input->setBufferSize(input->format().bytesForDuration(bufferUs));
    input->start(sink);
    // start() can stop at once with an error, which also fires stateChanged; failed is then
    // already set, so only the cleanup runs.
    if (input->error() != QAudio::NoError || input->state() == QAudio::StoppedState) {
        if (!failed) {
            qWarning().nospace() << run.who << ": audio input cannot start " << input->error();
            run.failed(QStringLiteral("audio input cannot start"));
        }
        input.reset();
        run.clearSink();
        return;
    }
    qDebug() << "start record pcm";
    qDebug() << "input buffer" << input->format().durationForBytes(input->bufferSize()) / 1000 << "ms, period"
             << input->format().durationForBytes(input->periodSize()) / 1000 << "ms";
    run.started(input->format());
    run.exec();
    QObject::disconnect(input.get(), &QAudioInput::stateChanged, nullptr, nullptr);
    input->stop();
    run.clearSink();
    qDebug() << "end record pcm";
    input.reset();
}
