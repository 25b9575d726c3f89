import QtQuick 2.12
import "../js/orgtree.js" as OrgTree
import QtQuick.Controls 2.12
import QtQuick.Dialogs 1.3
import "../js/common.js" as Common
import "../js/loginfo.js" as LogInfo
import "../qml"

// The operation-log module: time search on the left; on the right the list with its
// filters, export and paging. Everything is read from the local log (app.opLog).
Rectangle {
    id: logView
    objectName: "logInfoView"
    color: "#e9ebee"

    // The account whose log is shown.
    property string account: ""
    property bool newestFirst: true
    // Which list is current ("logExportCond") and its conditions.
    property string cond: LogInfo.whole
    property var filter: ({})
    property int total: 0
    property int currentPage: 1
    readonly property int pageCount: LogInfo.pageCount(total)
    property var rows: []
    property var objectNames: []

    property alias startField: startField
    property alias endField: endField
    property alias filterPanel: filterPanel
    property alias moreDialog: moreDialog
    property alias table: table
    property alias pageBar: pageBar
    property alias messageBox: messageBox
    property alias fileViewer: fileViewer

    Component.onCompleted: {
        app.initLog()
        account = app.load("user")
        newestFirst = app.load("ascOrDes") !== "false"
        setCurrent(LogInfo.whole, {})
        loadObjectNames(1, [])
    }

    function errorText(e) {
        return e === "截止时间不能早于开始时间！" ? qsTr("截止时间不能早于开始时间！") : qsTr("时间格式不正确")
    }

    function showMessage(text) {
        messageBox.msgText = text
        messageBox.show()
    }

    // Makes a list current and shows its first page.
    function setCurrent(newCond, newFilter) {
        cond = newCond
        filter = newFilter
        app.store("logExportCond", newCond)
        showPage(1)
    }

    function showPage(page) {
        total = app.opLog.count(account, filter)
        currentPage = Math.max(1, Math.min(page, pageCount))
        rows = app.opLog.page(account, filter, newestFirst, (currentPage - 1) * LogInfo.pageSize, LogInfo.pageSize)
    }

    // "搜索": the time search; it clears the keyword and type filters.
    function search() {
        var r = LogInfo.searchFilter(startField.text, endField.text)
        if (r.error) {
            showMessage(errorText(r.error))
            return false
        }
        filterPanel.clearFields()
        setCurrent(r.cond, r.filter)
        return true
    }

    function applyPanelFilter(keyword, logType, operateTypes) {
        var r = LogInfo.panelFilter(keyword, logType, operateTypes)
        setCurrent(r.cond, r.filter)
        filterPopup.close()
    }

    function setOrder(newest) {
        newestFirst = newest
        app.store("ascOrDes", newest ? "true" : "false")
        showPage(1)
    }

    // Every record of the current list, in the current order, as a table of kind 3.
    function exportTo(path) {
        app.exprotData(path, app.opLog.records(account, filter, newestFirst), 3)
    }

    function viewRecord(record) {
        var kind = Common.num(record.checkInfo)
        if (kind === 1 || kind === 2)
            fileViewer.showFile(kind, LogInfo.fileUrl(record.imagePath))
    }

    // The names of the account's devices, 500 at a time.
    function loadObjectNames(pageIndex, names) {
        api.device.alllist(pageIndex, 500, "", logView, function(reply, failure) {
            if (failure)
                return
            var list = reply.dev_list
            for (var i = 0; i < list.length; ++i) {
                var name = list[i] ? Common.str(list[i].dev_name) : ""
                if (name !== "" && names.indexOf(name) < 0)
                    names.push(name)
            }
            if (OrgTree.nextPage(pageIndex, 500, reply, list.length, names.length).more)
                loadObjectNames(pageIndex + 1, names)
            else
                objectNames = names
        })
    }

    // ---------------------------------------------------------------- left: time search
    Rectangle {
        id: searchPanel
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: 8 }
        width: 230
        color: "#ffffff"
        border.color: "#d8dde3"
        Rectangle {
            id: searchTitle
            width: parent.width; height: 36
            color: "#f4f6f8"
            border.color: "#d8dde3"
            Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: qsTr("日志搜索"); font.pixelSize: 14; font.bold: true; color: "#333333" }
        }
        Column {
            anchors { top: searchTitle.bottom; topMargin: 16; left: parent.left; leftMargin: 14 }
            spacing: 8
            Text { text: qsTr("开始时间:"); font.pixelSize: 12; color: "#333333" }
            DateTimeField {
                id: startField
                objectName: "startField"
                text: Qt.formatDate(new Date(), "yyyy-MM-dd") + " 00:00:00"
            }
            Text { text: qsTr("结束时间:"); font.pixelSize: 12; color: "#333333" }
            DateTimeField {
                id: endField
                objectName: "endField"
                defaultTime: "23:59:59"
                text: Qt.formatDate(new Date(), "yyyy-MM-dd") + " 23:59:59"
            }
            Item { width: 1; height: 6 }
            FlatButton {
                objectName: "searchButton"
                width: 182
                text: qsTr("搜索")
                primary: true
                onClicked: logView.search()
            }
        }
    }

    // ---------------------------------------------------------------- right: the list
    Rectangle {
        id: listPanel
        anchors { left: searchPanel.right; right: parent.right; top: parent.top; bottom: parent.bottom; margins: 8 }
        color: "#ffffff"
        border.color: "#d8dde3"

        Rectangle {
            id: listTitle
            width: parent.width; height: 36
            color: "#f4f6f8"
            border.color: "#d8dde3"
            Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: qsTr("日志列表"); font.pixelSize: 14; font.bold: true; color: "#333333" }
            Row {
                anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                spacing: 8
                FlatButton {
                    id: filterButton
                    objectName: "filterButton"
                    height: 28
                    text: qsTr("日志过滤")
                    onClicked: filterPopup.opened ? filterPopup.close() : filterPopup.open()
                }
                FlatButton {
                    objectName: "exportButton"
                    height: 28
                    text: qsTr("日志导出")
                    onClicked: exportDialog.item ? exportDialog.item.open() : (exportDialog.active = true)
                }
            }
        }

        LogTable {
            id: table
            anchors { left: parent.left; right: parent.right; top: listTitle.bottom; bottom: footer.top; margins: 10 }
            rows: logView.rows
            onViewRequested: logView.viewRecord(record)
        }

        Item {
            id: footer
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 10 }
            height: 30
            Text {
                objectName: "totalText"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: qsTr("共 %1 条").arg(logView.total)
                font.pixelSize: 12
                color: "#666666"
            }
            LogPageBar {
                id: pageBar
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                current: logView.currentPage
                count: logView.pageCount
                onPageRequested: logView.showPage(page)
            }
        }

        Popup {
            id: filterPopup
            x: listPanel.width - width - 10
            y: listTitle.height
            padding: 0
            LogFilterPanel {
                id: filterPanel
                newestFirst: logView.newestFirst
                onFilterRequested: logView.applyPanelFilter(keyword, logType, operateTypes)
                onClearRequested: {
                    logView.setCurrent(LogInfo.whole, {})
                    filterPopup.close()
                }
                onOrderRequested: logView.setOrder(newestFirst)
                onMoreRequested: {
                    filterPopup.close()
                    moreDialog.show()
                }
            }
        }
    }

    MoreConditionsDialog {
        id: moreDialog
        visible: false
        objectNames: logView.objectNames
        onAccepted: logView.setCurrent(result.cond, result.filter)
    }

    // The file chooser is made when first asked for.
    Loader {
        id: exportDialog
        active: false
        onLoaded: item.open()
        sourceComponent: FileDialog {
            title: qsTr("日志导出")
            selectExisting: false
            nameFilters: ["CSV (*.csv)"]
            onAccepted: {
                var path = String(fileUrl).replace(/^file:\/\/\/?/, Qt.platform.os === "windows" ? "" : "/")
                if (path !== "" && !/\.csv$/i.test(path))
                    path += ".csv"
                if (path !== "")
                    logView.exportTo(decodeURIComponent(path))
            }
        }
    }

    LogFileViewer { id: fileViewer; visible: false; store: app }

    MessageBox {
        id: messageBox
        objectName: "logMessage"
        visible: false
        boxType: 1
    }
}
