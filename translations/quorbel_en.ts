<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>RuleDialog</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>放弃</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>加入配方</source>
        <translation>Add to recipe</translation>
    </message>
    <message>
        <source>不给文件命名，把这条规则作为一步加到配方末尾，再打开配方</source>
        <translation>Name no files: add this rule as the last step of the recipe and open the recipe</translation>
    </message>
</context>
<context>
    <name>quorbel::DirectoryListBox</name>
    <message>
        <source>无法进入目录 %1</source>
        <translation>Cannot open the folder %1</translation>
    </message>
</context>
<context>
    <name>quorbel::LongWork</name>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>剩余约 %1 秒</source>
        <translation>about %1 s left</translation>
    </message>
    <message>
        <source>剩余约 %1 分钟</source>
        <translation>about %1 min left</translation>
    </message>
    <message>
        <source>剩余约 %1 小时 %2 分钟</source>
        <translation>about %1 h %2 min left</translation>
    </message>
    <message>
        <source>工作结束前不能关闭窗口。要现在结束，请按“停止”。</source>
        <translation>The window cannot close before the work ends. To end it now, press Stop.</translation>
    </message>
    <message>
        <source>工作结束前不能关闭窗口，请稍候。</source>
        <translation>The window cannot close before the work ends; please wait.</translation>
    </message>
    <message>
        <source>已完成 %1 个</source>
        <translation>%1 done</translation>
    </message>
    <message>
        <source>已完成 %1 / %2 个</source>
        <translation>%1 of %2 done</translation>
    </message>
    <message>
        <source>，每秒 %1 个</source>
        <translation>, %1 a second</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>quorbel::NamePreview</name>
    <message>
        <source>原名称</source>
        <translation>Old name</translation>
    </message>
    <message>
        <source>新名称</source>
        <translation>New name</translation>
    </message>
</context>
<context>
    <name>quorbel::RenameListModel</name>
    <message>
        <source>附属文件:%1</source>
        <translation>Companion files:
%1</translation>
    </message>
    <message>
        <source>手工输入的名称：配方不会覆盖它（清空即取消）</source>
        <translation>Typed by hand: no recipe writes over it (clear the cell to let go)</translation>
    </message>
    <message>
        <source>配方给出的新名称</source>
        <translation>New name from the recipe</translation>
    </message>
    <message>
        <source>配方给出的新名称与另一行或文件夹里已有的文件冲突</source>
        <translation>New name from the recipe clashes with another row or a file already in the folder</translation>
    </message>
</context>
<context>
    <name>quorbel::TAboutBox</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>〖Quorbel〗</source>
        <translation>Quorbel</translation>
    </message>
    <message>
        <source>主页:</source>
        <translation>Home:</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
</context>
<context>
    <name>quorbel::TfrmDateName</name>
    <message>
        <source>按拍摄日期命名</source>
        <translation>Name by date taken</translation>
    </message>
    <message>
        <source>命名规则</source>
        <translation>Naming rule</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>%Y 年  %m 月  %d 日  %H 时  %M 分  %S 秒</source>
        <translation>%Y year  %m month  %d day  %H h  %M min  %S s</translation>
    </message>
    <message>
        <source>（没有拍摄日期）</source>
        <translation>(no date taken)</translation>
    </message>
    <message>
        <source>（不变）</source>
        <translation>(unchanged)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>quorbel::TfrmDir</name>
    <message>
        <source>选择目录</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>格式选择</source>
        <translation>File type</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>选择照片存放位置</source>
        <translation>Choose the folder of the photos</translation>
    </message>
