/*
 * Exercises XTreeModel, whose rows are the visible nodes of a tree keyed by string ids, listed
 * depth-first below opened nodes. addItem changes only the tree. toUpdate, setItemExpand and
 * addItemAndUpdate rebuild the visible rows. The tests check, with QSignalSpy and
 * QAbstractItemModelTester, that changes arrive as exact row insertions, removals or data changes
 * instead of resets. The helpers in the anonymous namespace add nodes with labels derived from
 * their ids, list the visible ids and read a node's tick state. The tests cover roles, insertion
 * rules, tick propagation between parents and children, width measurement, queries and deletion.
 */
#include "itemtests.h"
#include "xtreemodel.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Adds a node whose label is its id in upper case and whose context is "ctx-" + id.
bool add(XTreeModel &m, const QString &parent, const QString &id, int expand = XTreeModel::Leaf,
         int checked = 0, int icon = 0)
{
    // Passes state 0, enable state 1 and click state 0, so later checks can expect getEnableState
    // to return 1 for any node added here.
    return m.addItem(parent, id, id.toUpper(), QStringLiteral("ctx-") + id, icon, expand, checked,
                     0, 1, 0);
}

QStringList visibleIds(const XTreeModel &m)
{
    QStringList ids;
    // Reads ids through GidRole, so the list follows the row order the view sees, not the tree
    // order.
    for (int r = 0; r < m.rowCount(); ++r)
        ids << m.data(m.index(r), XTreeModel::GidRole).toString();
    return ids;
}

int checkedOf(const XTreeModel &m, const QString &id)
{
    const XTreeModel::Node *n = m.node(id);
    // Returns -1 to tell an unknown id apart from an unticked node (0).
    return n ? n->checked : -1;
}

} // namespace

class TestXTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void rolesAndRowData();
    void underModelTester();
    void openCloseAnnouncesRowsUnderNode();
    void insertionRules_data();
    void insertionRules();
    void checkPropagation_data();
    void checkPropagation();
    void minWidthFromFontMetrics_data();
    void minWidthFromFontMetrics();
    void queries();
    void deletion();
    void staleRowsAfterDelAllChildItem();
};

void TestXTreeModel::rolesAndRowData()
{
    XTreeModel m;
    const QHash<int, QByteArray> roles = m.roleNames();
    // The custom roles start at Qt::UserRole (256) plus 100; these names are what QML delegates
    // bind to.
    const QList<QPair<int, QByteArray>> expected = {
        {256 + 100, "gid"},   {256 + 101, "text"},  {256 + 102, "context"},
        {256 + 103, "icon"},  {256 + 104, "expand"}, {256 + 105, "checked"},
        {256 + 106, "depth"}, {256 + 107, "state"}, {256 + 108, "enablestate"},
        {256 + 109, "clickstate"},
    };
    QCOMPARE(roles.size(), expected.size());
    for (const auto &e : expected)
        QCOMPARE(roles.value(e.first), e.second);

    // The arguments are parent, id, text, context, icon, expand, checked, state, enable state and
    // click state; an empty parent puts the node at the top level.
    QVERIFY(m.addItem("", "g", "Group", "{\"a\":1}", 7, XTreeModel::Open, 0, 5, 1, 1));
    QVERIFY(m.addItem("g", "c", "Chan", "CHN", 4, XTreeModel::Leaf, 0, 1));
    // There are no rows until toUpdate runs; g is open, so c is listed right after it.
    m.toUpdate();
    QCOMPARE(m.rowCount(), 2);
    const QModelIndex c = m.index(1);
    QCOMPARE(m.data(c, XTreeModel::GidRole).toString(), QString("c"));
    QCOMPARE(m.data(c, XTreeModel::TextRole).toString(), QString("Chan"));
    QCOMPARE(m.data(c, XTreeModel::ContextRole).toString(), QString("CHN"));
    QCOMPARE(m.data(c, XTreeModel::IconRole).toInt(), 4);
    // Depth counts from 0 at the top level.
    QCOMPARE(m.data(c, XTreeModel::DepthRole).toInt(), 1);
    QCOMPARE(m.data(c, XTreeModel::StateRole).toInt(), 1);
    // The last two arguments default to 0.
    QCOMPARE(m.data(c, XTreeModel::EnableStateRole).toInt(), 0);
    QCOMPARE(m.data(c, XTreeModel::ClickStateRole).toInt(), 0);
    const QModelIndex g = m.index(0);
    // An open node reads back an expand value of 3.
    QCOMPARE(m.data(g, XTreeModel::ExpandRole).toInt(), 3);
    QCOMPARE(m.data(g, XTreeModel::StateRole).toInt(), 5);
    QCOMPARE(m.data(g, XTreeModel::EnableStateRole).toInt(), 1);
    QCOMPARE(m.data(g, XTreeModel::ClickStateRole).toInt(), 1);
    // Other roles and rows outside the visible ones are empty.
    QVERIFY(!m.data(g, Qt::DisplayRole).isValid());
    // Row 2 is past the end and row -1 is invalid; both return an invalid QVariant.
    QVERIFY(!m.data(m.index(2), XTreeModel::GidRole).isValid());
    QVERIFY(!m.data(m.index(-1), XTreeModel::GidRole).isValid());
}

