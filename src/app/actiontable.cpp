// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/actiontable.h"

#include "app/main.h"

#include <QtGlobal>

namespace quorbel {

// Each row gives the action's name, caption, hint, category, icon index, visibility and handler.
// The icon indexes 0 to 15 are each used exactly once, matching the slots of appIcon's table.
// Captions and hints inside QT_TRANSLATE_NOOP stay Chinese source text here, so lupdate can find
// them; the window translates them when it reads the row. Empty hints are not marked for
// translation. actOpenDir is the only row with visible set to false.
const std::array<ActionEntry, 16> actionTable{{
    {"actOpenFile", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "文件"),
     QT_TRANSLATE_NOOP("quorbel::TfrmMain", "选择文件"), "file", 2, true,
     &TfrmMain::actOpenFileExecute},
    {"actOpenDir", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "目录"), "", "file", 8, false,
     &TfrmMain::actOpenDirExecute},
    {"actExit", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "退出"), "", "file", 3, true,
     &TfrmMain::actExitExecute},
    {"actRename", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "换名"),
     QT_TRANSLATE_NOOP("quorbel::TfrmMain", "换名"), "do", 0, true, &TfrmMain::actRenameExecute},
    {"actExcel", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "对应表"),
     QT_TRANSLATE_NOOP("quorbel::TfrmMain", "使用对应表填充新名称"), "do", 4, true,
     &TfrmMain::actExcelExecute},
    {"actBH", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "自动编号"),
     QT_TRANSLATE_NOOP("quorbel::TfrmMain", "自动编号"), "do", 5, true, &TfrmMain::actBHExecute},
    {"actAbout", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "关于"), "", "help", 1, true,
     &TfrmMain::actAboutExecute},
    {"actClearResult", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "清空结果"),
     QT_TRANSLATE_NOOP("quorbel::TfrmMain", "清除处理结果"), "do", 6, true,
     &TfrmMain::actClearResultExecute},
    {"actSaveToExcel", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "保存列表"), "", "file", 7, true,
     &TfrmMain::actSaveToExcelExecute},
    {"actPrecheck", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "预检"), "", "do", 9, true,
     &TfrmMain::actPrecheckExecute},
    {"actUndo", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "撤销换名"), "", "do", 10, true,
     &TfrmMain::actUndoExecute},
    {"actReplace", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "查找替换"), "", "do", 11, true,
     &TfrmMain::actReplaceExecute},
    {"actDateName", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "按拍摄日期命名"), "", "do", 12, true,
     &TfrmMain::actDateNameExecute},
    {"actTemplateName", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "按模板命名"), "", "do", 13, true,
     &TfrmMain::actTemplateNameExecute},
    {"actRecipe", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "按配方命名"), "", "do", 14, true,
     &TfrmMain::actRecipeExecute},
    {"actPlateRecord", QT_TRANSLATE_NOOP("quorbel::TfrmMain", "写板记录"),
     QT_TRANSLATE_NOOP("quorbel::TfrmMain", "为下一块板写仪器导入的板记录"), "file", 15, true,
     &TfrmMain::actPlateRecordExecute},
}};

// Items are action names from actionTable, "-" is a separator and "" is an unused slot. The
// sixteen actions each appear in exactly one menu. The "操作" menu fills all eleven slots, so adding
// a command there means raising the array size in the header. Menu titles are plain literals here
// and are translated through menuCaptions.
const std::array<MenuEntry, 3> menuTree{{
    {"文件",
     {"actOpenDir", "actOpenFile", "-", "actSaveToExcel", "actPlateRecord", "-", "actExit", ""}},
    // The commands added since stay off the tool bar, which keeps its layout.
    {"操作",
     {"actExcel", "actBH", "actReplace", "actDateName", "actTemplateName", "actRecipe",
      "actPrecheck", "actRename", "actUndo", "-", "actClearResult"}},
    {"帮助", {"actAbout", "", "", "", "", "", "", ""}},
}};

namespace {

// What lupdate reads for the menu titles and the tool bar; the window
// translates the tables' texts with these comments.
struct SourceText {
    // QT_TRANSLATE_NOOP3 expands to a {source, comment} pair without its context, so this text
    // must match the table's caption exactly for the lookup to succeed.
    const char* source;
    // This separates a menu title or a tool bar caption from a command that uses the same words.
    const char* comment;
};

// A menu title may read differently from a command of the same words ("文件").
[[maybe_unused]] constexpr SourceText menuCaptions[] = {
    QT_TRANSLATE_NOOP3("quorbel::TfrmMain", "文件", "menu"),
    QT_TRANSLATE_NOOP3("quorbel::TfrmMain", "操作", "menu"),
    QT_TRANSLATE_NOOP3("quorbel::TfrmMain", "帮助", "menu"),
};

// The tool bar's buttons are narrow: where a translation needs a shorter
// caption there than in the menu, it translates these.
[[maybe_unused]] constexpr SourceText toolBarCaptions[] = {
    QT_TRANSLATE_NOOP3("quorbel::TfrmMain", "文件", "tool bar"),
    QT_TRANSLATE_NOOP3("quorbel::TfrmMain", "保存列表", "tool bar"),
    QT_TRANSLATE_NOOP3("quorbel::TfrmMain", "对应表", "tool bar"),
    QT_TRANSLATE_NOOP3("quorbel::TfrmMain", "自动编号", "tool bar"),
    QT_TRANSLATE_NOOP3("quorbel::TfrmMain", "清空结果", "tool bar"),
};

} // namespace

// All eleven slots are filled, and each name is looked up in actionTable. Captions that have a
// "tool bar" entry in toolBarCaptions can be translated shorter here than in the menus.
const std::array<std::string_view, 11> toolBarOrder{
    "actOpenDir", "actOpenFile",    "-", "actSaveToExcel", "actExcel", "actBH",
    "actRename",  "actClearResult", "-", "actAbout",       "actExit"};

} // namespace quorbel
