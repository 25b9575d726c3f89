import QtQuick 2.12
import QtTest 1.12
import TaviSen 3.2
import "qrc:/res/control"

// The tree view, the calendar and the plan editor side by side in one scene,
// used with the mouse as an operator would.
Item {
    id: scene
    width: 960
    height: 560

    XTreeView {
        id: tree
        x: 0
        y: 0
        width: 300
        height: 400
        checkBox: true
        onLoadChild: {
            // What a screen does: load the children, then open the node.
            item.addItem(id, id + "-c1", "通道1", "CHN", 4, 0, 0, 1, 1)
            item.addItem(id, id + "-c2", "通道2", "CHN", 3, 0, 0, 0, 1)
            item.setItemExpand(id, 3)
        }
    }

    XCalendar {
        id: calendar
        x: 320
        y: 0
        width: 280
        height: 290
    }

    PlanEdit {
        id: plan
        x: 0
        y: 420
        width: 740
        height: 50
    }

    SignalSpy { id: doubleSpy; target: tree; signalName: "doubleClick" }
    SignalSpy { id: checkSpy; target: tree; signalName: "checkClick" }
    SignalSpy { id: daySpy; target: calendar; signalName: "dayChanged" }
    SignalSpy { id: monthSpy; target: calendar; signalName: "monthChanged" }

    TestCase {
        name: "Items"
        when: windowShown

        function rowY(row) { return row * 30 + 15 }

        function init() {
            tree.item.delAllItem()
            tree.item.addItem("", "org", "默认组织", "2", 0, 2, 0, 0, 1)
            tree.item.addItem("org", "dev", "大门", "", 6, 1, 0, 1, 1)
            tree.item.addItem("org", "sh", "共享设备", "", 10, 0, 0, 1, 1)
            tree.item.toUpdate()
            doubleSpy.clear()
            checkSpy.clear()
            daySpy.clear()
            monthSpy.clear()
        }

        function test_tree_open_load_and_pick() {
            compare(tree.item.rowCount(), 1)
            var list = findChild(tree, "treeList")
            mouseClick(tree, 14, rowY(0))
            compare(tree.item.rowCount(), 3)
            waitForItemPolished(list)

            // The device's children are loaded on demand by the screen.
            mouseClick(tree, 24, rowY(1))
            compare(tree.item.rowCount(), 5)
            compare(tree.item.getparentid("dev-c1"), "dev")
            waitForItemPolished(list)

            mouseDoubleClickSequence(tree, 150, rowY(2))
            compare(doubleSpy.count, 1)
            compare(doubleSpy.signalArguments[0][1], "dev-c1")
            compare(doubleSpy.signalArguments[0][5], "大门-通道1")

            // Ticking the first channel makes the device partly ticked.
            mouseClick(tree, 30 + 9 + 3 + 6, rowY(2))
            compare(checkSpy.count, 1)
            verify(tree.item.getItemChecked("dev-c1"))
            verify(tree.item.getItemChecked("dev"))
            verify(!tree.item.getItemChecked("dev-c2"))
            verify(tree.item.minWidth > 68)
        }

        function test_calendar_arrows_and_days() {
            var y = calendar.getYear()
            var m = calendar.getMonth()
            mouseClick(calendar, calendar.width - 10, 16)
            compare(monthSpy.count, 1)
            var ny = m === 12 ? y + 1 : y
            var nm = m === 12 ? 1 : m + 1
            compare(calendar.getYear(), ny)
            compare(calendar.getMonth(), nm)
            compare(calendar.getDay(), 1)

            calendar.setIndexFlag(nm, [1, 2, 3])
            // First week row, last column (a Saturday): a day of this month
            // whatever the month, since day 1 always falls in the first week.
            mouseClick(calendar, calendar.width - 20, 57 + 5)
            compare(daySpy.count, 1)
            var args = daySpy.signalArguments[0]
            compare(args[0], ny)
            compare(args[1], nm)
            compare(args[3], args[2] <= 3)
            compare(monthSpy.count, 1)
            mouseClick(calendar, 10, 16)
            compare(calendar.getMonth(), m)
        }

        function test_plan_create_edit_delete() {
            plan.showData([])
            compare(plan.saveData().length, 0)
            // 740 pixels wide: 30 pixels an hour, from x = 10.
            plan.setFlagCreate(true)
            mousePress(plan, 10 + 8 * 30, 20)
            mouseMove(plan, 10 + 10 * 30, 20)
            mouseMove(plan, 10 + 12 * 30, 20)
            mouseRelease(plan, 10 + 12 * 30, 20)
            compare(plan.saveData(), [{ "startTime": "08:00", "endTime": "12:00" }])

            plan.setFlag(true, false, false)
            mousePress(plan, 10 + 10 * 30, 20)
            mouseMove(plan, 10 + 11 * 30, 20)
            mouseMove(plan, 10 + 12 * 30, 20)
            mouseRelease(plan, 10 + 12 * 30, 20)
            compare(plan.saveData(), [{ "startTime": "10:00", "endTime": "14:00" }])

            plan.setFlag(false, false, true)
            mouseClick(plan, 10 + 12 * 30, 20)
            compare(plan.saveData().length, 0)

            var day = [{ "startTime": "00:00", "endTime": "06:30" }, { "startTime": "18:00", "endTime": "24:00" }]
            plan.showData(day)
            compare(plan.saveData(), day)
        }
    }
}