void TestXTreeModel::underModelTester()
{
    XTreeModel m;
    // The tester inspects the model after every signal and turns any inconsistency into a QtTest
    // failure, so every step below also checks the row bookkeeping.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Builds 3 groups, 9 closed devices and 18 leaves, 30 nodes in all, of which only the groups
    // are visible at first.
    for (int g = 0; g < 3; ++g) {
        const QString gid = QString("g%1").arg(g);
        QVERIFY(add(m, "", gid, XTreeModel::Closed));
        for (int d = 0; d < 3; ++d) {
            const QString did = QString("%1d%2").arg(gid).arg(d);
            QVERIFY(add(m, gid, did, XTreeModel::Closed, 0, 6));
            for (int c = 0; c < 2; ++c)
                QVERIFY(add(m, did, QString("%1c%2").arg(did).arg(c), XTreeModel::Leaf, 0, 4));
        }
    }
    m.toUpdate();
    QCOMPARE(visibleIds(m), QStringList({"g0", "g1", "g2"}));

    QVERIFY(m.setItemExpand("g1", XTreeModel::Open));
    QVERIFY(m.setItemExpand("g1d1", XTreeModel::Open));
    // Opening g1d1 inserts its two leaves between g1d1 and g1d2.
    QCOMPARE(visibleIds(m), QStringList({"g0", "g1", "g1d0", "g1d1", "g1d1c0", "g1d1c1", "g1d2", "g2"}));
    // addItemAndUpdate adds the node and refreshes the rows in one call; the new leaf goes after
    // its siblings, at row 6.
    QVERIFY(m.addItemAndUpdate("g1d1", "g1d1c2", "new", "", 4, 0, 0, 0));
    QCOMPARE(visibleIds(m).at(6), QString("g1d1c2"));
    QVERIFY(m.setItemChecked("g1d1", 2));
    QVERIFY(m.setItemName("g1d1c0", "renamed"));
    // Deleting a visible open node removes it together with its visible leaves.
    QVERIFY(m.delItem("g1d1"));
    QCOMPARE(visibleIds(m), QStringList({"g0", "g1", "g1d0", "g1d2", "g2"}));
    QVERIFY(m.setItemExpand("g1", XTreeModel::Closed));
    QCOMPARE(visibleIds(m), QStringList({"g0", "g1", "g2"}));
    QVERIFY(m.setItemExpand("g2", XTreeModel::Open));
    QVERIFY(m.delAllChildItem("g2"));
    QVERIFY(add(m, "g2", "fresh"));
    // g2 is already open, yet setting Open again still rebuilds the rows, which makes fresh
    // appear.
    QVERIFY(m.setItemExpand("g2", XTreeModel::Open));
    QCOMPARE(visibleIds(m), QStringList({"g0", "g1", "g2", "fresh"}));
    // delAllItem empties the rows at once, and the following toUpdate finds nothing to show.
    m.delAllItem();
    QCOMPARE(m.rowCount(), 0);
    m.toUpdate();
    QCOMPARE(m.rowCount(), 0);
}

