/*
 * Presents a tree as a flat list model whose rows are the nodes a view should show. Nodes are
 * owned by m_nodes, keyed by id, and linked through parent pointers and child lists, with
 * top-level nodes in m_top. buildRows walks them depth first through open nodes to produce a row
 * list, and commitRows or toUpdate installs it and tells views. Most property setters only emit
 * dataChanged for the node's row when it is shown. Deleted nodes wait in m_retired until the next
 * row list is installed, because m_rows may still point at them.
 */
#include "xtreemodel.h"

#include <QJsonObject>

namespace {
// Room a row needs beside its text: indent, expander, check box, icon and gaps.
constexpr int kRowChrome = 68;
// Extra indent per depth level.
constexpr int kIndentPerLevel = 10;
} // namespace

XTreeModel::XTreeModel(QObject *parent)
    : QAbstractListModel(parent), m_metrics(m_font)
{
}

XTreeModel::~XTreeModel() = default;

int XTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_rows.size();
}

QVariant XTreeModel::data(const QModelIndex &index, int role) const
{
    // Rows out of range and columns other than 0 give an empty value.
    if (!index.isValid() || index.column() != 0 || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Node *n = m_rows.at(index.row());
    switch (role) {
    case GidRole: return n->id;
    case TextRole: return n->text;
    case ContextRole: return n->context;
    case IconRole: return n->iconIndex;
    case ExpandRole: return n->expand;
    case CheckedRole: return n->checked;
    case DepthRole: return n->depth;
    case StateRole: return n->state;
    case EnableStateRole: return n->enablestate;
    case ClickStateRole: return n->clickstate;
    default: return {};
    }
}

QHash<int, QByteArray> XTreeModel::roleNames() const
{
    return {
        {GidRole, "gid"},
        {TextRole, "text"},
        {ContextRole, "context"},
        {IconRole, "icon"},
        {ExpandRole, "expand"},
        {CheckedRole, "checked"},
        {DepthRole, "depth"},
        {StateRole, "state"},
        {EnableStateRole, "enablestate"},
        {ClickStateRole, "clickstate"},
    };
}

void XTreeModel::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    // Widths already measured are kept; only nodes measured after this use the new metrics.
    m_metrics = QFontMetrics(m_font);
    emit fontChanged();
}

XTreeModel::Node *XTreeModel::find(const QString &id) const
{
    auto it = m_nodes.find(id);
    // nullptr for an unknown id, which the setters and getters below turn into false or a default
    // value.
    return it == m_nodes.end() ? nullptr : it->second.get();
}

int XTreeModel::measure(const QString &text) const
{
    return m_metrics.horizontalAdvance(text) + kRowChrome;
}

bool XTreeModel::insertNode(const QString &parentID, const QString &id, const QString &text,
                            const QString &context, int iconIndex, int expand, int checked,
                            int state, int enablestate, int clickstate)
{
    Node *parent = nullptr;
    // An empty parentID puts the node at the top, while a non-empty one must name an existing
    // node.
    if (!parentID.isEmpty()) {
        parent = find(parentID);
        if (!parent)
            return false;
    }
    // One search both rejects a duplicate id and gives the insertion hint used below.
    auto slot = m_nodes.lower_bound(id);
    if (slot != m_nodes.end() && slot->first == id)
        return false;

    auto node = std::make_unique<Node>();
    node->id = id;
    node->parentID = parentID;
    node->text = text;
    node->context = context;
    node->iconIndex = iconIndex;
    node->expand = expand;
    node->checked = checked;
    node->state = state;
    node->enablestate = enablestate;
    node->clickstate = clickstate;
    node->parent = parent;
    if (parent) {
        // A child follows its parent: ticked under a ticked parent, else not.
        node->checked = parent->checked == Checked ? Checked : Unchecked;
        // Children keep the order in which they were added.
        parent->children.append(node.get());
    } else {
        m_top.append(node.get());
    }
    m_nodes.emplace_hint(slot, id, std::move(node));
    return true;
}