</context>
<context>
    <name>quorbel::TfrmLinkExcel</name>
    <message>
        <source>对应表</source>
        <translation>Mapping table</translation>
    </message>
    <message>
        <source>第一步:获取数据</source>
        <translation>Step 1: Get the data</translation>
    </message>
    <message>
        <source>选择Excel表</source>
        <translation>Choose workbook</translation>
    </message>
    <message>
        <source>选择表页(sheet)</source>
        <translation>Sheet</translation>
    </message>
    <message>
        <source>第二步:对应关系</source>
        <translation>Step 2: Match columns</translation>
    </message>
    <message>
        <source>原文件名</source>
        <translation>Old name</translation>
    </message>
    <message>
        <source>新文件名</source>
        <translation>New name</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>仅对Excel97/2000进行测试,更高版未经测试</source>
        <translation>Tested with Excel 97/2000 only; later versions untested</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>无法打开该工作簿</source>
        <translation>Cannot open this workbook</translation>
    </message>
    <message>
        <source>板图</source>
        <translation>Plate</translation>
    </message>
    <message>
        <source>按文件名中的孔位(如 A01)从板图取新文件名</source>
        <translation>Take new names from the plate by the well in the file name (such as A01)</translation>
    </message>
    <message>
        <source>板</source>
        <translation>Plate</translation>
    </message>
    <message>
        <source>%1 孔 (A1–%2%3)</source>
        <translation>%1 wells (A1–%2%3)</translation>
    </message>
    <message>
        <source>板 %1 (%2)</source>
        <translation>Plate %1 (%2)</translation>
    </message>
    <message>
        <source>所有表格 (*.xls *.xlsx *.ods *.csv *.txt);;Excel (*.xls);;Excel 2007 (*.xlsx);;OpenDocument (*.ods);;CSV (*.csv);;Unicode 文本 (*.txt)</source>
        <translation>All workbooks (*.xls *.xlsx *.ods *.csv *.txt);;Excel (*.xls);;Excel 2007 (*.xlsx);;OpenDocument (*.ods);;CSV (*.csv);;Unicode text (*.txt)</translation>
    </message>
    <message>
        <source>孔取自图谱</source>
        <translation>Trace well</translation>
    </message>
    <message>
        <source>孔位取自每个测序图谱内部(TUBE 项),而不是文件名,所以任何名称的图谱都能对应</source>
        <translation>Take each trace&apos;s well from inside it (its TUBE entry) instead of its file name, so traces named by anything find their sample</translation>
    </message>
</context>
<context>
    <name>quorbel::TfrmLoadPic</name>
    <message>
        <source>调入图像</source>
        <translation>Load pictures</translation>
    </message>
    <message>
        <source>双击打开目录</source>
        <translation>Double-click to open a folder</translation>
    </message>
    <message>
        <source>当前图片</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>增强方式</source>
        <translation>Extended</translation>
    </message>
    <message>
        <source>使用Shift或Ctrl快速选择</source>
        <translation>Use Shift or Ctrl to select quickly</translation>
    </message>
    <message>
        <source>格式选择</source>
        <translation>File type</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>增加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>全部选中</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>空空如也</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>共选中:%1个图片</source>
        <translation>Selected: %1</translation>
    </message>
    <message>
        <source>宽:%1 高:%2</source>
        <translation>W:%1 H:%2</translation>
    </message>
