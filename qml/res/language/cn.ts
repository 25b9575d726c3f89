<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>AddDevice</name>
    <message>
        <source>添加设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备ID/分享码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>组织架构:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备类型:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大通道数:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>激活通道数:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>说明:激活通道数不得大于最大通道数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddInspection</name>
    <message>
        <source>请先添加标签！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评价内容不能全为空格，请重新输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加巡检</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巡检评分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>评价评价......</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlarmConfig</name>
    <message>
        <source>报警弹窗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警弹窗自动关闭：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警自动关闭最高设置300秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>始终保持在其他窗口最前端</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启报警弹窗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭上下线提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>弹窗视频显示区域:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一分屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二分屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警声音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警声音路径：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对讲类型 ：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认关闭报警弹框？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭后报警消息只在报警队列中显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择声音文件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>声音文件不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>内置报警音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法播放该声音文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlarmDialog</name>
    <message>
        <source>报警信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发设备成功！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发设备失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>秒后自动关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>始终保持再其他窗口前端</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5分钟内忽略设备同类型报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警类型: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警设备: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警时间: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定触发 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭报警音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启报警音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无报警视频</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlarmEventBar</name>
    <message>
        <source>确定清除报警信息?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定清除事件信息?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警描述</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>描述</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlarmMsg</name>
    <message>
        <source>数据获取失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未搜索到相关内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭高级搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间格式错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警联动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AlarmSetPage</name>
    <message>
        <source>获取报警配置失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先双击选择在线通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择布防时间模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布防成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤防成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布防失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤防失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>为监控点或通道配置报警计划</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择事件类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移动侦测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警间隔:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布防时间模板选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择需要编辑的模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布防区域:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>灵敏度:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>较高</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部清除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保  存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BasicConfig</name>
    <message>
        <source>暂无更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前已是最新版本</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置客户端常用参数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名 ：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启自动登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启预览缓存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启预览缓存，观看预览画面可能会出现延时情况</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭预览缓存，网络不稳定时，观看预览画面可能会出现卡顿情况</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动拓展播放窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语言设置:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前版本:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定生效?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启自动画质</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小窗口播放流畅画质，最大化或大窗口播放清晰画质；窗口菜单中手动选择的画质优先</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BatchImport</name>
    <message>
        <source>导入已停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备添加成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在停止...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BindCamera</name>
    <message>
        <source>IP地址不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ip地址不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加失败，请填写正确的RTSP地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>绑定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其他</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP地址:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RTSP地址:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BottomBar</name>
    <message>
        <source>普通视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1画面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>特殊视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下一页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分组轮巡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画面轮巡</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>轮巡设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChannelConfig</name>
    <message>
        <source>该设备无通道列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>绑定失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定解绑?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择需要解绑的通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否一键绑定?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道名称不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相关操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一键绑定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道解绑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>离线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>绑定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解绑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取绑定信息失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChannelEdit</name>
    <message>
        <source>编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CloseConfirm</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认关闭报警信息？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同时清空报警提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CloudMainView</name>
    <message>
        <source>请选择通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间格式错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无录像片段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>加载中……</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放失败,无法识别播放片段！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Config</name>
    <message>
        <source>视频监控客户端</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>主预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备未在组织架构的场所节点下
 无法进行巡店功能及数据统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>店长必须回复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>流畅</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清晰</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>机器唯一码：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示：将机器唯一码绑定到WEB端进行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>登录限制后，限制账号在其他电脑登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. 新增点检配置与点检消息
2. 报警弹窗支持自动关闭
3. 修复若干已知问题</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. 新增云存回放
2. 设备管理支持批量导入设备
3. 优化断线重连</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. 新增人脸识别与客流统计
2. 录像回放支持倍速播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. 新增传感器管理
2. 报警设置支持移动侦测区域</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. 新增巡检消息与远程巡店
2. 支持通道标签</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. 新增轮巡设置
2. 支持英文界面</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. 首个正式版本：实时预览、录像回放、报警消息</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DateTimeField</name>
    <message>
        <source>时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DetectionGrid</name>
    <message>
        <source>正在获取图片...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取图片失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceConfirm</name>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceInfo</name>
    <message>
        <source>开启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取设备信息失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>硬件版本:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>软件版本:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序列号:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>生产日期:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本地日志:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本地模块:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动重启:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行时间:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceManager</name>
    <message>
        <source>该分享已失效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原设备已删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有权限进行此操作!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择设备!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确实要删除设备吗?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出组织架构失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量导入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出组织架构</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平台信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备网络</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备存储</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器列表</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceNetwork</name>
    <message>
        <source>获取设备网络信息失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络测速期间，视频观看会处于

