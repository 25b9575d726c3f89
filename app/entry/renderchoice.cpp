#include "renderchoice.h"

#include <QDebug>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace renderchoice {

bool openGLContextWorks()
{
    QOpenGLContext context;
    return context.create() && context.isValid();
}

Choice apply(const QString &setting)
{
    const QString environment = qEnvironmentVariable("RUVO_RENDERER");
    const Choice choice = decide(environment.isEmpty() ? setting : environment, qEnvironmentVariable("QT_QUICK_BACKEND"),
                                 openGLContextWorks);
    if (choice.renderer == Renderer::Software)
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    else
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::OpenGL);
    qInfo().noquote() << QStringLiteral("Qt Quick renderer: %1 (%2)")
                             .arg(choice.renderer == Renderer::Software ? "software" : "OpenGL", choice.reason);
    return choice;
}

} // namespace renderchoice