</context>
<context>
    <name>quorbel::TfrmMain</name>
    <message>
        <source>附属文件随同改名</source>
        <translation>Rename companion files along</translation>
    </message>
    <message>
        <source>同一文件夹中同主名的 .seq、.pdf、.phd.1、.scf、.qual、.txt,照片的 RAW/JPEG 与 .xmp,歌曲的 .lrc、.cue 随同改名,整组改名或都不改</source>
        <translation>Files of the same folder and stem go along: a trace&apos;s .seq, .pdf, .phd.1, .scf, .qual and .txt, a photo&apos;s RAW or JPEG twin and .xmp, a song&apos;s .lrc and .cue; a group is renamed whole or not at all</translation>
    </message>
    <message>
        <source>按配方命名</source>
        <translation>Name by recipe</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Open files</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose files</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>换名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>对应表</source>
        <translation>Mapping table</translation>
    </message>
    <message>
        <source>使用对应表填充新名称</source>
        <translation>Fill in new names from a mapping table</translation>
    </message>
    <message>
        <source>自动编号</source>
        <translation>Auto numbering</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>清空结果</source>
        <translation>Clear results</translation>
    </message>
    <message>
        <source>清除处理结果</source>
        <translation>Clear the result column</translation>
    </message>
    <message>
        <source>保存列表</source>
        <translation>Save list</translation>
    </message>
    <message>
        <source>预检</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>撤销换名</source>
        <translation>Undo rename</translation>
    </message>
    <message>
        <source>核对测序图谱</source>
        <translation>Traces against the sheet</translation>
    </message>
    <message>
        <source>仍要换名吗?</source>
        <translation>Rename anyway?</translation>
    </message>
    <message>
        <source>文件</source>
        <comment>menu</comment>
        <translation>File</translation>
    </message>
    <message>
        <source>操作</source>
        <comment>menu</comment>
        <translation>Actions</translation>
    </message>
    <message>
        <source>帮助</source>
        <comment>menu</comment>
        <translation>Help</translation>
    </message>
    <message>
        <source>文件</source>
        <comment>tool bar</comment>
        <translation>Files</translation>
    </message>
    <message>
        <source>保存列表</source>
        <comment>tool bar</comment>
        <translation>Save</translation>
    </message>
    <message>
        <source>对应表</source>
        <comment>tool bar</comment>
        <translation>Mapping</translation>
    </message>
    <message>
        <source>自动编号</source>
        <comment>tool bar</comment>
        <translation>Number</translation>
    </message>
    <message>
        <source>清空结果</source>
        <comment>tool bar</comment>
        <translation>Clear</translation>
    </message>
    <message>
        <source>列表已保存,%1 个单元格中无法识别的字节已写为“�”</source>
        <translation>List saved; unreadable bytes in %1 cells were written as “�”</translation>
    </message>
    <message>
        <source>空空如也</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>文件处理失败列表</source>
        <translation>Failed files</translation>
    </message>
    <message>
        <source>清除列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>请选择目录</source>
        <translation>Please choose a folder</translation>
    </message>
    <message>
        <source>无法写换名记录,没有换名任何文件: %1</source>
        <translation>Cannot write the rename journal, nothing renamed: %1</translation>
    </message>
    <message>
        <source>换名记录写入失败,换名在第 %1 行停止</source>
        <translation>The rename journal could not be written; the rename stopped at row %1</translation>
    </message>
    <message>
        <source>换名记录已损坏(%1),没有撤销任何文件。</source>
        <translation>The rename journal is damaged (%1); nothing was undone. </translation>
    </message>
    <message>
        <source>换名记录无法读取(%1),没有撤销任何文件。</source>
        <translation>The rename journal cannot be read (%1); nothing was undone. </translation>
    </message>
    <message>
        <source>记录已另存为 %1</source>
        <translation>The journal was kept as %1</translation>
    </message>
    <message>
        <source>记录仍在 %1</source>
        <translation>The journal is still at %1</translation>
    </message>
    <message>
        <source>上一次换名在换名任何文件之前被中断,没有要撤销的文件。已作记录,再次撤销会撤销更早的换名。</source>
        <translation>The last rename was interrupted before it renamed anything, so there is nothing to put back. It is now marked, and the next undo undoes the rename before it.</translation>
    </message>
    <message>
        <source>没有可以撤销的换名</source>
        <translation>There is no rename to undo</translation>
    </message>
    <message>
        <source>换名记录无法更新: %1</source>
        <translation>The rename journal could not be updated: %1</translation>
    </message>
    <message>
        <source>查找替换</source>
        <translation>Find and replace</translation>
    </message>
    <message>
        <source>按拍摄日期命名</source>
        <translation>Name by date taken</translation>
    </message>
    <message>
        <source>按模板命名</source>
        <translation>Name by template</translation>
    </message>
    <message>
        <source>已停止,列表没有改变</source>
        <translation>Stopped: the list is unchanged</translation>
    </message>
    <message>
        <source>无法创建文件 %1</source>
        <translation>Cannot create file %1</translation>
    </message>
    <message>
        <source>无法写入文件 %1</source>
        <translation>Cannot write file %1</translation>
    </message>
    <message numerus="yes">
        <source>%1 等 %n 个文件夹</source>
        <translation>
            <numerusform>%1 (of %n folder)</numerusform>
            <numerusform>%1 (of %n folders)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 在 %2 开始的换名没有做完(程序被关闭或中断),涉及 %n 个文件。要把这些文件改回原名吗?</source>
        <translation>
            <numerusform>The rename in %1 begun at %2 did not finish (the program was closed or cut off); it concerns %n file. Rename it back to its old name?</numerusform>
            <numerusform>The rename in %1 begun at %2 did not finish (the program was closed or cut off); it concerns %n files. Rename them back to their old names?</numerusform>
        </translation>
    </message>
    <message>
        <source>;</source>
        <comment>between two status texts</comment>
        <translation>; </translation>
    </message>
    <message numerus="yes">
        <source>%n 项不存在或不是普通文件,未调入列表</source>
        <translation>
            <numerusform>%n path missing or not a regular file, left out</numerusform>
            <numerusform>%n paths missing or not regular files, left out</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>正在处理,没有加入另一次启动交来的 %n 个文件</source>
        <translation>
            <numerusform>Busy: %n file from another start not added</numerusform>
            <numerusform>Busy: %n files from another start not added</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>在文件管理器中又选了 %n 个文件。加入到列表中吗?</source>
        <translation>
            <numerusform>Add %n more file selected in the file manager to the list?</numerusform>
            <numerusform>Add %n more files selected in the file manager to the list?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>列表中加入了 %n 个文件</source>
        <translation>
            <numerusform>Added %n file to the list</numerusform>
            <numerusform>Added %n files to the list</numerusform>
        </translation>
    </message>
    <message>
        <source>写板记录</source>
        <translation>Plate record</translation>
    </message>
    <message>
        <source>为下一块板写仪器导入的板记录</source>
        <translation>Write the plate record the instrument imports for the next plate</translation>
    </message>
    <message>
        <source>仪器不会接受这块板,没有写入文件:
%1</source>
        <translation>The instrument would refuse this plate; nothing was written:
%1</translation>
    </message>
    <message>
        <source>列表中没有既有孔(原名称中的 A01 等)又有新名称(样品名)的行</source>
        <translation>No row of the list has both a well (such as A01 in its old name) and a new name (the sample)</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>已写入 %1 孔板的板记录,%2 个样品</source>
        <translation>Wrote the plate record of a %1-well plate, %2 samples</translation>
    </message>
</context>
<context>
    <name>quorbel::TfrmPlateRecord</name>
    <message>
        <source>写板记录</source>
        <translation>Plate record</translation>
    </message>
    <message>
        <source>3730 测序</source>
        <translation>3730 sequencing</translation>
    </message>
    <message>
        <source>3730 片段分析</source>
        <translation>3730 fragment analysis</translation>
    </message>
    <message>
        <source>3500 测序</source>
        <translation>3500 sequencing</translation>
    </message>
    <message>
        <source>3500 片段分析</source>
        <translation>3500 fragment analysis</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>容器名称</source>
        <translation>Container name</translation>
    </message>
    <message>
        <source>板 ID</source>
        <translation>Plate ID</translation>
    </message>
    <message>
        <source>所有者</source>
        <translation>Owner</translation>
    </message>
    <message>
        <source>操作者</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>结果组</source>
        <translation>Results group</translation>
    </message>
    <message>
        <source>毛细管长度(厘米)</source>
        <translation>Capillary length (cm)</translation>
    </message>
    <message>
        <source>聚合物</source>
        <translation>Polymer</translation>
    </message>
    <message>
        <source>同容器名称</source>
        <translation>Same as the container name</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>检测(Assay)</source>
        <translation>Assay</translation>
    </message>
    <message>
        <source>仪器协议</source>
        <translation>Instrument protocol</translation>
    </message>
    <message>
        <source>文件命名规则</source>
        <translation>File name convention</translation>
    </message>
    <message>
        <source>分析方法</source>
        <translation>Analysis method</translation>
    </message>
    <message>
        <source>分析协议</source>
        <translation>Analysis protocol</translation>
    </message>
    <message>
        <source>列表中的行(原名称中的孔,新名称为样品)</source>
        <translation>The list (well in the old name, sample as new name)</translation>
    </message>
    <message>
        <source>板图文件</source>
        <translation>Plate layout file</translation>
    </message>
    <message>
        <source>样品来自</source>
        <translation>Samples from</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>工作表</source>
        <translation>Sheet</translation>
    </message>
    <message>
        <source>板</source>
        <translation>Plate</translation>
    </message>
    <message>
        <source>选择板图文件</source>
        <translation>Choose a plate layout file</translation>
    </message>
    <message>
        <source>无法打开该工作簿</source>
        <translation>Cannot open this workbook</translation>
    </message>
    <message>
        <source>没有板图</source>
        <translation>No plate layout</translation>
    </message>
    <message>
        <source>板 %1(%2 孔,%3)</source>
        <translation>Plate %1 (%2 wells, %3)</translation>
    </message>