卡顿状态，请确认是否继续？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>      网络连接成功        

</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前上行带宽：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备不支持网络测试功能！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络连接失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网卡名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络类型:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址模式:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP地址:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC地址:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网关:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>首选DNS:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>备用DNS:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TCP端口:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTTP端口:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络测试</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceStorage</name>
    <message>
        <source>获取设备存储信息失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总容量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剩余容量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件系统</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadDialog</name>
    <message>
        <source>结束时间必须大于开始时间

且选择时间段不超过10分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择的时间段存在无录像时间，请重新选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建下载任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadProgress</name>
    <message>
        <source>正在下载中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载启动失败!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动加速失败,但是下载正常进行,请耐心等待!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存文件格式错误!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载时间长度不能超过1小时!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DownloadQueue</name>
    <message>
        <source>下载失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载队列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无下载任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新下载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EventNotice</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下次不再显示</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Eventmanage</name>
    <message>
        <source>全天模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工作日模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布防模板1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布防模板2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布防模板3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布防模板4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布防模板5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布防模板6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请双击在线子设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>根据需要制定布防时间(如全天模板、工作日模板、时间模板、其中时间模板为固定模板)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportDialog</name>
    <message>
        <source>录像导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间必须大于开始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择需要导出的通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择的时间段存在无录像时间，请重新选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取时间条位置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>叠加字幕</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作员、工作站和录像时间 (重新编码)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高画质</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小文件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>结束时间必须大于开始时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出时间段不能超过24小时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存路径不可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出名称已存在，请换一个名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所选时间段内没有录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查询录像失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平台未提供该录像的文件下载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像下载失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像文件超出大小限制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像格式无法识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入文件失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>签名密钥不可用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择需要导出的通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在导出中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出完成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出失败：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>总进度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Face</name>
    <message>
        <source>设备列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视频预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>信息统计</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>人脸抓拍</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>人脸识别</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FaceCaptureGrid</name>
    <message>
        <source>暂无抓拍</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FaceIdentifyList</name>
    <message>
        <source>姓名：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>性别：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年龄：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相似度：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无识别结果</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FaceStatistics</name>
    <message>
        <source>暂无识别统计数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>识别总数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>性 别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>女</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>男</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>年 龄
