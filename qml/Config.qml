import QtQuick 2.12

// Flags fixed when the client is built.
QtObject {
    // The platform simulator on this machine is the out-of-the-box platform.
    readonly property string serverip: "127.0.0.1"
    readonly property string serverport: "39100"
    readonly property string version: "3.7.3.51"
    readonly property string apptitle: qsTr("视频监控客户端")
    // Default of the common-table setting "demo_password" (the demo account "live").
    readonly property string demoPassword: "live123"
    readonly property bool isFindPwd: false
    readonly property bool isShowEarth: false

    readonly property string path_SAVECAPTURE: "C:/monitoring system/"
    readonly property string path_PRERECORDSAVE: "C:/monitoring system/"
    readonly property string path_RECORDSAVE: "C:/monitoring system/"
    readonly property string path_ALARMCAPTURESAVE: "C:/monitoring system/"
    readonly property string path_ALARRECORDMSAVE: "C:/monitoring system/"

    readonly property bool isShowAddCheck: true
    readonly property string previewName: qsTr("主预览")
    readonly property bool isShowSpotCheck: true
    readonly property bool isShowPolling: true
    readonly property bool isShowSpotInspection: true
    readonly property bool isShowVedioPlay: true
    readonly property bool isShowDeviceManage: true
    readonly property bool isShowCloudPlay: true
    readonly property int def_openpage: 0
    readonly property bool isOpenAlarmVoice: true
    readonly property bool isOpenAlarmDialog: false
    readonly property bool isCheckAlarmLineTip: false
    readonly property bool isShowFace: true
    readonly property bool isEnglish: true

    readonly property string storeName: qsTr("设备未在组织架构的场所节点下\n 无法进行巡店功能及数据统计")
    readonly property string storeReplay: qsTr("店长必须回复")
    readonly property string qualityPu: qsTr("流畅")
    readonly property string qualityBiao: qsTr("清晰")
    readonly property string engeryCode: qsTr("机器唯一码：")
    readonly property string engeryOffer: qsTr("提示：将机器唯一码绑定到WEB端进行")
    readonly property string engeryAfter: qsTr("登录限制后，限制账号在其他电脑登录")
    readonly property int ifUtcTime: 1

    readonly property var updatelogver: ["v3.7.0", "v3.6.0", "v3.5.0", "v3.4.0", "v3.3.0", "v3.2.0", "v3.1.0"]
    readonly property var updatelogInfo: [
        qsTr("1. 新增点检配置与点检消息\n2. 报警弹窗支持自动关闭\n3. 修复若干已知问题"),
        qsTr("1. 新增云存回放\n2. 设备管理支持批量导入设备\n3. 优化断线重连"),
        qsTr("1. 新增人脸识别与客流统计\n2. 录像回放支持倍速播放"),
        qsTr("1. 新增传感器管理\n2. 报警设置支持移动侦测区域"),
        qsTr("1. 新增巡检消息与远程巡店\n2. 支持通道标签"),
        qsTr("1. 新增轮巡设置\n2. 支持英文界面"),
        qsTr("1. 首个正式版本：实时预览、录像回放、报警消息")
    ]
}
