#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QFontMetrics>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <memory>
#include <vector>

// A tree of nodes named by text ids, shown as the flat list of its visible
// rows (depth first). Screens add nodes in bulk with addItem and rebuild the
// rows once; opening or closing a node announces only the rows under it.
class XTreeModel : public QAbstractListModel
{
    Q_OBJECT
    /// Width in pixels the widest visible row needs (text width + 68 + 10 per depth level).
    Q_PROPERTY(int minWidth READ minWidth NOTIFY minWidthChanged)
    /// Font used to measure node texts when they are added.
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)

public:
    enum Roles {
        GidRole = Qt::UserRole + 100,
        TextRole,
        ContextRole,
        IconRole,
        ExpandRole,
        CheckedRole,
        DepthRole,
        StateRole,
        EnableStateRole,
        ClickStateRole,
    };

    // Values of a node's `expand`.
    enum Expand { Leaf = 0, ClosedNotLoaded = 1, Closed = 2, Open = 3 };
    // Values of a node's `checked`.
    enum Check { Unchecked = 0, PartlyChecked = 1, Checked = 2 };

    struct Node {
        QString id;
        QString parentID;
        QString text;
        QString context;
        int iconIndex = 0;
        int expand = Leaf;
        int checked = Unchecked;
        int depth = 0;
        int state = 0;
        int enablestate = 0;
        int clickstate = 0;
        int row = 0;
        // Measured text width + 68, or -1 until the node is first shown.
        int width = -1;
        Node *parent = nullptr;
        QVector<Node *> children;
    };

    explicit XTreeModel(QObject *parent = nullptr);
    ~XTreeModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int minWidth() const { return m_minWidth; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font);

    Q_INVOKABLE bool addItem(const QString &parentID, const QString &id, const QString &text,
                             const QString &context, int iconIndex, int expand, int checked,
                             int state, int enablestate = 0, int clickstate = 0);
    Q_INVOKABLE bool addItemAndUpdate(const QString &parentID, const QString &id,
                                      const QString &text, const QString &context, int iconIndex,
                                      int expand, int checked, int state, int enablestate = 0,
                                      int clickstate = 0);
    Q_INVOKABLE void toUpdate();

    Q_INVOKABLE bool setItemExpand(const QString &id, int expand);
    Q_INVOKABLE bool setItemChecked(const QString &id, int checked);
    Q_INVOKABLE bool setItemName(const QString &id, const QString &name);
    Q_INVOKABLE bool setItemtext(const QString &id, const QString &text);
    Q_INVOKABLE bool setItemIcon(const QString &id, int iconIndex);
    Q_INVOKABLE bool setItemContext(const QString &id, const QString &context);
    Q_INVOKABLE bool setItemState(const QString &id, int state);
    Q_INVOKABLE bool setEnableState(const QString &id, int enablestate);
    Q_INVOKABLE bool setClickState(const QString &id, int clickstate);

    Q_INVOKABLE bool getItemChecked(const QString &id) const;
    Q_INVOKABLE int getItemIcon(const QString &id) const;
    Q_INVOKABLE int getEnableState(const QString &id) const;
    Q_INVOKABLE QString getItemContext(const QString &id) const;
    Q_INVOKABLE QString getItemname(const QString &id) const;
    Q_INVOKABLE QString getparentid(const QString &id) const;
    Q_INVOKABLE QStringList getALLItemChecked() const;
    Q_INVOKABLE QJsonArray getAllItemInfoByParentID(const QString &parentId) const;

    Q_INVOKABLE bool delItem(const QString &id);
    Q_INVOKABLE bool delAllChildItem(const QString &id);
    Q_INVOKABLE void delAllItem();

    Q_INVOKABLE void updateMinWidth();

    // The whole tree's node count (visible or not).
    int nodeCount() const { return int(m_nodes.size()); }
    // A node by id, for the program's own use; null when absent.
    const Node *node(const QString &id) const { return find(id); }

    // The parent state that children states give: 0 none checked (or no
    // children), 2 all checked, 1 anything in between.
    static int combinedCheckState(const QVector<int> &childStates);

signals:
    void minWidthChanged();
    void fontChanged();

private:
    Node *find(const QString &id) const;
    bool insertNode(const QString &parentID, const QString &id, const QString &text,
                    const QString &context, int iconIndex, int expand, int checked, int state,
                    int enablestate, int clickstate);
    QVector<Node *> buildRows();
    void commitRows(QVector<Node *> rows);
    void rebuildAndAnnounce();
    void announceRow(const Node *node, const QVector<int> &roles = {});
    bool isVisibleRow(const Node *node) const;
    void retireSubtree(Node *node);
    void recomputeMinWidth();
    int measure(const QString &text) const;

    // Nodes and rows: GUI thread only, like every item model a view shows.
    std::map<QString, std::unique_ptr<Node>> m_nodes;
    QVector<Node *> m_top;
    QVector<Node *> m_rows;
    // Nodes taken out of the tree that the rows may still show until the
    // next rebuild; freed then.
    std::vector<std::unique_ptr<Node>> m_retired;
    QFont m_font;
    QFontMetrics m_metrics;
    int m_minWidth = 0;
};