分 布</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FaceVideo</name>
    <message>
        <source>设备不在线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观看失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在连接中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请双击左侧设备列表中的通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对讲失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该功能正在被其他账号使用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检测到麦克风</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InspectionDetail</name>
    <message>
        <source>巡检消息-已处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巡检消息-未处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最多只能添加9张图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回复内容不能全为空格，请重新输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片上传失败，请重试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巡检设备：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巡检时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巡检评分：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巡检标签：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否必须回复：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回复人：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请回复...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提交</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提交失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IpConfig</name>
    <message>
        <source>服务器IP:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入服务器IP地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端口:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入服务器端口号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*请填写IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*请填写端口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器设置</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LabelDialog</name>
    <message>
        <source>设置失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签调整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LiveCapture</name>
    <message>
        <source>截图成功</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LiveQuality</name>
    <message>
        <source>标清</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高清</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LiveStream</name>
    <message>
        <source>正在连接中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在重新连接...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备不在线...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观看失败...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LiveTalk</name>
    <message>
        <source>有其他窗口在对讲，请先关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对讲失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对讲中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未检测到麦克风</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该功能正在被其他账号使用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视频源断开，导致对讲失败，请重新打开</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LiveTools</name>
    <message>
        <source>布防成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>撤防成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取该员工账号授权目录失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未获取组织架构,请联系上级账号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统计信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogCheckList</name>
    <message>
        <source>云台控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预览截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止对讲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始对讲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统日志</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogFileViewer</name>
    <message>
        <source>查看截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件不存在或无法打开</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogFilterPanel</name>
    <message>
        <source>按关键字过滤:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按条件过滤:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志类型:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作类型:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>排序:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最新在前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最早在前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更多条件</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogInfoView</name>
    <message>
        <source>截止时间不能早于开始时间！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间格式不正确</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>共 %1 条</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogPageBar</name>
    <message>
        <source>第一页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最后一页</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LogTable</name>
    <message>
        <source>操作日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>云台控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预览截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止对讲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始对讲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作对象</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>查看</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无数据</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Login</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoginDistance</name>
    <message>
        <source>登  录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>登录中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该账号被禁用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>账号密码不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络连接失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>账号不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码输入错误,请再次输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>账号被停用,请换个账号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该账号没有权限登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>登录失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> [已在线]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>账号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>记住密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取机器唯一码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全球演示点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>找回密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>账号已登录,是否强制其下线?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>登录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*密码由4-18位数字/字母/下划线组成</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainControlPage</name>
    <message>
        <source>基础功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>管理功能</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增值功能</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessagePage</name>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>来源</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巡检时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巡检评分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巡检标签</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否必须回复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检评价</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据获取失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未搜索到相关内容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入关键字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭高级搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息状态：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否必须回复：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不合格</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoreConditionsDialog</name>
    <message>
        <source>更多条件过滤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间格式不正确</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截止时间不能早于开始时间！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作类型：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作对象：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NvTabView</name>
    <message>
        <source>是否要停止正在使用的视图或预览</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PagerBar</name>
    <message>
        <source>共%1页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳转</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PassiveNotifyDialog</name>
    <message>
        <source>下线通知</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>    此账号在其它地方登陆,与服务器断开连接,程序将退出!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>知道了</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>修改密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>旧密码长度不符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原密码错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新密码长度不符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>两次密码不同</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新旧密码一致</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>旧密码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新密码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认新密码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*密码由4-18位数字/字母/下划线组成</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PathConfig</name>
    <message>
        <source>截图文件保存路径：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预览录像文件保存路径：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警录像文件保存路径：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警联动截图文件保存路径：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警联动录像文件保存路径：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法创建该文件夹，请重新选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该文件夹不可写入，请重新选择</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置客户端文件保存路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图图片格式 ：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择文件夹</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PictureStrip</name>
    <message>
        <source>查看图片</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlanPage</name>
    <message>
        <source>获取录像计划失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平台返回的录像计划有误,已忽略无效的时间段</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先双击选择设备或通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该设备下没有通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置录像计划失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置录像配置成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像计划:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备存储</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>云存存储</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(*查询录像计划请选择通道)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像计划模板选择:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择需要编辑的模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>是否启动录像计划</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*保存后该设备下所有通道将同步更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取通道列表失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlanTemplateEditor</name>
    <message>
        <source>模板:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(固定模板,不可修改)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加计划</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改计划</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除计划</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空所有</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制计划</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>离开</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlatformInfo</name>
    <message>
        <source>获取平台信息失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择组织架构</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>激活通道数不能大于最大通道数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改确认</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改后将有%1个激活通道下线,是否继续?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>平台ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备ID/分享码:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>组织架构:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>来自</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4-33个字符,字母/中文/数字/减号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备类型:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大通道数:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>激活通道数:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>地址:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackBottomBar</name>
    <message>
        <source>停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>倍速播放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载队列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出全屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步回放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空格</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackKeys</name>
    <message>
        <source>请先选择窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图成功</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackLeftPanel</name>
    <message>
        <source>视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>监控点</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackSync</name>
    <message>
        <source>暂停中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像于 %1 继续</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当日无后续录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备不支持</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackTree</name>
    <message>
        <source>重新加载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未搜索到设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入设备名称</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackWindow</name>
    <message>
        <source>设备不支持</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>统计信息</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreVideoView</name>
    <message>
        <source>正在加载...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重试</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PreviewTree</name>
    <message>
        <source>收藏夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(已失效)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(已删除)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原设备已删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该分享已失效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> [已在线]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> [未在线]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观看</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>收藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观看所有频道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭所有频道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新加载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>部分设备加载失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备不在线</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PtzButton</name>
    <message>
        <source>变倍+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变倍-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光圈+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光圈-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调焦+</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调焦-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>左下</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>右下</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PtzPanel</name>
    <message>
        <source>云台控制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>变倍</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光圈</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调焦</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预置点%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>亮度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对比度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>饱和度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色调</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定设定当前位置为预置点%1?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已设定预置点%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已清除预置点%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在转到预置点%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>序号,报警设备,报警时间,报警类型,报警内容,报警联动
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号,来源,点检时间,点检评价,消息状态
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号,来源,巡检时间,巡检评分,巡检标签,是否必须回复,消息状态
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作时间,用户名,日志类型,操作类型,操作对象
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号,任务名称,点检设备,点检时间,任务要求,重复方式,创建时间,状态
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择图片</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReconnectPrompt</name>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>连接失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备平台断开</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请重新连接或者检查您的电脑网络设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在尝试重新连接...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新连接</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SLApplication</name>
    <message>
        <source>错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>升级程序不存在，请到官网下载。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视频监控客户端</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载完成</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SensorConfig</name>
    <message>
        <source>请输入正确的预警值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填写正确的邮箱账号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填写正确的手机号码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预警值</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据显示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感联动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器类型:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器地址:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*说明:设定后超出以下设定预警值将触发报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>环境监测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>温度: ≥</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>或: ≤</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>湿度: ≥</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光照强度: ≥</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烟感报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可燃气体报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可燃气体报警敏感度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>低</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有害气体报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>门磁报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关门</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水位报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警弹窗</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警输出</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*注:声光报警器默认绑定,无法移除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择输出传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已选择(</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>个)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警推送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>手机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>移除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>继续添加</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>联动通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>张(1张/秒)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取传感器配置失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SensorList</name>
    <message>
        <source>该设备无传感器列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定开始传感器报警?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同时开启报警弹框</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认关闭报警弹框?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭后将不再接收该智能硬件下传感器的报警信号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请长按传感器上的开关</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启后传感器将自动加入网络</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不再提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定删除该设备?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启传感器报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启无线传感器搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(开启5分钟后自动关闭)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>相关操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>温度:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>湿度:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光照强度:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SensorRename</name>
    <message>
        <source>设备名称:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SensorSync</name>
    <message>
        <source>请选择需要同步的传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步成功</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>同步配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*说明:将当前传感器的配置同步至指定传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已选择(</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>个)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取传感器配置失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShortcutHelp</name>
    <message>
        <source>选择相邻窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>最大化/还原选中窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>单独显示选中窗口/还原</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>返回上一步（还原、退出全屏）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>还原布局、退出全屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏/退出全屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>布局 1、4、9、16、25、36、49、64</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 – 3：布局 1、4、9</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>特殊布局 6、8、10、12、13、14、17、21</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上一页/下一页</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选中窗口截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停/继续</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>按键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回放</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpotChannelPicker</name>
    <message>
        <source>选择设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未搜索到设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新加载</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已选择（</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>个）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>刷新</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpotCheckCenter</name>
    <message>
        <source>确定删所选除点检任务？

