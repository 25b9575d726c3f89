/*
 * Drives the XTreeView QML component in a real QQuickView with synthetic clicks, double clicks,
 * right clicks and hovers, and checks both the signals it emits (caught by QSignalSpy) and the
 * changes it makes to the XTreeModel it exposes through its "item" property. init loads the
 * component and fills the same six-node tree before every test, and cleanup destroys the view, so
 * each test starts with only the org row showing. rowItem and rowPoint turn a model row into its
 * settled delegate and a window point inside it; nearly every mouse event depends on them waiting
 * until the list has placed that row at y = row * 30. Two data-driven tests call the component's
 * picture-choosing functions directly through invokeMethod.
 */
#include "itemtests.h"
#include "xtreemodel.h"

#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtTest>

// The tree view component driven with real mouse events in an offscreen window.
class TestXTreeView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void expanderOpensClosesAndAsksForChildren();
    void doubleClickByExpandState();
    void clicksAndContextMenu();
    void checkBoxes();
    void loadingCoverBlocksMouse();
    void cutNameShowsWhole();
    void iconPictures_data();
    void iconPictures();
    void checkBoxPictures_data();
    void checkBoxPictures();

private:
    QQuickItem *rowItem(int row);
    QPoint rowPoint(int row, int x);
    int depthOf(int row);

    // The view is created by init and deleted by cleanup; m_root and m_model point into it and are
    // only reassigned by the next init.
    QQuickView *m_view = nullptr;
    QQuickItem *m_root = nullptr;
    XTreeModel *m_model = nullptr;
};

void TestXTreeView::init()
{
    m_view = new QQuickView;
    // The root item follows the 360 x 420 window, which at 30 pixels a row has room for fourteen
    // rows, more than this tree ever shows.
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->resize(360, 420);
    // A load error leaves the status short of Ready, and the failed comparison ends init, so the
    // test body never runs against a broken component.
    m_view->setSource(QUrl::fromLocalFile(QStringLiteral(RUVO_QML_DIR "/res/control/XTreeView.qml")));
    QCOMPARE(m_view->status(), QQuickView::Ready);
    m_root = m_view->rootObject();
    QVERIFY(m_root);
    // The model comes from the root's "item" property; if that holds no XTreeModel the cast yields
    // null and init fails.
    m_model = m_root->property("item").value<XTreeModel *>();
    QVERIFY(m_model);

    // org (closed) -> dev (children not loaded), dev2 (closed) -> ch1, ch2; shared
    QVERIFY(m_model->addItem("", "org", "Org", "2", 0, XTreeModel::Closed, 0, 0, 1));
    // ClosedNotLoaded: opening this node emits loadChild instead of showing rows.
    QVERIFY(m_model->addItem("org", "dev", "Dev", "dev-ctx", 6, XTreeModel::ClosedNotLoaded, 0, 1, 1));
    QVERIFY(m_model->addItem("org", "dev2", "Dev2", "dev2-ctx", 6, XTreeModel::Closed, 0, 1, 1));
    QVERIFY(m_model->addItem("dev2", "ch1", "Ch1", "CHN", 4, XTreeModel::Leaf, 0, 1, 1));
    QVERIFY(m_model->addItem("dev2", "ch2", "Ch2", "CHN", 3, XTreeModel::Leaf, 0, 0, 0));
    QVERIFY(m_model->addItem("org", "sh", "Shared", "sh-ctx", 10, XTreeModel::Leaf, 0, 1, 1));
    m_model->toUpdate();

    m_view->show();
    // Mouse events only reach an exposed window, and rowItem(0) makes sure the first delegate is
    // laid out before any test clicks.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    QVERIFY(rowItem(0));
}

void TestXTreeView::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