</context>
<context>
    <name>quorbel::TfrmRecipe</name>
    <message>
        <source>查找替换</source>
        <translation>Find and replace</translation>
    </message>
    <message>
        <source>模板</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>拍摄日期</source>
        <translation>Date taken</translation>
    </message>
    <message>
        <source>对应表</source>
        <translation>Mapping table</translation>
    </message>
    <message>
        <source>板图</source>
        <translation>Plate layout</translation>
    </message>
    <message>
        <source>大小写</source>
        <translation>Case</translation>
    </message>
    <message>
        <source>汉字转拼音</source>
        <translation>Chinese to pinyin</translation>
    </message>
    <message>
        <source>简繁转换</source>
        <translation>Simplified ↔ Traditional</translation>
    </message>
    <message>
        <source>重音字母转 ASCII</source>
        <translation>Accents to ASCII</translation>
    </message>
    <message>
        <source>插入</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>删除字符</source>
        <translation>Remove characters</translation>
    </message>
    <message>
        <source>去掉多余空白</source>
        <translation>Trim blanks</translation>
    </message>
    <message>
        <source>数字补零</source>
        <translation>Pad numbers</translation>
    </message>
    <message>
        <source>按配方命名</source>
        <translation>Name by recipe</translation>
    </message>
    <message>
        <source>最近</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>冲突的行：%1</source>
        <translation>Rows that clash: %1</translation>
    </message>
    <message>
        <source>换名时失败</source>
        <translation>Fail at the run</translation>
    </message>
    <message>
        <source>加 _2、_3、……</source>
        <translation>Add _2, _3, …</translation>
    </message>
    <message>
        <source>名称冲突时：</source>
        <translation>When names clash:</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>打开…</source>
        <translation>Open…</translation>
    </message>
    <message>
        <source>保存…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>配方 (*.toml)</source>
        <translation>Recipes (*.toml)</translation>
    </message>
    <message>
        <source>打开配方</source>
        <translation>Open recipe</translation>
    </message>
    <message>
        <source>保存配方</source>
        <translation>Save recipe</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>放弃</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>Replace with</translation>
    </message>
    <message>
        <source>正则表达式</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>不区分大小写</source>
        <translation>Ignore case</translation>
    </message>
    <message>
        <source>起始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>步长</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>计数器重新开始（folder 或字段）</source>
        <translation>Counter starts again (folder or a field)</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Pattern</translation>
    </message>
    <message>
        <source>工作簿</source>
        <translation>Workbook</translation>
    </message>
    <message>
        <source>工作表</source>
        <translation>Sheet</translation>
    </message>
    <message>
        <source>键列</source>
        <translation>Key column</translation>
    </message>
    <message>
        <source>值列</source>
        <translation>Value column</translation>
    </message>
    <message>
        <source>键取自字段</source>
        <translation>Key from field</translation>
    </message>
    <message>
        <source>第几块板</source>
        <translation>Plate block</translation>
    </message>
    <message>
        <source>孔取自字段</source>
        <translation>Well from field</translation>
    </message>
    <message>
        <source>改为</source>
        <translation>Change to</translation>
    </message>
    <message>
        <source>小写</source>
        <translation>lower case</translation>
    </message>
    <message>
        <source>大写</source>
        <translation>UPPER CASE</translation>
    </message>
    <message>
        <source>词首大写</source>
        <translation>Title Case</translation>
    </message>
    <message>
        <source>句首大写</source>
        <translation>Sentence case</translation>
    </message>
    <message>
        <source>声调</source>
        <translation>Tones</translation>
    </message>
    <message>
        <source>不带声调</source>
        <translation>None (plain ASCII)</translation>
    </message>
    <message>
        <source>声调符号</source>
        <translation>Tone marks</translation>
    </message>
    <message>
        <source>声调数字</source>
        <translation>Tone numbers</translation>
    </message>
    <message>
        <source>音节之间</source>
        <translation>Between syllables</translation>
    </message>
    <message>
        <source>音节首字母大写</source>
        <translation>Capital at each syllable</translation>
    </message>
    <message>
        <source>转为繁体（否则转为简体）</source>
        <translation>To Traditional (else to Simplified)</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>从末尾数</source>
        <translation>Count from the end</translation>
    </message>
    <message>
        <source>插在此文字之前</source>
        <translation>Before this text</translation>
    </message>
    <message>
        <source>插在此文字之后</source>
        <translation>After this text</translation>
    </message>
    <message>
        <source>一段位置</source>
        <translation>A range of positions</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>Digits</translation>
    </message>
    <message>
        <source>空白</source>
        <translation>Blanks</translation>
    </message>
    <message>
        <source>标点</source>
        <translation>Punctuation</translation>
    </message>
    <message>
        <source>所选字符以外的</source>
        <translation>Everything outside the set</translation>
    </message>
    <message>
        <source>个数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>保留的字符</source>
        <translation>Characters to keep</translation>
    </message>
    <message>
        <source>中间连续的空白并为一个</source>
        <translation>Make each run of blanks one</translation>
    </message>
    <message>
        <source>宽度</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>当前行每步之后的名称：%1</source>
        <translation>The current row after each step: %1</translation>
    </message>
    <message>
        <source>正在为其余的行命名……</source>
        <translation>Naming the other rows…</translation>
    </message>
    <message>
        <source>由 Quorbel 窗口写出的换名配方</source>
        <translation>A rename recipe made by the Quorbel window</translation>
    </message>