bool XTreeModel::addItem(const QString &parentID, const QString &id, const QString &text,
                         const QString &context, int iconIndex, int expand, int checked,
                         int state, int enablestate, int clickstate)
{
    // Adds without touching the rows, so views see the node only after toUpdate or another call
    // that rebuilds them; many nodes can be loaded this way before one reset.
    return insertNode(parentID, id, text, context, iconIndex, expand, checked, state, enablestate,
                      clickstate);
}

bool XTreeModel::addItemAndUpdate(const QString &parentID, const QString &id,
                                  const QString &text, const QString &context, int iconIndex,
                                  int expand, int checked, int state, int enablestate,
                                  int clickstate)
{
    if (!insertNode(parentID, id, text, context, iconIndex, expand, checked, state, enablestate,
                    clickstate))
        return false;
    rebuildAndAnnounce();
    return true;
}

QVector<XTreeModel::Node *> XTreeModel::buildRows()
{
    QVector<Node *> rows;
    rows.reserve(m_rows.size() + 16);
    // Depth-first walk that descends only into open nodes, so the cost is the
    // number of visible rows, not the size of the tree.
    struct Frame {
        const QVector<Node *> *list;
        int next;
        int depth;
    };
    QVector<Frame> stack;
    stack.append({&m_top, 0, 0});
    while (!stack.isEmpty()) {
        Frame &f = stack.last();
        if (f.next >= f.list->size()) {
            stack.removeLast();
            continue;
        }
        Node *n = f.list->at(f.next++);
        const int depth = f.depth;
        // Texts are measured when first shown, so bulk loading of hidden
        // nodes costs no text layout.
        if (n->width < 0)
            n->width = measure(n->text);
        n->depth = depth;
        // Row numbers are assigned only to shown nodes; nodes under a closed parent keep the row
        // from their last showing, which is why isVisibleRow checks the list as well.
        n->row = rows.size();
        rows.append(n);
        if (n->expand == Open && !n->children.isEmpty())
            stack.append({&n->children, 0, depth + 1});
    }
    return rows;
}

// Replaces the rows by `rows`, announcing the one changed stretch as a
// removal and/or an insertion so views keep their other delegates.
void XTreeModel::commitRows(QVector<Node *> rows)
{
    const int oldCount = m_rows.size();
    const int newCount = rows.size();
    const int common = std::min(oldCount, newCount);
    int prefix = 0;
    while (prefix < common && m_rows.at(prefix) == rows.at(prefix))
        ++prefix;
    int suffix = 0;
    // The suffix is bounded by common - prefix so it never overlaps the prefix. With old rows A B
    // C D and new rows A X Y D, prefix and suffix are 1 each, so rows 1 to 2 are removed and rows
    // 1 to 2 inserted.
    while (suffix < common - prefix
           && m_rows.at(oldCount - 1 - suffix) == rows.at(newCount - 1 - suffix))
        ++suffix;
    const int removed = oldCount - prefix - suffix;
    const int inserted = newCount - prefix - suffix;

    if (removed > 0) {
        beginRemoveRows(QModelIndex(), prefix, prefix + removed - 1);
        // Between the two steps m_rows holds the old list less the removed stretch, which has the
        // length the insertion notice expects.
        m_rows.remove(prefix, removed);
        endRemoveRows();
    }
    if (inserted > 0) {
        beginInsertRows(QModelIndex(), prefix, prefix + inserted - 1);
        m_rows = std::move(rows);
        endInsertRows();
    } else {
        m_rows = std::move(rows);
    }
    // The rows no longer point at retired nodes, so they can be freed now.
    m_retired.clear();
    recomputeMinWidth();
}

void XTreeModel::rebuildAndAnnounce()
{
    commitRows(buildRows());
}

void XTreeModel::toUpdate()
{
    QVector<Node *> rows = buildRows();
    // A full reset, for after many nodes have been added without rebuilding.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    m_retired.clear();
    recomputeMinWidth();
}

bool XTreeModel::isVisibleRow(const Node *node) const
{
    // Checks the stored row against the list, since a hidden node keeps a row number that may now
    // belong to another node.
    return node->row >= 0 && node->row < m_rows.size() && m_rows.at(node->row) == node;
}