// Returns the delegate showing model row `row`, polling for up to 2 s until itemAtIndex gives an
// item whose nodeId matches the model's id for that row and whose y is row * 30; null if the list
// is missing or it never settles. Right after org opens, for example, itemAtIndex(2) can still be
// at y 30 or hold another node until it moves to 60.
QQuickItem *TestXTreeView::rowItem(int row)
{
    auto *list = m_root->findChild<QQuickItem *>("treeList");
    if (!list)
        return nullptr;
    // The id is read from the model first, so the match is against the node now at this row, not
    // whichever node a delegate last showed.
    const QString id = m_model->data(m_model->index(row), XTreeModel::GidRole).toString();
    QQuickItem *item = nullptr;
    // Delegates move to their rows on the list's next polish.
    const bool settled = QTest::qWaitFor([&] {
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                                  Q_ARG(int, row));
        // y is rounded so a fractional layout position still counts as settled.
        return item && item->property("nodeId").toString() == id && qRound(item->y()) == row * 30;
    }, 2000);
    return settled ? item : nullptr;
}

int TestXTreeView::depthOf(int row)
{
    // Depth as the model reports it, 0 for top-level nodes; tests turn it into pixel offsets such
    // as 10 + 10 * depth for the indent.
    return m_model->data(m_model->index(row), XTreeModel::DepthRole).toInt();
}

// A point `x` pixels into row `row`, in window coordinates.
QPoint TestXTreeView::rowPoint(int row, int x)
{
    QQuickItem *item = rowItem(row);
    if (!item)
        return {};
    // The point is mid-height in the 30-pixel row; if the row never settles the default QPoint (0,
    // 0) is returned instead.
    return item->mapToScene(QPointF(x, 15)).toPoint();
}

void TestXTreeView::expanderOpensClosesAndAsksForChildren()
{
    // Spies are made from the QML signal signatures; a signature that does not match leaves the
    // spy invalid and counting nothing.
    QSignalSpy loadChild(m_root, SIGNAL(loadChild(QString, QString, int)));
    QSignalSpy click(m_root, SIGNAL(click(QString, QString, int)));

    // The expander sits right after the indent of 10 + 10 per level.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(0, 10 + 4));
    // org sits at depth 0, so its expander is at 10 + 4; opening it shows dev, dev2 and sh, four
    // rows in all. QTRY because the rows may appear after the click returns.
    QTRY_COMPARE(m_model->rowCount(), 4);
    QCOMPARE(depthOf(1), 1);

    // dev at depth 1 has its expander at 20 + 4; as ClosedNotLoaded it asks for children with its
    // id, context and icon, and the row count stays at 4.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(1, 20 + 4));
    QCOMPARE(loadChild.count(), 1);
    QCOMPARE(loadChild.at(0), QVariantList({"dev", "dev-ctx", 6}));
    QCOMPARE(m_model->rowCount(), 4);

    // dev2 opens to show ch1 and ch2 (6 rows), and a second click closes it again (4 rows).
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(2, 20 + 4));
    QTRY_COMPARE(m_model->rowCount(), 6);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(2, 20 + 4));
    QTRY_COMPARE(m_model->rowCount(), 4);
    // Closing org hides every row beneath it, down to the single org row.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(0, 10 + 4));
    QTRY_COMPARE(m_model->rowCount(), 1);
    // Expander clicks are not row clicks.
    QCOMPARE(click.count(), 0);
}

