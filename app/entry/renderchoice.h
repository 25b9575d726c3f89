#pragma once

#include <QString>

// Which Qt Quick renderer the client uses. Chosen before the first window: machines
// without OpenGL (remote desktops, virtual machines, the offscreen platform) get the
// software renderer instead of a client that aborts.
namespace renderchoice {

enum class Renderer { OpenGL, Software };

struct Choice
{
    Renderer renderer;
    QString reason;
};

// Whether an OpenGL renderer (GL_RENDERER) draws on the CPU: Mesa's llvmpipe, softpipe
// and swrast. There the software scene graph, whose pictures the decoding workers
// convert and scale, costs less than rasterising every window's planes in OpenGL.
bool isSoftwareRasteriser(const QString &openGLRenderer);

// `forced`: the RUVO_RENDERER environment variable or the "renderer" setting
// ("software" or "opengl", any case; anything else is ignored); `qtBackend`: Qt's own
// QT_QUICK_BACKEND (any value other than OpenGL's names counts as software, as Qt
// treats it); `openGLRenderer`: the name of the OpenGL renderer a context gets, a null
// string when none can be made; asked only when nothing forces a choice.
template <typename Probe>
Choice decide(const QString &forced, const QString &qtBackend, Probe openGLRenderer)
{
    const QString f = forced.trimmed().toLower();
    if (f == QLatin1String("software"))
        return {Renderer::Software, QStringLiteral("forced")};
    if (f == QLatin1String("opengl"))
        return {Renderer::OpenGL, QStringLiteral("forced")};
    const QString q = qtBackend.trimmed().toLower();
    if (!q.isEmpty()) {
        const bool gl = q == QLatin1String("opengl") || q == QLatin1String("gl");
        return {gl ? Renderer::OpenGL : Renderer::Software, QStringLiteral("QT_QUICK_BACKEND")};
    }
    const QString renderer = openGLRenderer();
    if (renderer.isNull())
        return {Renderer::Software, QStringLiteral("no OpenGL context")};
    if (isSoftwareRasteriser(renderer))
        return {Renderer::Software, QStringLiteral("OpenGL is a software rasteriser: %1").arg(renderer)};
    return {Renderer::OpenGL, QStringLiteral("OpenGL context available: %1").arg(renderer)};
}

// The GL_RENDERER of an OpenGL context on this platform, a null string when none can be
// made (needs the application object).
QString openGLRenderer();

// Decides with the environment, the setting and the platform, applies the choice to Qt
// Quick and logs it ("Qt Quick renderer: software (no OpenGL context)").
Choice apply(const QString &setting);

} // namespace renderchoice