void TestXTreeModel::openCloseAnnouncesRowsUnderNode()
{
    XTreeModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(add(m, "", "x"));
    QVERIFY(add(m, "", "a", XTreeModel::Closed));
    QVERIFY(add(m, "", "b"));
    for (const char *c : {"a1", "a2", "a3"})
        QVERIFY(add(m, "a", c));
    m.toUpdate();

    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // The view must see precise row changes, so the spies below expect no reset.
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);

    QVERIFY(m.setItemExpand("a", XTreeModel::Open));
    QCOMPARE(inserted.count(), 1);
    // The signal arguments are (parent, first, last): rows 2 to 4 are a's three children, placed
    // under a at row 1.
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(inserted.at(0).at(2).toInt(), 4);
    QCOMPARE(removed.count(), 0);
    // a's own row changes as well, since its expand value flips.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
    QCOMPARE(m.data(m.index(1), XTreeModel::ExpandRole).toInt(), 3);
    QCOMPARE(visibleIds(m), QStringList({"x", "a", "a1", "a2", "a3", "b"}));

    inserted.clear();
    changed.clear();
    QVERIFY(m.setItemExpand("a", XTreeModel::Closed));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 2);
    QCOMPARE(removed.at(0).at(2).toInt(), 4);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(visibleIds(m), QStringList({"x", "a", "b"}));

    // An open child comes along in the same single insertion.
    QVERIFY(add(m, "a2", "a2a"));
    // Children added under a hidden node leave the rows unchanged.
    QVERIFY(add(m, "a2", "a2b"));
    // Opening a2 while a is closed shows nothing yet.
    QVERIFY(m.setItemExpand("a2", XTreeModel::Open));
    QCOMPARE(m.rowCount(), 3); // a is still closed
    removed.clear();
    QVERIFY(m.setItemExpand("a", XTreeModel::Open));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    // Rows 2 to 6 are a1, a2, a2a, a2b and a3: five rows in a single insertion.
    QCOMPARE(inserted.at(0).at(2).toInt(), 6);
    QCOMPARE(visibleIds(m), QStringList({"x", "a", "a1", "a2", "a2a", "a2b", "a3", "b"}));
    QCOMPARE(m.data(m.index(4), XTreeModel::DepthRole).toInt(), 2);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 0);

    // An unknown id returns false.
    QVERIFY(!m.setItemExpand("nope", XTreeModel::Open));
}

void TestXTreeModel::insertionRules_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("checkedArg");
    QTest::addColumn<bool>("added");
    QTest::addColumn<int>("checkedAfter");

    // Parents: "on" ticked (2), "part" partly ticked (1), "off" unticked.
    QTest::newRow("missing parent") << "nope" << "n" << 0 << false << -1;
    // Ids are unique across the whole tree, not just among siblings: "off" already exists at the
    // top level.
    QTest::newRow("existing id") << "on" << "off" << 0 << false << 0;
    QTest::newRow("existing top id") << "" << "on" << 0 << false << 2;
    // A new child under a fully ticked parent is ticked whatever its argument; under a partly
    // ticked or unticked parent it starts unticked, even when passed 2.
    QTest::newRow("under ticked parent") << "on" << "n" << 0 << true << 2;
    QTest::newRow("under partly ticked parent") << "part" << "n" << 2 << true << 0;
    QTest::newRow("under unticked parent") << "off" << "n" << 2 << true << 0;
    // Only top-level nodes keep the value passed in, here 1.
    QTest::newRow("top level keeps its value") << "" << "n" << 1 << true << 1;
}

