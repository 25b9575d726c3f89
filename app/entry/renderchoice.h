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

// `forced`: the RUVO_RENDERER environment variable or the "renderer" setting
// ("software" or "opengl", any case; anything else is ignored); `qtBackend`: Qt's own
// QT_QUICK_BACKEND (any value other than OpenGL's names counts as software, as Qt
// treats it); `openGLWorks`: whether an OpenGL context could be made, asked only when
// nothing forces a choice.
template <typename Probe>
Choice decide(const QString &forced, const QString &qtBackend, Probe openGLWorks)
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
    if (openGLWorks())
        return {Renderer::OpenGL, QStringLiteral("OpenGL context available")};
    return {Renderer::Software, QStringLiteral("no OpenGL context")};
}

// Whether this platform can make an OpenGL context (needs the application object).
bool openGLContextWorks();

// Decides with the environment, the setting and the platform, applies the choice to Qt
// Quick and logs it ("Qt Quick renderer: software (no OpenGL context)").
Choice apply(const QString &setting);

} // namespace renderchoice