删除后无法恢复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定删除所选点检任务？

   删除后无法恢复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建点检任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>批量删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入任务名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭高级搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>高级搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpotCheckDetail</name>
    <message>
        <source>点检消息-已处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检消息-未处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检设备：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检时间：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检评价：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不合格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提交</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提交失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpotFilterBar</name>
    <message>
        <source>截止时间不能早于开始时间！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>创建时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重复方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>永不</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每周</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>消息状态：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已失效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进行中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开始搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpotPlanDialog</name>
    <message>
        <source>编辑点检任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新建点检任务</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改点检失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任务名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不超过12个字</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检设备：   已选择：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重复方式：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>永不</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每周</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>    时间： </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>       任务要求：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入.....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpotPlanTable</name>
    <message>
        <source>序号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任务名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任务要求</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重复方式</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>创建时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编辑</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无数据</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatsOverlay</name>
    <message>
        <source>全部帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳过非参考帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>仅关键帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已隐藏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>接收帧率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示帧率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>码率</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>延迟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>队列</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>丢弃帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跳过帧</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>解码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无统计</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SystemConfig</name>
    <message>
        <source>基本设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>路径设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警配置</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TemplateStore</name>
    <message>
        <source>模板数据已损坏,已恢复为默认模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模板数据有误,已修复为安全的计划</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimeBar</name>
    <message>
        <source>窗口</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>用户信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定退出客户端?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TourTimeDialog</name>
    <message>
        <source>轮巡时间不小于3秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请设置轮巡时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>轮巡配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>默认轮巡时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>20秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>40秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自定义轮巡时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>秒</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>开启轮巡配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*轮巡预览时无法进行时间设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TourWindowDialog</name>
    <message>
        <source>已选</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>个监控点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认清除当前</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>的配置?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>轮巡配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>监控点列表：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>窗口配置结果：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>删除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*请在右侧选择需要配置的窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>窗口</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Tours</name>
    <message>
        <source>请先关闭画面轮巡！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先关闭分组轮巡！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通视图无法进行画面轮巡，请切换至特殊视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先在轮巡设置中配置窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有可轮巡的监控点</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpDateVersion</name>
    <message>
        <source>更新提示</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发现新版本：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>*PC端一些bug修复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>更新</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateLogWindow</name>
    <message>
        <source>更新日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>版本</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UserInfo</name>
    <message>
        <source>企业管理员</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>企业员工</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全球演示点</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用 户 名:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户类型:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>登录时间:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>版 本 号:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 注    销 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoPlan</name>
    <message>
        <source>全天模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>工作日模板</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像模板1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像模板2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像模板3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像模板4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像模板5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像模板6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>根据需要制定录像计划(如全天模板、工作日模板、时间模板、其中时间模板为固定配置)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoToolBar</name>
    <message>
        <source>截图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>画质</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对讲</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>静音</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>区域指定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>发送信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标签调整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加巡检</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已布防</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未布防</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewFrame</name>
    <message>
        <source> [已离线]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> [已在线]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ViewPanel</name>
    <message>
        <source>视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>普通视图</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>特殊视图</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WallKeys</name>
    <message>
        <source>请先选择窗口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>截图失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WeekRows</name>
    <message>
        <source>周一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>周日</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XCalendar</name>
    <message>
        <source>%1年%2月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>六</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>alarm</name>
    <message>
        <source>移动侦测</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>遮盖报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>视频丢失</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无存储介质</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>存储失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>传感器报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>博聪报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>红外报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>门禁系统报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>婴儿哭声报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有线传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>温度传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烟雾探测报警器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可燃气体探测器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空气质量探测器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>门磁</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>红外传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二氧化碳传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水浸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>智能插座</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>湿度传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光强传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>其他报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通用传感器报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 设备离线(当前设备离线了,请检查设备的电源和网络)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> 设备上线(当前设备上线了,可以查看视频)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全部</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有线报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>温度报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烟感报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可燃气体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有害气体</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>门磁报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水位报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>湿度报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光强报警</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>温度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烟雾浓度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可燃气体浓度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有害气体浓度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>门被开启</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>门被关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水位</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>米</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>湿度</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光强</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>calls</name>
    <message>
        <source>获取该员工账号授权目录失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导出组织架构失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取平台信息失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加设备失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该设备已存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>网络连接失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>当前设备不支持网络测试功能！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该分享码不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该分享设备已存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该分享码已失效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有权限操作分享通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>组织结构ID不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>观看失败...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备不在线...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>对讲失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取图片失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取录像计划失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置录像计划失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂无数据</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取报警配置失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>触发设备失败！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>绑定失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名或密码错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ipc服务端错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编码通道建立失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知错误,绑定失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>通道被占用</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取设备信息失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取设备存储信息失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>获取设备网络信息失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>搜索失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数据获取失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>提交失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改点检失败</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>device</name>
    <message>
        <source>该账号无法选择根目录</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入正确的格式,特殊字符只能输入-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>超出最大字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备名称小于4个字符,请重新输入!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入设备序列号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备序列号,不能包含空格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入设备名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备ID/分享码不能超过45个字符!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请输入正确的激活通道数</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请选择组织架构</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该分享码不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该分享设备已存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该分享码已失效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有权限操作分享通道</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>组织结构ID不存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>添加设备失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该设备已存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>导入失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件格式错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备已经存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备导入失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无线</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未格式化</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>格式化中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>挂载中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正常</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>静态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>动态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>小时</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>分钟</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有线传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>温湿度传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>烟雾探测报警器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>可燃气体探测器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>空气质量探测器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>门磁传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>红外传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>二氧化碳传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>水浸</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>智能插座</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>湿度传感器</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>光强传感器</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>face</name>
    <message>
        <source>女</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>男</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(已失效)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(已删除)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>inspection</name>
    <message>
        <source>是</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>否</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未处理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>合格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>不合格</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>modules</name>
    <message>
        <source>主预览</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像回放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>云存回放</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>巡检消息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>录像计划</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>报警设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>点检配置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>人脸识别</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>控制面板</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>playback</name>
    <message>
        <source>该功能正在被使用!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器连接超时!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备已断开!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>全屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  请先选择需要下载的通道和时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>正在下载中...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  请先选择需要导出的通道和时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>暂停中...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>preview</name>
    <message>
        <source>全屏</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>监控点</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>spotcheck</name>
    <message>
        <source>每周日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每周一</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每周二</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每周三</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每周四</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每周五</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每周六</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每月</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每周</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每天</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>永不</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每月%1日</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>已失效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>进行中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>填写的信息不完整，请补充完整</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任务名称不能全为空格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>任务名称超出最大字符</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