</context>
<context>
    <name>quorbel::TfrmReplace</name>
    <message>
        <source>查找替换</source>
        <translation>Find and replace</translation>
    </message>
    <message>
        <source>替换规则</source>
        <translation>Replace rule</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>替换为</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>正则表达式</source>
        <translation>Regular expression</translation>
    </message>
    <message>
        <source>替换为里可用 $1 或 ${名称} 引用分组</source>
        <translation>Replace may name the groups as $1 or ${name}</translation>
    </message>
    <message>
        <source>不区分大小写</source>
        <translation>Ignore case</translation>
    </message>
    <message>
        <source>（不变）</source>
        <translation>(unchanged)</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>quorbel::TfrmSerial</name>
    <message>
        <source>自动编号</source>
        <translation>Auto numbering</translation>
    </message>
    <message>
        <source>编号规则</source>
        <translation>Numbering</translation>
    </message>
    <message>
        <source>打头字符</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>起始编号</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>递增量</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>编号范围</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>起始</source>
        <translation>First</translation>
    </message>
    <message>
        <source>终止</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>放弃</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>（不变）</source>
        <translation>(unchanged)</translation>
    </message>
</context>
<context>
    <name>quorbel::TfrmTemplateName</name>
    <message>
        <source>按模板命名</source>
        <translation>Name by template</translation>
    </message>
    <message>
        <source>命名规则</source>
        <translation>Naming rule</translation>
    </message>
    <message>
        <source>模板</source>
        <translation>Template</translation>
    </message>
    <message>
        <source>起始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>递增量</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>用于 {n}</source>
        <translation>for {n}</translation>
    </message>
    <message>
        <source>字段（双击插入模板）</source>
        <translation>Fields (double-click to insert)</translation>
    </message>
    <message>
        <source>字段</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>（缺少字段的值）</source>
        <translation>(no value for a field)</translation>
    </message>
    <message>
        <source>（不变）</source>
        <translation>(unchanged)</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>%1 的字段（双击插入模板）</source>
        <translation>Fields of %1 (double-click to insert)</translation>
    </message>
</context>
</TS>
