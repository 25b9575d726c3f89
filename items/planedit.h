#pragma once

#include <QJsonArray>
#include <QQuickPaintedItem>
#include <QString>
#include <QVector>

// "hh:mm" of a scale position `p` pixels from the scale start, with
// `hourWidth` pixels per hour (both by whole-number division).
QString planTimeText(int p, int hourWidth);
// The scale position of an "hh:mm" text: the first pixel whose time is at or
// after it, so that planTimeText gives the same text back whenever a pixel
// covers at most a minute. Returns -1 for a malformed text or a time past 24:00.
int planTimePixels(const QString &text, int hourWidth);

// One day of a weekly plan: a 24-hour scale with at most five periods that
// the operator creates, moves, resizes and deletes with mouse and arrow keys.
class PlanEdit : public QQuickPaintedItem
{
    Q_OBJECT

public:
    static constexpr int kMaxPeriods = 5;
    static constexpr int kScaleStart = 10;
    // Half the width of an edge's grab zone.
    static constexpr int kEdgeZone = 2;
    // Gap kept between neighbouring periods.
    static constexpr int kGap = 4;

    struct Period {
        int start = 0;
        int end = 0;
        // Shift applied while the whole period is dragged.
        int offset = 0;
        int minX = 0;
        int maxX = 0;
        bool grabLeft = false;
        bool grabRight = false;
        bool grabWhole = false;
        // The "hh:mm" texts a period was shown with, kept until its edge
        // moves, so a plan read and saved unchanged keeps minutes that fall
        // between two pixels.
        QString startText;
        QString endText;
    };

    explicit PlanEdit(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    Q_INVOKABLE void setItemHeight();
    Q_INVOKABLE void setFlagCreate(bool bFlag);
    Q_INVOKABLE void setFlagEdit(bool bFlag);
    Q_INVOKABLE void setFlagDel(bool bFlag);
    Q_INVOKABLE void setFlag(bool bEdit, bool bCreat, bool bDel);
    Q_INVOKABLE void delAllPlan();
    Q_INVOKABLE QJsonArray saveData() const;
    Q_INVOKABLE void showData(const QJsonArray &arr);

    const QVector<Period> &periods() const { return m_periods; }
    int hourWidth() const { return m_hourWidth; }
    // Last x a period may reach: the end of hour 24 on the scale.
    int scaleEnd() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void geometryChanged(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    enum class Zone { None, LeftEdge, RightEdge, Inside };
    struct Hit {
        int index = -1;
        Zone zone = Zone::None;
    };

    QString startTextOf(const Period &p) const;
    QString endTextOf(const Period &p) const;
    Hit hitTest(int x) const;
    void computeLimits(int index, int pressX);
    void updateCursor(int x);
    void clearGrabs();
    void relayout();

    QVector<Period> m_periods;
    bool m_create = false;
    bool m_edit = false;
    bool m_delete = false;
    int m_hourWidth = 0;
    // Period the arrow keys move (-1 none) and the press position of a whole-period drag.
    int m_selected = -1;
    int m_pressX = 0;
};