void TestXTreeModel::insertionRules()
{
    QFETCH(QString, parent);
    QFETCH(QString, id);
    QFETCH(int, checkedArg);
    QFETCH(bool, added);
    QFETCH(int, checkedAfter);

    XTreeModel m;
    QVERIFY(add(m, "", "on", XTreeModel::Open, 2));
    QVERIFY(add(m, "", "part", XTreeModel::Open, 1));
    QVERIFY(add(m, "", "off", XTreeModel::Open, 0));
    m.toUpdate();
    // nodeCount counts tree nodes, while rowCount counts only the visible rows.
    const int nodes = m.nodeCount();
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);

    // Expand 0 and state 0 are passed directly, without the helper.
    QCOMPARE(m.addItem(parent, id, "label", "c", 0, 0, checkedArg, 0), added);
    QCOMPARE(m.nodeCount(), nodes + (added ? 1 : 0));
    QCOMPARE(checkedOf(m, id), checkedAfter);
    // Adding never touches the rows.
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(reset.count(), 0);
    // A rejected duplicate leaves the original label, the upper-cased id, in place.
    if (!added && !id.isEmpty() && m.node(id))
        QCOMPARE(m.getItemname(id), id.toUpper());
}

void TestXTreeModel::checkPropagation_data()
{
    // Each op is "id=value", applied in turn with setItemChecked; expected lists the final tick
    // states.
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("expected");

    // g -> p -> c1, c2 ; g -> q
    QTest::newRow("one of two children") << QStringList{"c1=2"}
                                         << QStringList{"c1=2", "c2=0", "p=1", "g=1", "q=0"};
    // Both children ticked make p fully ticked, but g stays partly ticked because q is not.
    QTest::newRow("both children") << QStringList{"c1=2", "c2=2"}
                                   << QStringList{"c1=2", "c2=2", "p=2", "g=1", "q=0"};
    // Unticking both children brings p, and then g, back to 0.
    QTest::newRow("both then none") << QStringList{"c1=2", "c2=2", "c1=0", "c2=0"}
                                    << QStringList{"c1=0", "c2=0", "p=0", "g=0"};
    // Setting a partly ticked node to 1 leaves it unchanged.
    QTest::newRow("partly checked set to 1 stays") << QStringList{"c1=2", "p=1"}
                                                   << QStringList{"c1=2", "c2=0", "p=1", "g=1"};
    // Setting 1 on an unticked node gives a full tick (2).
    QTest::newRow("unchecked set to 1 becomes checked") << QStringList{"c1=1"}
                                                        << QStringList{"c1=2", "p=1"};
    // Setting 0 on a partly ticked node ticks all its children, which makes p fully ticked.
    QTest::newRow("partly checked set to 0 ticks all") << QStringList{"c1=2", "p=0"}
                                                       << QStringList{"c1=2", "c2=2", "p=2", "g=1"};
    // Ticking a node ticks every descendant.
    QTest::newRow("parent ticks descendants") << QStringList{"g=2"}
                                              << QStringList{"c1=2", "c2=2", "p=2", "q=2", "g=2"};
    // Unticking c2 in a fully ticked tree drops p and g to partly ticked, while q stays ticked.
    QTest::newRow("unticking one under full tree") << QStringList{"g=2", "c2=0"}
                                                   << QStringList{"c1=2", "c2=0", "p=1", "q=2", "g=1"};
    // Setting the value a node already has emits nothing.
    QTest::newRow("same value changes nothing") << QStringList{"c1=0", "g=0"}
                                                << QStringList{"c1=0", "p=0", "g=0"};
}

void TestXTreeModel::checkPropagation()
{
    QFETCH(QStringList, ops);
    QFETCH(QStringList, expected);

    XTreeModel m;
    QVERIFY(add(m, "", "g", XTreeModel::Open));
    QVERIFY(add(m, "g", "p", XTreeModel::Open));
    QVERIFY(add(m, "p", "c1"));
    QVERIFY(add(m, "p", "c2"));
    QVERIFY(add(m, "g", "q"));
    m.toUpdate();
    // All five nodes are visible, in rows 0 to 4.
    QCOMPARE(m.rowCount(), 5);

    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    for (const QString &op : ops) {
        const QStringList kv = op.split('=');
        const int before = checkedOf(m, kv[0]);
        changed.clear();
        QVERIFY(m.setItemChecked(kv[0], kv[1].toInt()));
        // A set that changes nothing must not emit dataChanged.
        if (before == kv[1].toInt()) {
            QCOMPARE(changed.count(), 0);
        } else {
            // Every row is told, since any of them may have changed.
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
            QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 4);
        }
    }
    for (const QString &e : expected) {
        const QStringList kv = e.split('=');
        QCOMPARE(checkedOf(m, kv[0]), kv[1].toInt());
        // getItemChecked is true for partly and fully ticked nodes alike.
        QCOMPARE(m.getItemChecked(kv[0]), kv[1].toInt() != 0);
        // Node::row holds the node's visible row, used here to read back CheckedRole.
        const int row = m.node(kv[0])->row;
        QCOMPARE(m.data(m.index(row), XTreeModel::CheckedRole).toInt(), kv[1].toInt());
    }
    QVERIFY(!m.setItemChecked("nope", 2));
}

