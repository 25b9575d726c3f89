/*
 * Probes OpenGL with a temporary context and offscreen surface and passes that probe to decide(),
 * which looks at the environment, the setting and Qt's own variable first. apply() then sets the
 * Qt Quick scene graph backend and logs the choice. It needs the application object and must run
 * before any Qt Quick window.
 */
#include "renderchoice.h"

#include <QDebug>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace renderchoice {

bool isSoftwareRasteriser(const QString &openGLRenderer)
{
    // The test is case-insensitive and by substring: "llvmpipe (LLVM 15.0, 256 bits)" matches.
    const QString name = openGLRenderer.toLower();
    return name.contains(QLatin1String("llvmpipe")) || name.contains(QLatin1String("softpipe"))
        || name.contains(QLatin1String("swrast"));
}

// A null string when no context can be created, so decide() picks software; an empty, non-null
// string when the context cannot be made current, which decide() still treats as OpenGL.
QString openGLRenderer()
{
    QOpenGLContext context;
    if (!context.create() || !context.isValid())
        return QString();
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // A context that cannot be made current tells no name but may still work.
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return QStringLiteral("");
    // glGetString returns unsigned bytes and may return null.
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = name ? QString::fromLatin1(name) : QStringLiteral("");
    context.doneCurrent();
    return renderer;
}

Choice apply(const QString &setting)
{
    // A non-empty variable overrides the stored setting.
    const QString environment = qEnvironmentVariable("RUVO_RENDERER");
    // The probe is passed as a function, so no context is created when something already forces
    // the choice.
    const Choice choice = decide(environment.isEmpty() ? setting : environment, qEnvironmentVariable("QT_QUICK_BACKEND"),
                                 openGLRenderer);
    if (choice.renderer == Renderer::Software)
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    else
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::OpenGL);
    qInfo().noquote() << QStringLiteral("Qt Quick renderer: %1 (%2)")
                             .arg(choice.renderer == Renderer::Software ? "software" : "OpenGL", choice.reason);
    return choice;
}

} // namespace renderchoice
