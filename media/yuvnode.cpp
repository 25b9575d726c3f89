/*
 * Draws I420 frames in the scene graph. YuvNode holds a textured quad and owns a YuvMaterial. The
 * material keeps the latest frame until the render thread binds it, then uploads its three planes
 * into one-channel textures. YuvShader samples those textures and converts them to RGB on the GPU.
 * setFrame only stores the frame; the upload happens inside updateState, so mapping and GL calls
 * stay on the render thread.
 */
#include "yuvnode.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QSGMaterial>

namespace {

// The frame waiting for upload and the textures it goes into; the textures live as long
// as the material, on the render thread whose context made them.
class YuvMaterial : public QSGMaterial
{
public:
    ~YuvMaterial() override
    {
        // Textures can only be deleted while a context is current; with none, or before any bind
        // created them, nothing is deleted.
        QOpenGLContext *context = QOpenGLContext::currentContext();
        if (context && m_textures[0])
            context->functions()->glDeleteTextures(3, m_textures);
    }
    QSGMaterialType *type() const override
    {
        // One static type for every instance makes the scene graph build a single YuvShader
        // program shared by all YuvMaterials.
        static QSGMaterialType kind;
        return &kind;
    }
    QSGMaterialShader *createShader() const override;
    int compare(const QSGMaterial *other) const override
    {
        // Every window has its own textures: nothing batches with anything.
        return this == other ? 0 : (this < other ? -1 : 1);
    }

    // Only stores the frame; a frame replaced before the next bind is never uploaded.
    void setFrame(const QVideoFrame &frame)
    {
        m_frame = frame;
        m_dirty = true;
    }

    // Binds the planes to texture units 0 (Y), 1 (U) and 2 (V), uploading a new frame first.
    void bind(QOpenGLFunctions *gl)
    {
        // Textures are created on the first bind, when the render thread's context is current.
        // Edge clamping keeps the quad's border from sampling the opposite side.
        if (!m_textures[0]) {
            gl->glGenTextures(3, m_textures);
            for (GLuint texture : m_textures) {
                gl->glBindTexture(GL_TEXTURE_2D, texture);
                gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            }
        }
        // A clean material rebinds the textures from the last upload, so the same picture is drawn
        // again.
        if (m_dirty)
            upload(gl);
        // Counting down leaves texture unit 0 active when bind returns.
        for (int plane = 2; plane >= 0; --plane) {
            gl->glActiveTexture(GLenum(GL_TEXTURE0 + plane));
            gl->glBindTexture(GL_TEXTURE_2D, m_textures[plane]);
        }
    }

private:
    void upload(QOpenGLFunctions *gl)
    {
        m_dirty = false;
        QVideoFrame frame = m_frame;
        m_frame = QVideoFrame(); // the worker may reuse the buffer once it is up
        const int w = frame.width(), h = frame.height();
        // A frame that is empty, of another format or that will not map is dropped; m_dirty is
        // already cleared, so the previous picture stays.
        if (w <= 0 || h <= 0 || frame.pixelFormat() != QVideoFrame::Format_YUV420P
            || !frame.map(QAbstractVideoBuffer::ReadOnly))
            return;
        // Tightly packed planes with chroma halved by integer division: 640x480 needs 307200 + 2 *
        // 76800 = 460800 bytes, and a width of 641 gives 320-wide chroma.
        const int need = w * h + 2 * ((w / 2) * (h / 2));
        if (frame.mappedBytes() >= need) {
            const uchar *bits = frame.bits();
            const int sizes[3][2] = {{w, h}, {w / 2, h / 2}, {w / 2, h / 2}};
            const uchar *planes[3] = {bits, bits + w * h, bits + w * h + (w / 2) * (h / 2)};
            // Rows of 320 or 641 bytes need not be multiples of four, so rows are read unpadded;
            // the default of 4 is restored afterwards.
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            for (int plane = 0; plane < 3; ++plane) {
                gl->glBindTexture(GL_TEXTURE_2D, m_textures[plane]);
                const int pw = sizes[plane][0], ph = sizes[plane][1];
                // An unchanged plane size updates the texture in place; a new size reallocates it,
                // and the zeroed m_sizes force allocation on the first upload.
                if (m_sizes[plane][0] == pw && m_sizes[plane][1] == ph) {
                    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pw, ph, GL_LUMINANCE, GL_UNSIGNED_BYTE, planes[plane]);
                } else {
                    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, pw, ph, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                                     planes[plane]);
                    m_sizes[plane][0] = pw;
                    m_sizes[plane][1] = ph;
                }
            }
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        }
        frame.unmap();
    }

    QVideoFrame m_frame;
    bool m_dirty = false;
    GLuint m_textures[3] = {0, 0, 0};
    int m_sizes[3][2] = {};
};