void TestXTreeModel::minWidthFromFontMetrics_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("deep");
    QTest::newRow("deep row wins") << "A" << "BBBB";
    QTest::newRow("top row wins") << "AAAAAAAAAAAAAAAA" << "BBBB";
    // Non-Latin labels go through the same measurement.
    QTest::newRow("chinese labels") << QString::fromUtf8("默认组织") << QString::fromUtf8("通道一");
}

void TestXTreeModel::minWidthFromFontMetrics()
{
    QFETCH(QString, top);
    QFETCH(QString, deep);

    XTreeModel m;
    QFont font;
    // A fixed pixel size makes this test's own QFontMetrics match the measurement the model makes.
    font.setPixelSize(20);
    m.setFont(font);
    const QFontMetrics fm(font);
    QSignalSpy widthChanged(&m, &XTreeModel::minWidthChanged);

    QVERIFY(m.addItem("", "a", top, "", 0, XTreeModel::Open, 0, 0));
    // m has an empty label at depth 1.
    QVERIFY(m.addItem("a", "m", "", "", 0, XTreeModel::Open, 0, 0));
    QVERIFY(m.addItem("m", "b", deep, "", 0, XTreeModel::Leaf, 0, 0));
    // There is no width until the rows are first built.
    QCOMPARE(m.minWidth(), 0);
    m.toUpdate();
    QCOMPARE(widthChanged.count(), 1);
    // Each visible row needs its text advance plus 68, plus 10 per depth level: the empty-labelled
    // m at depth 1 gives 78, and b at depth 2 adds 20. The widest row wins.
    const int expected = std::max({fm.horizontalAdvance(top) + 68, 68 + 10,
                                   fm.horizontalAdvance(deep) + 68 + 20});
    QCOMPARE(m.minWidth(), expected);

    // Closing the root leaves only its own row.
    QVERIFY(m.setItemExpand("a", XTreeModel::Closed));
    // With only a visible, the width shrinks to a's own row.
    QCOMPARE(m.minWidth(), fm.horizontalAdvance(top) + 68);
    // The width changes at least once more; the exact number of signals is not fixed here.
    QVERIFY(widthChanged.count() >= 2);

    // A rename keeps the width measured when the node was added.
    QVERIFY(m.setItemName("a", top + top + top));
    m.updateMinWidth();
    QCOMPARE(m.minWidth(), fm.horizontalAdvance(top) + 68);

    m.delAllItem();
    // Clearing the model brings the width back to 0.
    QCOMPARE(m.minWidth(), 0);

    // Texts are measured when first shown, in the font of that moment.
    XTreeModel late;
    QVERIFY(late.addItem("", "a", top, "", 0, XTreeModel::Leaf, 0, 0));
    // The font is set after addItem but before toUpdate, and the measurement still uses it.
    late.setFont(font);
    late.toUpdate();
    QCOMPARE(late.minWidth(), fm.horizontalAdvance(top) + 68);
}

