// Builds an organisation tree of 2000 groups x 20 devices x 8 channels in
// XTreeModel (addItem, then one rebuild) and in QStandardItemModel, and
// times opening one device in the large tree against the same opening in a
// tree with the same visible rows but nothing hidden, and against one pass
// over the visible rows. Prints times and ratios measured in the same run.
#include "xtreemodel.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The full tree has 2000 × (1 + 20 × (1 + 8)) = 362000 nodes. The reserve in makeTree uses the
// same formula.
constexpr int kGroups = 2000;
constexpr int kDevices = 20;
constexpr int kChannels = 8;
// With three runs, median() returns index 1 of the sorted values, which is the true middle value.
constexpr int kRuns = 3;
constexpr int kOpenRepeats = 400;

// Holds the arguments of one addItem call. An empty parent marks a top-level group, which
// fillStandard hangs under the invisible root. expand holds XTreeModel::Closed or
// XTreeModel::Leaf.
struct NodeSpec {
    QString parent;
    QString id;
    QString text;
    QString context;
    int icon;
    int expand;
};

// Group, its devices and their channels, in the order a screen adds them.
std::vector<NodeSpec> makeTree(bool onlyOpenPath)
{
    std::vector<NodeSpec> nodes;
    nodes.reserve(kGroups * (1 + kDevices * (1 + kChannels)));
    for (int g = 0; g < kGroups; ++g) {
        // Ids are zero-padded, so group 1000 is "g1000", its device 10 is "g1000-d10" and that
        // device's channel 3 is "g1000-d10-c3". main rebuilds the first two with the same formats.
        const QString gid = QStringLiteral("g%1").arg(g, 4, 10, QLatin1Char('0'));
        nodes.push_back({QString(), gid, QStringLiteral("分组 %1").arg(g), QStringLiteral("2"), 0,
                         XTreeModel::Closed});
        // In the bare tree, all 2000 groups stay but only group 1000 gets devices, and only its
        // device 10 gets channels. That leaves 2028 nodes whose visible rows match the full tree's
        // once group 1000 is open.
        if (onlyOpenPath && g != kGroups / 2)
            continue;
        for (int d = 0; d < kDevices; ++d) {
            const QString did = gid + QStringLiteral("-d%1").arg(d, 2, 10, QLatin1Char('0'));
            nodes.push_back({gid, did, QStringLiteral("设备 %1-%2").arg(g).arg(d),
                             QStringLiteral("{\"dev_id\":\"%1\"}").arg(did), 6, XTreeModel::Closed});
            if (onlyOpenPath && d != kDevices / 2)
                continue;
            // Channels are leaves, so opening device 10 adds exactly kChannels rows.
            for (int c = 0; c < kChannels; ++c)
                nodes.push_back({did, did + QStringLiteral("-c%1").arg(c),
                                 QStringLiteral("通道 %1").arg(c + 1), QStringLiteral("CHN"), 4,
                                 XTreeModel::Leaf});
        }
    }
    return nodes;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    // Nanoseconds divided by 1e6 keep sub-millisecond precision in the returned milliseconds.
    return t.nsecsElapsed() / 1e6;
}

void fill(XTreeModel &m, const std::vector<NodeSpec> &nodes)
{
    // Each parent comes before its children in makeTree's order, so every parent id has already
    // been added when a child names it.
    for (const NodeSpec &n : nodes)
        m.addItem(n.parent, n.id, n.text, n.context, n.icon, n.expand, 0, 1, 1, 0);
}

void fillStandard(QStandardItemModel &m, const std::vector<NodeSpec> &nodes)
{
    // The lookup depends on the same parent-first order: byId.value(n.parent) finds a parent that
    // was inserted earlier.
    QHash<QString, QStandardItem *> byId;
    byId.reserve(int(nodes.size()));
    for (const NodeSpec &n : nodes) {
        auto *item = new QStandardItem(n.text);
        item->setData(n.id, Qt::UserRole + 100);
        item->setData(n.context, Qt::UserRole + 102);
        item->setData(n.icon, Qt::UserRole + 103);
        QStandardItem *parent = n.parent.isEmpty() ? m.invisibleRootItem() : byId.value(n.parent);
        parent->appendRow(item);
        byId.insert(n.id, item);
    }
}