void TestXTreeView::doubleClickByExpandState()
{
    QSignalSpy devInfo(m_root, SIGNAL(parDevNodeInfo(QString, QString)));
    QSignalSpy dbl(m_root, SIGNAL(doubleClick(QVariant, QString, QString, int, QString, QString, QString, int, int)));
    QSignalSpy loadChild(m_root, SIGNAL(loadChild(QString, QString, int)));

    // x 120 is past the expander, on the label. A double click on closed org opens it and reports
    // org's id with its context "2".
    QTest::mouseDClick(m_view, Qt::LeftButton, {}, rowPoint(0, 120));
    QTRY_COMPARE(m_model->rowCount(), 4);
    QCOMPARE(devInfo.count(), 1);
    QCOMPARE(devInfo.at(0), QVariantList({"org", "2"}));

    // A double click on the not-loaded dev asks for children as its expander does.
    QTest::mouseDClick(m_view, Qt::LeftButton, {}, rowPoint(1, 120));
    QCOMPARE(loadChild.count(), 1);
    QCOMPARE(loadChild.at(0).at(0).toString(), QString("dev"));

    QTest::mouseDClick(m_view, Qt::LeftButton, {}, rowPoint(2, 120));
    QTRY_COMPARE(m_model->rowCount(), 6);
    // dev's double click added nothing to devInfo, so the count of 2 is org's report and dev2's.
    QCOMPARE(devInfo.count(), 2);

    // A leaf: its state, its label, "parent-label", parent, icon and expand.
    QTest::mouseDClick(m_view, Qt::LeftButton, {}, rowPoint(3, 120));
    QCOMPARE(dbl.count(), 1);
    QVariantList args = dbl.takeFirst();
    // The position is in list coordinates: row 3 at mid-height gives y = 3 * 30 + 15 = 105, and x
    // is the 120 clicked.
    const QPointF pos = args.at(0).toPointF();
    QCOMPARE(qRound(pos.x()), 120);
    QCOMPARE(qRound(pos.y()), 3 * 30 + 15);
    args.removeFirst();
    // The joined label puts the parent's label before the node's own with a hyphen: Dev2 and Ch1
    // give Dev2-Ch1.
    QCOMPARE(args, QVariantList({"ch1", "CHN", 1, "Ch1", "Dev2-Ch1", "dev2", 4, 0}));

    // Shared devices (icons 10 to 13) go by their own label only.
    QTest::mouseDClick(m_view, Qt::LeftButton, {}, rowPoint(5, 120));
    // takeFirst emptied the spy, so this count is sh's double click alone; sh, with icon 10, gets
    // "Shared" where ch1 got a joined label.
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(dbl.at(0).at(5).toString(), QString("Shared"));

    QTest::mouseDClick(m_view, Qt::LeftButton, {}, rowPoint(2, 120));
    // A double click on open dev2 closes it.
    QTRY_COMPARE(m_model->rowCount(), 4);
}

void TestXTreeView::clicksAndContextMenu()
{
    QSignalSpy click(m_root, SIGNAL(click(QString, QString, int)));
    QSignalSpy nodeInfo(m_root, SIGNAL(parNodeInfo(QString, int, QString, QString)));
    QSignalSpy menu(m_root, SIGNAL(contextMenu(QVariant, QString, QString, int, int, QString)));

    // A right click on org emits click, the organisation info and the menu, all in one go.
    QTest::mouseClick(m_view, Qt::RightButton, {}, rowPoint(0, 100));
    QCOMPARE(click.count(), 1);
    QCOMPARE(click.at(0), QVariantList({"org", "Org", 0}));
    QCOMPARE(nodeInfo.count(), 1);
    QCOMPARE(nodeInfo.at(0), QVariantList({"org", 0, "Org", "2"}));
    QCOMPARE(menu.count(), 1);
    // The menu position is in list coordinates: row 0 at x 100, mid-height 15.
    QCOMPARE(menu.at(0).at(0).toPointF().toPoint(), QPoint(100, 15));
    QCOMPARE(menu.at(0).mid(1), QVariantList({"org", "2", 2, 0, "Org"}));

    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(0, 10 + 4));
    QTRY_COMPARE(m_model->rowCount(), 4);
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(2, 100));
    QCOMPARE(click.count(), 2);
    // A left click on dev2's label reports its id, label and icon 6.
    QCOMPARE(click.at(1), QVariantList({"dev2", "Dev2", 6}));
    // Only organisation nodes (icon 0) tell their platform info; left clicks open no menu.
    QCOMPARE(nodeInfo.count(), 1);
    QCOMPARE(menu.count(), 1);

    // The selected id gets its own background; a playing node its own text colour.
    m_root->setProperty("selectId", "dev2");
    // QTRY because the background follows the selectId binding; dev, not selected, stays fully
    // transparent.
    QTRY_COMPARE(rowItem(2)->property("color").value<QColor>(), QColor("#c2c1c1"));
    QCOMPARE(rowItem(1)->property("color").value<QColor>().alpha(), 0);
}