void TestXTreeModel::queries()
{
    XTreeModel m;
    QVERIFY(add(m, "", "z", XTreeModel::Open, 0, 0));
    QVERIFY(add(m, "z", "m", XTreeModel::Closed, 0, 6));
    QVERIFY(add(m, "m", "m2", XTreeModel::Leaf, 0, 4));
    QVERIFY(add(m, "m", "m1", XTreeModel::Leaf, 0, 3));
    // m2 is added before m1, and z before a, so child order differs from id order.
    QVERIFY(add(m, "z", "a", XTreeModel::Leaf, 0, 10));
    m.toUpdate();

    // Every id in id order, checked or not.
    QCOMPARE(m.getALLItemChecked(), QStringList({"a", "m", "m1", "m2", "z"}));
    QVERIFY(m.setItemChecked("m2", 2));
    // The partly ticked m counts as checked.
    QVERIFY(m.getItemChecked("m")); // partly checked
    QVERIFY(!m.getItemChecked("m1"));
    QCOMPARE(m.getALLItemChecked().size(), 5);

    // Descendants depth first, in child order.
    const QJsonArray info = m.getAllItemInfoByParentID("z");
    QCOMPARE(info.size(), 4);
    const QStringList order = {"m", "m2", "m1", "a"};
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(info.at(i).toObject().value("id").toString(), order.at(i));
    const QJsonObject first = info.at(0).toObject();
    QCOMPARE(first.value("text").toString(), QString("M"));
    QCOMPARE(first.value("context").toString(), QString("ctx-m"));
    // Each JSON object carries the keys id, text, context and iconIndex.
    QCOMPARE(first.value("iconIndex").toInt(), 6);
    // A leaf or an unknown parent gives an empty array.
    QVERIFY(m.getAllItemInfoByParentID("m1").isEmpty());
    QVERIFY(m.getAllItemInfoByParentID("nope").isEmpty());
    // The top ("") holds every node, a second top node after the first one's subtree.
    QVERIFY(add(m, "", "y", XTreeModel::Leaf, 0, 0));
    m.toUpdate();
    const QJsonArray all = m.getAllItemInfoByParentID("");
    const QStringList allOrder = {"z", "m", "m2", "m1", "a", "y"};
    QCOMPARE(all.size(), allOrder.size());
    for (int i = 0; i < allOrder.size(); ++i)
        QCOMPARE(all.at(i).toObject().value("id").toString(), allOrder.at(i));
    // y is removed again so the later checks see the earlier tree.
    QVERIFY(m.delItem("y"));
    QVERIFY(XTreeModel().getAllItemInfoByParentID("").isEmpty());

    QCOMPARE(m.getparentid("m1"), QString("m"));
    // A top-level node's parent id is empty.
    QCOMPARE(m.getparentid("z"), QString());
    QCOMPARE(m.getItemIcon("a"), 10);
    QCOMPARE(m.getEnableState("a"), 1);
    QCOMPARE(m.getItemContext("m"), QString("ctx-m"));
    QCOMPARE(m.getItemname("m"), QString("M"));

    // Unknown ids.
    QCOMPARE(m.getItemIcon("nope"), 0);
    // Getters fall back to 0 or an empty string for unknown ids, and setters and deletes return
    // false.
    QCOMPARE(m.getEnableState("nope"), 0);
    QCOMPARE(m.getItemContext("nope"), QString());
    QCOMPARE(m.getItemname("nope"), QString());
    QVERIFY(!m.getItemChecked("nope"));
    QVERIFY(!m.setItemName("nope", "x"));
    QVERIFY(!m.setItemIcon("nope", 1));
    QVERIFY(!m.setItemContext("nope", "x"));
    QVERIFY(!m.setItemState("nope", 1));
    QVERIFY(!m.setEnableState("nope", 1));
    QVERIFY(!m.setClickState("nope", 1));
    QVERIFY(!m.delItem("nope"));
    QVERIFY(!m.delAllChildItem("nope"));

    // Field setters announce the node's row only when it is visible.
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QVERIFY(m.setItemtext("a", "Alpha"));
    QVERIFY(m.setItemIcon("a", 12));
    QVERIFY(m.setItemContext("a", "ctx"));
    QVERIFY(m.setItemState("a", 1));
    QVERIFY(m.setEnableState("a", 0));
    QVERIFY(m.setClickState("a", 1));
    // Each setter emits one dataChanged, all for a's row 2, after z and the closed m.
    QCOMPARE(changed.count(), 6);
    for (const auto &args : changed)
        QCOMPARE(args.at(0).toModelIndex().row(), 2);
    const QModelIndex a = m.index(2);
    QCOMPARE(m.data(a, XTreeModel::TextRole).toString(), QString("Alpha"));
    QCOMPARE(m.data(a, XTreeModel::IconRole).toInt(), 12);
    QCOMPARE(m.data(a, XTreeModel::ContextRole).toString(), QString("ctx"));
    QCOMPARE(m.data(a, XTreeModel::StateRole).toInt(), 1);
    QCOMPARE(m.data(a, XTreeModel::EnableStateRole).toInt(), 0);
    QCOMPARE(m.data(a, XTreeModel::ClickStateRole).toInt(), 1);
    changed.clear();
    QVERIFY(m.setItemState("m1", 3)); // hidden under the closed "m"
    // A hidden node's change emits nothing.
    QCOMPARE(changed.count(), 0);
}