// Mean time of opening the device (open + close pairs, halved).
double openDeviceUs(XTreeModel &m, const QString &device)
{
    // Each open is followed by a close, so every iteration starts from the same closed state.
    const double ms = timeMs([&] {
        for (int i = 0; i < kOpenRepeats; ++i) {
            m.setItemExpand(device, XTreeModel::Open);
            m.setItemExpand(device, XTreeModel::Closed);
        }
    });
    // 400 pairs make 800 calls, so, for example, 40 ms becomes 40000 us / 800 = 50 us per call.
    return ms * 1000.0 / (2 * kOpenRepeats);
}

double visiblePassUs(const XTreeModel &m)
{
    // Summing string lengths gives the data() calls a result that is used and printed on zero.
    qint64 sum = 0;
    const double ms = timeMs([&] {
        for (int i = 0; i < kOpenRepeats; ++i)
            for (int r = 0; r < m.rowCount(); ++r)
                sum += m.data(m.index(r), XTreeModel::GidRole).toString().size();
    });
    if (sum == 0)
        std::printf("(empty pass)\n");
    // Dividing by the pass count gives microseconds for one pass over all rows.
    return ms * 1000.0 / kOpenRepeats;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is set only when the variable is unset, so a platform chosen by the caller stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const std::vector<NodeSpec> full = makeTree(false);
    const std::vector<NodeSpec> skeleton = makeTree(true);
    std::printf("tree: %d groups x %d devices x %d channels = %zu nodes\n", kGroups, kDevices,
                kChannels, full.size());

    std::vector<double> stdBuild, ourBuild, ourRebuild;
    for (int run = 0; run < kRuns; ++run) {
        {
            QStandardItemModel sm;
            // The inner block destroys sm after timing, so teardown is not part of the build time.
            stdBuild.push_back(timeMs([&] { fillStandard(sm, full); }));
        }
        XTreeModel m;
        ourBuild.push_back(timeMs([&] { fill(m, full); }));
        ourRebuild.push_back(timeMs([&] { m.toUpdate(); }));
    }
    const double sb = median(stdBuild);
    const double ob = median(ourBuild);
    const double orb = median(ourRebuild);
    std::printf("\nbuild (median of %d)\n", kRuns);
    std::printf("  QStandardItemModel build         %9.1f ms\n", sb);
    std::printf("  XTreeModel addItem               %9.1f ms\n", ob);
    std::printf("  XTreeModel rebuild (toUpdate)    %9.3f ms\n", orb);
    std::printf("  ratio (addItem + rebuild) / standard build = %.2f\n", (ob + orb) / sb);

    const QString group = QStringLiteral("g%1").arg(kGroups / 2, 4, 10, QLatin1Char('0'));
    // These must match makeTree's id formats, or setItemExpand would name no node.
    const QString device = group + QStringLiteral("-d%1").arg(kDevices / 2, 2, 10, QLatin1Char('0'));
    XTreeModel big;
    fill(big, full);
    // Both trees are rebuilt and have group 1000 opened, so device 10 is a visible row and both
    // trees show the same rows.
    big.toUpdate();
    big.setItemExpand(group, XTreeModel::Open);
    XTreeModel small;
    fill(small, skeleton);
    small.toUpdate();
    small.setItemExpand(group, XTreeModel::Open);

    std::vector<double> openBig, openSmall, pass;
    for (int run = 0; run < kRuns; ++run) {
        openBig.push_back(openDeviceUs(big, device));
        openSmall.push_back(openDeviceUs(small, device));
        // Only the full tree gets a pass, as the baseline for opening there.
        pass.push_back(visiblePassUs(big));
    }
    const double obg = median(openBig);
    const double osm = median(openSmall);
    const double ps = median(pass);
    std::printf("\nopening one device (%d visible rows, +%d on opening; mean of %d)\n",
                big.rowCount(), kChannels, 2 * kOpenRepeats);
    std::printf("  in the full tree (%7d nodes)     %8.1f us\n", big.nodeCount(), obg);
    std::printf("  in a bare tree   (%7d nodes)     %8.1f us\n", small.nodeCount(), osm);
    std::printf("  one pass over the visible rows (data() of each row) %8.1f us\n", ps);
    // A value near 1.00 means the roughly 360000 nodes hidden under closed groups add little to
    // opening a device.
    std::printf("  ratio full / bare tree = %.2f\n", obg / osm);
    std::printf("  ratio opening / one pass over visible rows = %.2f\n", obg / ps);
    return 0;
}
