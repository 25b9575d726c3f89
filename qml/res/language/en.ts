<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Config</name>
    <message>
        <source>视频监控客户端</source>
        <translation>Video Surveillance Client</translation>
    </message>
</context>
<context>
    <name>IpConfig</name>
    <message>
        <source>服务器IP:</source>
        <translation>Server IP:</translation>
    </message>
    <message>
        <source>请输入服务器IP地址</source>
        <translation>Enter the server IP address</translation>
    </message>
    <message>
        <source>端口:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>请输入服务器端口号</source>
        <translation>Enter the server port</translation>
    </message>
    <message>
        <source>默认地址</source>
        <translation>Default address</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>*请填写IP</source>
        <translation>*Please enter the IP</translation>
    </message>
    <message>
        <source>*请填写端口</source>
        <translation>*Please enter the port</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Login</name>
    <message>
        <source>账号</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>登  录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>服务器设置</source>
        <translation>Server settings</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>序号,报警设备,报警时间,报警类型,报警内容,报警联动
</source>
        <translation>No.,Alarm device,Alarm time,Alarm type,Alarm content,Alarm linkage
</translation>
    </message>
    <message>
        <source>序号,来源,点检时间,点检评价,消息状态
</source>
        <translation>No.,Source,Spot-check time,Spot-check rating,Message status
</translation>
    </message>
    <message>
        <source>序号,来源,巡检时间,巡检评分,巡检标签,是否必须回复,消息状态
</source>
        <translation>No.,Source,Inspection time,Inspection score,Inspection label,Reply required,Message status
</translation>
    </message>
    <message>
        <source>操作时间,用户名,日志类型,操作类型,操作对象
</source>
        <translation>Operation time,User name,Log type,Operation type,Operation object
</translation>
    </message>
    <message>
        <source>序号,任务名称,点检设备,点检时间,任务要求,重复方式,创建时间,状态
</source>
        <translation>No.,Task name,Spot-check device,Spot-check time,Task requirement,Repeat,Created,Status
</translation>
    </message>
</context>
<context>
    <name>SLApplication</name>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>升级程序不存在，请到官网下载。</source>
        <translation>The updater is missing. Please download it from the official website.</translation>
    </message>
    <message>
        <source>视频监控客户端</source>
        <translation>Video Surveillance Client</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>下载完成</source>
        <translation>Download complete</translation>
    </message>
</context>
<context>
    <name>XCalendar</name>
    <message>
        <source>%1年%2月</source>
        <translation>%2/%1</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
</context>
</TS>