void TestXTreeView::checkBoxes()
{
    // Boxes are switched on before the rows are opened, so every row is laid out with a box.
    m_root->setProperty("checkBox", true);
    QSignalSpy checkClick(m_root, SIGNAL(checkClick(QString, QString)));
    // Opened through the model, not by clicks; rows are org, dev, dev2, ch1, ch2, sh, and waiting
    // for row 5 waits for the last one.
    QVERIFY(m_model->setItemExpand("org", XTreeModel::Open));
    QVERIFY(m_model->setItemExpand("dev2", XTreeModel::Open));
    QTRY_VERIFY(rowItem(5));

    // Check box after indent, 9-pixel expander and a 3-pixel gap.
    const int checkX = 10 + 10 * depthOf(3) + 9 + 3 + 6;
    // Ticking ch1 sets it to 2, while dev2 and org, each with a child left unticked, become 1.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(3, checkX));
    QCOMPARE(checkClick.count(), 1);
    QCOMPARE(checkClick.at(0), QVariantList({"ch1", "CHN"}));
    QTRY_COMPARE(m_model->node("ch1")->checked, 2);
    QCOMPARE(m_model->node("dev2")->checked, 1);
    QCOMPARE(m_model->node("org")->checked, 1);

    // Disabled box: nothing happens.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(4, checkX));
    QCOMPARE(checkClick.count(), 1);
    QCOMPARE(m_model->node("ch2")->checked, 0);

    // Ticked again: unticked, and the parents follow.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(3, checkX));
    QCOMPARE(checkClick.count(), 2);
    QTRY_COMPARE(m_model->node("ch1")->checked, 0);
    QCOMPARE(m_model->node("dev2")->checked, 0);

    // A partly ticked parent's box ticks everything under it.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(3, checkX));
    const int devCheckX = 10 + 10 * depthOf(2) + 9 + 3 + 6;
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(2, devCheckX));
    QTRY_COMPARE(m_model->node("dev2")->checked, 2);
    // ch2 is ticked through its parent even though its own box ignored clicks.
    QCOMPARE(m_model->node("ch2")->checked, 2);
}

void TestXTreeView::loadingCoverBlocksMouse()
{
    QSignalSpy click(m_root, SIGNAL(click(QString, QString, int)));
    // The cover, found by its objectName, must appear as soon as loading is set.
    m_root->setProperty("loading", true);
    auto *cover = m_root->findChild<QQuickItem *>("loadingCover");
    QVERIFY(cover);
    QVERIFY(cover->isVisible());
    // Both the expander and the label clicks are absorbed. With no change to wait for, a fixed 50
    // ms wait gives any reaction time to show.
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(0, 10 + 4));
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(0, 100));
    QTest::qWait(50);
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(click.count(), 0);

    m_root->setProperty("loading", false);
    // The cover hides as soon as loading clears, and clicks reach the row again.
    QVERIFY(!cover->isVisible());
    QTest::mouseClick(m_view, Qt::LeftButton, {}, rowPoint(0, 100));
    QCOMPARE(click.count(), 1);
}

// A name longer than the panel shows whole in a tool tip while the pointer rests on its row;
// a name that fits shows none.
void TestXTreeView::cutNameShowsWhole()
{
    // The name repeats its sentence three times, far wider than the 360-pixel view; as a closed
    // top-level leaf it lands after org, giving two rows.
    const QString longName = QString("Camera at the north gate of the second building ").repeated(3);
    QVERIFY(m_model->addItem("", "long", longName, "CHN", 4, XTreeModel::Leaf, 0, 1, 1));
    m_model->toUpdate();
    auto *tip = m_root->findChild<QObject *>("nameTip");
    QVERIFY(tip);
    QCOMPARE(m_model->rowCount(), 2);

    // org's name fits: after 700 ms of hovering the tip is still hidden.
    QTest::mouseMove(m_view, rowPoint(0, 100));
    QTest::qWait(700);
    QVERIFY(!tip->property("visible").toBool());

    QTest::mouseMove(m_view, rowPoint(1, 100));
    // Hovering the long row shows the tip with the full text.
    QTRY_VERIFY(tip->property("visible").toBool());
    QCOMPARE(tip->property("text").toString(), longName);

    QTest::mouseMove(m_view, rowPoint(0, 120));
    // Moving back to a row that fits hides the tip again.
    QTRY_VERIFY(!tip->property("visible").toBool());
}

