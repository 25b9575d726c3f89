import QtQuick 2.12
import "../js/weekplan.js" as WeekPlan

// The eight weekly templates kept under one key of the user table ("videoPlanTem" for
// recording plans, "TimePlan" for arming). Reading always gives eight usable templates:
// a stored text that is not valid is mended (or replaced by the defaults), written back,
// and `problem` tells the operator.
QtObject {
    id: templateStore
    // The settings store (the user table is chosen by the caller).
    required property var settings
    property string storeKey: ""
    // The templates as last read.
    property var templates: WeekPlan.defaultTemplates()
    // The message of the last read when the stored text had to be mended, else "".
    property string problem: ""

    function read() {
        var text = settings.load(storeKey)
        var r = WeekPlan.readTemplates(text)
        templates = r.templates
        problem = ""
        if (r.reset && text !== "") {
            problem = qsTr("模板数据已损坏,已恢复为默认模板")
        } else if (r.repaired.length > 0) {
            problem = qsTr("模板数据有误,已修复为安全的计划")
        }
        if (r.reset || r.repaired.length > 0 || r.problems.length > 0) {
            console.log("templates " + storeKey + " mended:", r.problems.join("; "))
            settings.store(storeKey, JSON.stringify(r.templates))
        }
        return templates
    }

    // Seven day lists (Monday first) of a template, as the day editors show them.
    function days(index) {
        if (index < 0 || index >= templates.length)
            return [[], [], [], [], [], [], []]
        return WeekPlan.templateDays(templates[index])
    }

    // Stores seven day lists as template `index`; the fixed templates stay as they are.
    // Returns true when something was written.
    function save(index, days) {
        read()
        if (index < 0 || index >= WeekPlan.templateCount || WeekPlan.isFixed(index))
            return false
        var list = templates.slice()
        list[index] = WeekPlan.daysToTemplate(days)
        templates = list
        settings.store(storeKey, JSON.stringify(list))
        return true
    }
}
