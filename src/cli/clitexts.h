// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "global/coretext.h"

// What quorbel-cli says in its own words, in both languages.
namespace quorbel::clitext {

// Each text holds the Chinese wording first and the English second; %1, %2 and so on are numbered
// places that fill takes from its list in order.
inline constexpr CoreText exportExtension{"--export: 文件名必须以 .xls 或 .xlsx 结尾: %1",
                                          "--export: the file name must end in .xls or .xlsx: %1"};
// A third string, where there is one, is the English worded for a count of one: here "1 cell" in
// place of "%1 cells".
inline constexpr CoreText replacedCells{
    "quorbel-cli: %1 个单元格中有不是 UTF-8 的字节,已写为 U+FFFD\n",
    "quorbel-cli: %1 cells held bytes that are not UTF-8; they were written as U+FFFD\n",
    "quorbel-cli: 1 cell held bytes that are not UTF-8; they were written as U+FFFD\n"};
// Standard input can be read only once, so at most one of the two options may take "-".
inline constexpr CoreText twoStdinReaders{
    "--files-from 和 --names 不能都读标准输入",
    "--files-from and --names cannot both read standard input"};
// Both languages name the same option, --accept-sample-mismatch, so a change to that option's name
// must be made in each.
inline constexpr CoreText sampleMismatch{
    "测序图谱与表的不符像是系统性的错误,没有换名任何文件;核对后可用 "
    "--accept-sample-mismatch 照样换名",
    "the traces and the sheet differ in a systematic way; nothing renamed (check them, then "
    "--accept-sample-mismatch renames anyway)"};
inline constexpr CoreText noFiles{"没有要换名的文件", "no files to rename"};
// %1 is the option that was given the empty value, in both languages.
inline constexpr CoreText emptyPath{"%1 的值是空的,它要的是文件或文件夹的名称",
                                    "%1 was given an empty value; it takes the name of a file "
                                    "or folder"};
// %1 is the option and %2 the value as given; the Chinese quotes the value with its own marks, the
// English with straight double quotes.
inline constexpr CoreText notAnInteger{"%1 必须是整数,而不是“%2”",
                                       "%1 must be an integer, not \"%2\""};
// %1 and %2 as in notAnInteger, with no sentence around them.
inline constexpr CoreText startNotInteger{"%1: “%2”", "%1: \"%2\""};
// The Chinese puts %3 first, which the numbered places allow; the third form is for one new name,
// while %2 stays a number of files.
inline constexpr CoreText namesCount{"%3 中有 %1 个新名称,文件却有 %2 个",
                                     "%1 new names for %2 files in %3",
                                     "1 new name for %2 files in %3"};
// shownListName puts this in place of a quoted name when the path is "-".
inline constexpr CoreText standardInput{"标准输入", "standard input"};
// Both languages list the same seven options, so a new way to make names has to be added to both
// lists.
inline constexpr CoreText noNewNames{
    "没有新名称: 请给出 --map、--plate、--number、--names、--replace、--date 或 --template",
    "no new names: give --map, --plate, --number, --names, --replace, --date or --template"};
inline constexpr CoreText sheetWithoutWorkbook{"--sheet 需要 --map 或 --plate",
                                               "--sheet needs --map or --plate"};
// %1 is the reason the journal could not be written; the text says no file was renamed, so it fits
// only a failure before the first rename.
inline constexpr CoreText noJournal{"无法写换名记录,没有换名任何文件: %1",
                                    "cannot write the journal, nothing renamed: %1"};
inline constexpr CoreText cannotOpenFolder{"--dir: 无法打开文件夹 %1: %2",
                                           "--dir: cannot open folder %1: %2"};
inline constexpr CoreText notAFolder{"--dir: %1 不是文件夹", "--dir: %1 is not a folder"};
inline constexpr CoreText badCompanions{"--companions: %1 不是以逗号分隔的后缀列表",
                                        "--companions: %1 is not a list of extensions "
                                        "separated by commas"};
inline constexpr CoreText exportRefused{"--export: %1;没有换名任何文件",
                                        "--export: %1; nothing renamed"};
// Like the other texts that end in a line break, this one begins with "quorbel-cli: " itself and
// is a whole line; printErrorLine adds both the prefix and the break, so it suits only texts
// without them.
inline constexpr CoreText earlierRunCutShort{
    "quorbel-cli: 之前有一次换名被中断;它留在记录中(--history),\n"
    "--undo 在撤销它之后的换名后会撤销它\n",
    "quorbel-cli: an earlier run was cut short; it stays in the history "
    "(--history), and --undo reaches it after the runs that came later\n"};
// The states and counts of a --history line.
inline constexpr CoreText runDamaged{"已损坏", "damaged"};
inline constexpr CoreText runUndone{"已撤销", "undone"};
inline constexpr CoreText runDone{"已完成", "done"};
inline constexpr CoreText runCutShort{"被中断", "cut short"};
inline constexpr CoreText runInterrupted{"被中断,没有换名", "interrupted, nothing renamed"};
// %1 counts the files left; the third form is the English for one file.
inline constexpr CoreText runPartlyUndone{
    "部分撤销,%1 个文件未撤销", "partly undone, %1 files left", "partly undone, 1 file left"};
// The leading space lets this follow a folder name directly; %1 counts the folders beyond the one
// shown.
inline constexpr CoreText moreFolders{" (另 %1 个文件夹)", " (+%1 more folders)",
                                      " (+1 more folder)"};
inline constexpr CoreText filesRenamed{"%1 个文件", "%1 files", "1 file"};
// The leading space lets this follow the count before it directly.
inline constexpr CoreText notRecorded{" (另 %1 个没有记录)", " (+%1 not recorded)"};
// %1 is the row at which the run stopped.
inline constexpr CoreText journalStopped{
    "quorbel-cli: 换名记录写入失败,换名在第 %1 行停止\n",
    "quorbel-cli: the journal could not be written; the run stopped at row %1\n"};
// %1 names the interrupted run; the text tells the user that the next --undo goes on to the run
// before it.
inline constexpr CoreText lastRunInterrupted{
    "quorbel-cli: 上一次换名(%1)在换名任何文件之前被中断,没有要撤销的文件;已作记录,"
    "再次运行 --undo 会撤销更早的换名\n",
    "quorbel-cli: the last run (%1) was interrupted before it renamed anything, so there is "
    "nothing to put back; it is now marked, and the next --undo undoes the run before it\n"};
inline constexpr CoreText nothingToUndo{"quorbel-cli: 没有可以撤销的换名\n",
                                        "quorbel-cli: nothing to undo\n"};
inline constexpr CoreText journalNotMarked{
    "quorbel-cli: 换名记录 %1 无法标记为已撤销\n",
    "quorbel-cli: the journal %1 could not be marked undone\n"};
inline constexpr CoreText journalUnusable{"换名记录 %1 已损坏或无法读取(%2),没有撤销任何文件",
                                          "the journal %1 is damaged or unreadable (%2); nothing "
                                          "undone"};
inline constexpr CoreText keptAs{",记录已另存为 %1", ", kept as %1"};
// cannotRead and cannotOpen take the shown name as %1 and reasonText's words as %2, as
// checkStream, openListInput and cannotOpenText fill them.
inline constexpr CoreText cannotRead{"无法读取 %1: %2", "cannot read %1: %2"};
inline constexpr CoreText cannotOpen{"无法打开 %1: %2", "cannot open %1: %2"};
// A file name in a message, escaped as the rows escape paths.
inline constexpr CoreText quoted{"“%1”", "'%1'"};
// Why a file could not be opened or read.
inline constexpr CoreText noSuchFile{"没有这个文件", "no such file"};
// reasonText gives this text for both EACCES and EPERM; each reason is a bare phrase that follows
// "cannot open %1: ".
inline constexpr CoreText permissionDenied{"没有权限", "permission denied"};
inline constexpr CoreText notADirectoryOnTheWay{"路径中有一部分不是文件夹",
                                                "a part of the path is not a folder"};
inline constexpr CoreText isAFolder{"这是一个文件夹", "it is a folder"};
inline constexpr CoreText symlinkLoop{"符号链接太多", "too many symbolic links"};
inline constexpr CoreText nameTooLong{"名称太长", "the name is too long"};
inline constexpr CoreText inputOutputError{"输入输出错误", "input/output error"};
// Not an errno text: checkReadableFile puts it after cannotOpen for a path that opens but is
// neither a folder nor a regular file, such as a FIFO or a device.
inline constexpr CoreText notARegularFile{"不是普通文件", "not a regular file"};
// %1 is the list as shownListName gives it, and %2 is the record's number, counted from 1 over
// every record read, empty ones included.
inline constexpr CoreText emptyNulRecord{
    "%1 的第 %2 条记录是空的: 以 NUL 分隔的列表中每条记录都是一个文件,没有换名任何文件",
    "%1: record %2 is empty, while every record of a NUL-separated list names a file; no file "
    "renamed"};
// The Chinese names %2, the list, first; the third form reads "the 1 file" for a single file.
inline constexpr CoreText tooManyNames{"%2 中的新名称多于 %1 个文件,没有换名任何文件",
                                       "more new names than the %1 files in %2; no file renamed",
                                       "more new names than the 1 file in %2; no file renamed"};
// %1 is the row that was not begun; by the text, the rows before it were renamed and can be
// undone.
inline constexpr CoreText stoppedBySignal{
    "quorbel-cli: 换名在第 %1 行前按要求停止;换名记录完整,--undo 可以撤销已完成的换名\n",
    "quorbel-cli: the run stopped as asked, before row %1; the journal is whole, and --undo "
    "renames back what was done\n"};
inline constexpr CoreText undoStoppedBySignal{
    "quorbel-cli: 撤销按要求停止;再次运行 --undo 会继续撤销\n",
    "quorbel-cli: the undo stopped as asked; the next --undo goes on with it\n"};
inline constexpr CoreText listChanged{"%1 在读取时被改动了,没有换名任何文件",
                                      "%1 changed while it was read; no file renamed"};
// The 4096 written in both languages is longestRecord, the limit recordreader gives RecordStream;
// a change to one must reach the other.
inline constexpr CoreText lineTooLong{"%1 第 %2 行超过路径的最大长度 (4096 字节),没有换名任何文件",
                                      "%1: line %2 is longer than a path can be (4096 bytes); "
                                      "no file renamed"};
// Given when a list passes mostRecords, which readBlock checks as it counts records.
inline constexpr CoreText tooManyRecords{"%1 的行数超过了列表能容纳的,没有换名任何文件",
                                         "%1 holds more lines than a list can; no file renamed"};
// %1 is the reason the write to standard output failed.
inline constexpr CoreText outputLost{
    "quorbel-cli: 无法写标准输出(%1);其余的行没有输出,换名照常进行到结束\n",
    "quorbel-cli: standard output could not be written (%1); the rows after that were not "
    "printed, and the run went on to its end\n"};
// %1 names the journal; unlike allBack, here the mark failed, so the undo moves on to the run
// before.
inline constexpr CoreText passedOver{
    "quorbel-cli: 换名记录 %1 中的文件都已在原处,但无法标记为已撤销;跳过它,撤销更早的换名\n",
    "quorbel-cli: every file of the run in %1 was back already, but its journal could not be "
    "marked undone; it is passed over and the run before it is undone instead\n"};
inline constexpr CoreText allBack{
    "quorbel-cli: 换名记录 %1 中的文件都已在原处;已记为已撤销\n",
    "quorbel-cli: every file of the run in %1 was back already; it is now marked undone\n"};
inline constexpr CoreText undoLeftFiles{
    "quorbel-cli: 有文件没有撤销;再次运行 --undo 会重试它们,然后才撤销更早的换名\n",
    "quorbel-cli: some files were not renamed back; the next --undo tries them again before "
    "it goes on to earlier runs\n"};
// This text ends in a line break but, unlike the other such texts, carries no "quorbel-cli: "
// prefix.
inline constexpr CoreText seeHelp{"运行 quorbel-cli --help 查看选项。\n",
                                  "Run quorbel-cli --help for the options.\n"};

} // namespace quorbel::clitext