// Each row's expected picture for an icon index and expand state; icon 7 is drawn as 6 while
// closed but as 8 when open, and 22 or -1 give an empty string.
void TestXTreeView::iconPictures_data()
{
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("expand");
    QTest::addColumn<QString>("picture");

    QTest::newRow("organisation closed") << 0 << 2 << "tree/folder_closed.svg";
    QTest::newRow("organisation open") << 0 << 3 << "tree/folder_open.svg";
    QTest::newRow("odd index rounds down") << 1 << 0 << "tree/folder_closed.svg";
    QTest::newRow("channel offline") << 3 << 0 << "tree/channel_offline.svg";
    QTest::newRow("channel online") << 4 << 0 << "tree/channel_online.svg";
    QTest::newRow("device online") << 6 << 2 << "tree/device_online.svg";
    QTest::newRow("index 7 closed") << 7 << 2 << "tree/device_online.svg";
    QTest::newRow("index 7 open is picture 8") << 7 << 3 << "tree/device_offline.svg";
    QTest::newRow("device offline") << 8 << 1 << "tree/device_offline.svg";
    QTest::newRow("shared online") << 10 << 0 << "tree/shared_online.svg";
    QTest::newRow("shared offline") << 13 << 0 << "tree/shared_offline.svg";
    QTest::newRow("sub-platform") << 14 << 2 << "tree/subplatform.svg";
    QTest::newRow("phone online") << 16 << 0 << "tree/phone_online.svg";
    QTest::newRow("phone offline") << 18 << 0 << "tree/phone_offline.svg";
    QTest::newRow("cloud") << 20 << 0 << "tree/cloud.svg";
    QTest::newRow("cloud open") << 21 << 3 << "tree/cloud.svg";
    QTest::newRow("out of range") << 22 << 0 << "";
    QTest::newRow("negative") << -1 << 0 << "";
}

void TestXTreeView::iconPictures()
{
    QFETCH(int, icon);
    QFETCH(int, expand);
    QFETCH(QString, picture);
    QVariant result;
    // pictureOf is a QML function, so arguments and result pass as QVariant; invokeMethod returns
    // false if no such function exists.
    QVERIFY(QMetaObject::invokeMethod(m_root, "pictureOf", Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, icon), Q_ARG(QVariant, expand)));
    QCOMPARE(result.toString(), picture);
}

// Enabled boxes follow checked: 2 on, 1 part, 0 off. Disabled boxes show part whenever checked is
// not 0 or state is 1, and off only when both are 0.
void TestXTreeView::checkBoxPictures_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("enablestate");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("picture");
    QTest::newRow("enabled checked") << 2 << 1 << 0 << "tree/check_on.svg";
    QTest::newRow("enabled partly") << 1 << 1 << 0 << "tree/check_part.svg";
    QTest::newRow("enabled unchecked, state 1") << 0 << 1 << 1 << "tree/check_off.svg";
    QTest::newRow("disabled checked") << 2 << 0 << 0 << "tree/check_part.svg";
    QTest::newRow("disabled partly") << 1 << 0 << 0 << "tree/check_part.svg";
    QTest::newRow("disabled unchecked, state 1") << 0 << 0 << 1 << "tree/check_part.svg";
    QTest::newRow("disabled unchecked") << 0 << 0 << 0 << "tree/check_off.svg";
}

void TestXTreeView::checkBoxPictures()
{
    QFETCH(int, checked);
    QFETCH(int, enablestate);
    QFETCH(int, state);
    QFETCH(QString, picture);
    QVariant result;
    QVERIFY(QMetaObject::invokeMethod(m_root, "checkPictureOf", Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, checked), Q_ARG(QVariant, enablestate),
                                      Q_ARG(QVariant, state)));
    QCOMPARE(result.toString(), picture);
}

// Runs this class from a shared runner; qExec calls init and cleanup around each private slot and
// returns nonzero if any test fails.
int runXTreeViewTests(int argc, char **argv)
{
    TestXTreeView t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_xtreeview.moc"