void XTreeModel::announceRow(const Node *node, const QVector<int> &roles)
{
    if (!isVisibleRow(node))
        return;
    const QModelIndex idx = index(node->row);
    emit dataChanged(idx, idx, roles);
}

bool XTreeModel::setItemExpand(const QString &id, int expand)
{
    Node *n = find(id);
    if (!n)
        return false;
    n->expand = expand;
    rebuildAndAnnounce();
    // Announced after the rebuild because the node's own row usually stays in the unchanged prefix
    // and would otherwise not repaint its expand state.
    announceRow(n);
    return true;
}

int XTreeModel::combinedCheckState(const QVector<int> &childStates)
{
    int sum = 0;
    for (int s : childStates)
        sum += s == Checked ? 2 : (s == PartlyChecked ? 1 : 0);
    if (sum == 0)
        return Unchecked;
    if (sum == 2 * childStates.size())
        return Checked;
    return PartlyChecked;
}

bool XTreeModel::setItemChecked(const QString &id, int checked)
{
    Node *n = find(id);
    if (!n)
        return false;
    if (n->checked == checked)
        return true;

    // The request only triggers a toggle: anything short of ticked becomes ticked.
    const int state = n->checked < Checked ? Checked : Unchecked;
    n->checked = state;
    // The new state goes to every descendant, then each ancestor is recomputed from its direct
    // children, nearest first, so the change climbs the tree.
    QVector<Node *> pending = n->children;
    while (!pending.isEmpty()) {
        Node *c = pending.takeLast();
        c->checked = state;
        pending += c->children;
    }
    QVector<int> states;
    for (Node *p = n->parent; p; p = p->parent) {
        states.clear();
        for (const Node *c : qAsConst(p->children))
            states.append(c->checked);
        p->checked = combinedCheckState(states);
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(m_rows.size() - 1), {CheckedRole});
    return true;
}

bool XTreeModel::setItemName(const QString &id, const QString &name)
{
    Node *n = find(id);
    if (!n)
        return false;
    n->text = name;
    announceRow(n, {TextRole});
    return true;
}

bool XTreeModel::setItemtext(const QString &id, const QString &text)
{
    // Same as setItemName.
    return setItemName(id, text);
}

bool XTreeModel::setItemIcon(const QString &id, int iconIndex)
{
    Node *n = find(id);
    if (!n)
        return false;
    n->iconIndex = iconIndex;
    announceRow(n, {IconRole});
    return true;
}

bool XTreeModel::setItemContext(const QString &id, const QString &context)
{
    Node *n = find(id);
    if (!n)
        return false;
    n->context = context;
    announceRow(n, {ContextRole});
    return true;
}

bool XTreeModel::setItemState(const QString &id, int state)
{
    Node *n = find(id);
    if (!n)
        return false;
    n->state = state;
    announceRow(n, {StateRole});
    return true;
}

bool XTreeModel::setEnableState(const QString &id, int enablestate)
{
    Node *n = find(id);
    if (!n)
        return false;
    n->enablestate = enablestate;
    announceRow(n, {EnableStateRole});
    return true;
}

bool XTreeModel::setClickState(const QString &id, int clickstate)
{
    Node *n = find(id);
    if (!n)
        return false;
    n->clickstate = clickstate;
    announceRow(n, {ClickStateRole});
    return true;
}

bool XTreeModel::getItemChecked(const QString &id) const
{
    const Node *n = find(id);
    // True for part-ticked nodes as well.
    return n && n->checked != Unchecked;
}

int XTreeModel::getItemIcon(const QString &id) const
{
    const Node *n = find(id);
    return n ? n->iconIndex : 0;
}

int XTreeModel::getEnableState(const QString &id) const
{
    const Node *n = find(id);
    return n ? n->enablestate : 0;
}

QString XTreeModel::getItemContext(const QString &id) const
{
    const Node *n = find(id);
    return n ? n->context : QString();
}

