#pragma once

#include <QThread>

#include <functional>

// A thread whose body is one callable.
class HThread : public QThread
{
    Q_OBJECT
public:
    // Starts the thread at the inherited priority; with `autoDelete` it deletes itself
    // once the body has returned.
    static HThread *launch(std::function<void()> body, QObject *parent, bool autoDelete);

protected:
    void run() override;

private:
    HThread(std::function<void()> body, QObject *parent);
    std::function<void()> m_body;
};