class YuvShader : public QSGMaterialShader
{
public:
    const char *vertexShader() const override
    {
        return "attribute highp vec4 vertex;\n"
               "attribute highp vec2 texCoord;\n"
               "uniform highp mat4 matrix;\n"
               "varying highp vec2 coord;\n"
               "void main() { coord = texCoord; gl_Position = matrix * vertex; }\n";
    }
    const char *fragmentShader() const override
    {
        // Luma is offset and scaled out of video range, chroma is centred on zero and the result
        // is clamped; multiplying all four channels by opacity gives premultiplied colour.
        return "uniform sampler2D yPlane;\n"
               "uniform sampler2D uPlane;\n"
               "uniform sampler2D vPlane;\n"
               "uniform lowp float opacity;\n"
               "varying highp vec2 coord;\n"
               "void main() {\n"
               "    mediump float y = 1.164 * (texture2D(yPlane, coord).r - 0.0625);\n"
               "    mediump float u = texture2D(uPlane, coord).r - 0.5;\n"
               "    mediump float v = texture2D(vPlane, coord).r - 0.5;\n"
               "    gl_FragColor = vec4(clamp(vec3(y + 1.596 * v, y - 0.391 * u - 0.813 * v, y + 2.018 * u), 0.0, 1.0),"
               " 1.0) * opacity;\n"
               "}\n";
    }
    const char *const *attributeNames() const override
    {
        static const char *const names[] = {"vertex", "texCoord", nullptr};
        return names;
    }
    void initialize() override
    {
        m_matrix = program()->uniformLocation("matrix");
        m_opacity = program()->uniformLocation("opacity");
        m_planes[0] = program()->uniformLocation("yPlane");
        m_planes[1] = program()->uniformLocation("uPlane");
        m_planes[2] = program()->uniformLocation("vPlane");
    }
    void updateState(const RenderState &state, QSGMaterial *newMaterial, QSGMaterial *oldMaterial) override
    {
        // Sampler units never change, so they are set only when no previous material used this
        // shader.
        if (!oldMaterial) {
            for (int plane = 0; plane < 3; ++plane)
                program()->setUniformValue(m_planes[plane], plane);
        }
        if (state.isMatrixDirty())
            program()->setUniformValue(m_matrix, state.combinedMatrix());
        if (state.isOpacityDirty())
            program()->setUniformValue(m_opacity, state.opacity());
        // Textures are bound on every call, because each material has its own.
        static_cast<YuvMaterial *>(newMaterial)->bind(state.context()->functions());
    }

private:
    int m_matrix = -1;
    int m_opacity = -1;
    int m_planes[3] = {-1, -1, -1};
};

QSGMaterialShader *YuvMaterial::createShader() const
{
    return new YuvShader;
}

} // namespace

// Four vertices form the quad that setRect fills. OwnsMaterial makes the node delete its material.
YuvNode::YuvNode() : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
{
    setGeometry(&m_geometry);
    setMaterial(new YuvMaterial);
    setFlag(OwnsMaterial);
}

void YuvNode::setFrame(const QVideoFrame &frame)
{
    static_cast<YuvMaterial *>(material())->setFrame(frame);
    markDirty(DirtyMaterial);
}

void YuvNode::setRect(const QRectF &rect)
{
    // An unchanged rect skips rebuilding the vertices and marking geometry dirty.
    if (rect == m_rect)
        return;
    m_rect = rect;
    QSGGeometry::updateTexturedRectGeometry(&m_geometry, rect, QRectF(0, 0, 1, 1));
    markDirty(DirtyGeometry);
}