void TestXTreeModel::deletion()
{
    XTreeModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(add(m, "", "g", XTreeModel::Open));
    QVERIFY(add(m, "g", "d1", XTreeModel::Open));
    QVERIFY(add(m, "d1", "c1"));
    QVERIFY(add(m, "d1", "c2"));
    QVERIFY(add(m, "g", "d2"));
    QVERIFY(add(m, "", "h"));
    m.toUpdate();
    QCOMPARE(visibleIds(m), QStringList({"g", "d1", "c1", "c2", "d2", "h"}));

    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // Deleting d1 drops rows 1 to 3, which hold d1 and its two children.
    QVERIFY(m.delItem("d1"));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(removed.at(0).at(2).toInt(), 3);
    // There is one further dataChanged, starting at row 1.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(visibleIds(m), QStringList({"g", "d2", "h"}));
    // The node's descendants go with it.
    QCOMPARE(m.getALLItemChecked(), QStringList({"d2", "g", "h"}));
    // c1 and c2 are gone from the tree too, which frees the id c1 for the add below.
    QVERIFY(m.getItemname("c1").isEmpty());
    QVERIFY(add(m, "d2", "c1"));

    // A hidden node leaves the rows alone.
    removed.clear();
    // c1 now sits under the closed d2, so deleting it removes no rows.
    QVERIFY(m.delItem("c1"));
    QCOMPARE(removed.count(), 0);
    QCOMPARE(m.rowCount(), 3);

    // A top-level node.
    QVERIFY(m.delItem("h"));
    QCOMPARE(visibleIds(m), QStringList({"g", "d2"}));

    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    // delAllItem is the one operation here that resets the model.
    m.delAllItem();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(m.nodeCount(), 0);
    QVERIFY(m.getALLItemChecked().isEmpty());
    // Adding works again after a full clear.
    QVERIFY(add(m, "", "g"));
}

void TestXTreeModel::staleRowsAfterDelAllChildItem()
{
    XTreeModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(add(m, "", "dev", XTreeModel::Open));
    QVERIFY(add(m, "dev", "old1"));
    QVERIFY(add(m, "dev", "old2"));
    QVERIFY(add(m, "", "tail"));
    m.toUpdate();

    // Children are dropped but the rows wait for the screen's rebuild; they
    // stay readable meanwhile.
    QVERIFY(m.delAllChildItem("dev"));
    QCOMPARE(m.nodeCount(), 2);
    // Only dev and tail remain as nodes, while the rows still count four.
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(m.data(m.index(1), XTreeModel::GidRole).toString(), QString("old1"));
    // The node is gone even though its row is still readable.
    QVERIFY(m.getItemname("old1").isEmpty());

    // Reloaded children replace the old rows with exact notifications.
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QVERIFY(add(m, "dev", "new1"));
    QVERIFY(add(m, "dev", "new2"));
    QVERIFY(add(m, "dev", "new3"));
    // Setting the already-open dev to Open rebuilds the rows: old rows 1 to 2 are removed and new
    // rows 1 to 3 inserted.
    QVERIFY(m.setItemExpand("dev", XTreeModel::Open));
    QCOMPARE(visibleIds(m), QStringList({"dev", "new1", "new2", "new3", "tail"}));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 1);
    QCOMPARE(removed.at(0).at(2).toInt(), 2);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 3);
}

int runXTreeModelTests(int argc, char **argv)
{
    // Returns QTest's result, which is non-zero when any test fails.
    TestXTreeModel t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_xtreemodel.moc"