QString XTreeModel::getItemname(const QString &id) const
{
    const Node *n = find(id);
    return n ? n->text : QString();
}

QString XTreeModel::getparentid(const QString &id) const
{
    const Node *n = find(id);
    return n ? n->parentID : QString();
}

QStringList XTreeModel::getALLItemChecked() const
{
    QStringList ids;
    ids.reserve(int(m_nodes.size()));
    // Every id in the map's key order, whatever its check state.
    for (const auto &entry : m_nodes)
        ids.append(entry.first);
    return ids;
}

QJsonArray XTreeModel::getAllItemInfoByParentID(const QString &parentId) const
{
    QJsonArray out;
    // "" names the top of the tree: every node, as for any other parent.
    const Node *n = parentId.isEmpty() ? nullptr : find(parentId);
    // An unknown id gives an empty array rather than the whole tree.
    if (!n && !parentId.isEmpty())
        return out;
    const QVector<Node *> &first = n ? n->children : m_top;
    // Depth first, in child order.
    QVector<const Node *> pending;
    // Pushed in reverse so that taking from the back visits them in child order; the parent itself
    // is not part of the result.
    for (int i = first.size() - 1; i >= 0; --i)
        pending.append(first.at(i));
    while (!pending.isEmpty()) {
        const Node *c = pending.takeLast();
        out.append(QJsonObject{
            {QStringLiteral("id"), c->id},
            {QStringLiteral("text"), c->text},
            {QStringLiteral("context"), c->context},
            {QStringLiteral("iconIndex"), c->iconIndex},
        });
        for (int i = c->children.size() - 1; i >= 0; --i)
            pending.append(c->children.at(i));
    }
    return out;
}

// Moves a node and all its descendants out of the map. The rows may still
// point at them until the next rebuild, so they stay alive until then.
void XTreeModel::retireSubtree(Node *node)
{
    QVector<Node *> pending{node};
    while (!pending.isEmpty()) {
        Node *n = pending.takeLast();
        // Retired nodes keep their child lists, so the walk reaches the whole subtree.
        pending += n->children;
        auto it = m_nodes.find(n->id);
        if (it != m_nodes.end()) {
            m_retired.push_back(std::move(it->second));
            m_nodes.erase(it);
        }
    }
}

bool XTreeModel::delItem(const QString &id)
{
    Node *n = find(id);
    if (!n)
        return false;
    const bool wasVisible = isVisibleRow(n);
    const int formerRow = n->row;
    {
        QVector<Node *> &siblings = n->parent ? n->parent->children : m_top;
        // Unlinked first so the rebuild below no longer reaches the subtree.
        siblings.removeOne(n);
        retireSubtree(n);
    }
    rebuildAndAnnounce();
    // The row that took the removed node's place is refreshed too, since it may count among the
    // unchanged suffix.
    if (wasVisible && formerRow < m_rows.size()) {
        const QModelIndex idx = index(formerRow);
        emit dataChanged(idx, idx);
    }
    return true;
}

bool XTreeModel::delAllChildItem(const QString &id)
{
    Node *n = find(id);
    if (!n)
        return false;
    for (Node *c : qAsConst(n->children))
        retireSubtree(c);
    // No rebuild here: the rows may still list the children, which m_retired keeps alive until the
    // next rebuild or toUpdate.
    n->children.clear();
    return true;
}

void XTreeModel::delAllItem()
{
    // The rows go with the nodes, so views must hear of it at once.
    beginResetModel();
    {
        m_rows.clear();
        m_top.clear();
        m_nodes.clear();
        m_retired.clear();
    }
    endResetModel();
    recomputeMinWidth();
}

void XTreeModel::recomputeMinWidth()
{
    int widest = 0;
    for (const Node *n : qAsConst(m_rows))
        widest = std::max(widest, n->width + kIndentPerLevel * n->depth);
    m_minWidth = widest;
    // Emitted on every recompute, even when the width is unchanged.
    emit minWidthChanged();
}

void XTreeModel::updateMinWidth()
{
    // Public route to the same recompute.
    recomputeMinWidth();
}
