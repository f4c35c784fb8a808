// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/clioptions.h"

#include "cli/clirecipe.h"

#include "config/version.h"
#include "global/coretext.h"
#include "renamelist/renamerun.h"
#include "renamelist/runundo.h"

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

namespace quorbel {
namespace {

// The opening text of the help. It is given in Chinese and in English, and it states the exit
// statuses and the \xHH escaping of paths, so those rules and this text have to be changed
// together by hand.
constexpr CoreText description{
    "按与 Quorbel 窗口相同的规则,一次为许多文件换名。\n"
    "每个文件在它自己的目录中换名并保留后缀;换名从不替换已有的文件。\n"
    "\n"
    "每个文件输出一行: 序号、原路径、新路径和处理结果,以制表符分隔;\n"
    "然后在标准错误上输出状态文字。路径中的制表符、换行、反斜杠、其他控制字节\n"
    "和不属于 UTF-8 的字节写作 \\xHH(给出 -0 时除外)。\n"
    "--check 的每个处理结果前标有“预计:”。\n"
    "Ctrl+C 或 SIGTERM 让换名或撤销在下一批之前停止(换名记录保持完整,--undo\n"
    "可以撤销已完成的换名);第二次 Ctrl+C 立即结束程序。\n"
    "退出状态: 0 没有失败的行;1 有失败的行、没有撤销的文件或按要求停止;\n"
    "2 用法或输入有误(没有换名任何文件);3 另一个换名或撤销正在进行(什么也\n"
    "没做);4 标准输出无法写入(换名照常进行到结束,只是没有全部输出);\n"
    "5 没有可以撤销的换名(--undo);6 --undo 遇到一次在换名\n"
    "任何文件之前被中断的换名(没有移动文件;已作记录,下一次 --undo 撤销更早的换名)。\n"
    "处理结果和状态文字随语言环境而变(LC_ALL、LC_MESSAGES、LANG):\n"
    "脚本应检查退出状态而不是文字,或设置 LC_ALL=C 以得到不变的英文文字。",
    "Renames many files in one run, by the same rules as the Quorbel window.\n"
    "Every file is renamed inside its own directory and keeps its extension; a\n"
    "rename never replaces an existing file.\n"
    "\n"
    "Prints one line per file: row number, old path, new path and result word,\n"
    "separated by tabs; then the status text on standard error. In the paths a\n"
    "tab, a line break, a backslash, any other control byte and any byte that is\n"
    "not UTF-8 are written as \\xHH (unless -0 is given). The result words of\n"
    "--check are marked \"Expected: \".\n"
    "Ctrl+C or SIGTERM stops a run or an undo before its next batch (the journal\n"
    "stays whole, and --undo renames back what was done); a second Ctrl+C ends\n"
    "the program at once.\n"
    "Exit status: 0 no row failed; 1 some row failed, some file was not renamed\n"
    "back, or the run or undo was stopped; 2 bad usage or bad input (nothing\n"
    "renamed); 3 another run or undo in progress (nothing done); 4 standard\n"
    "output could not be written (the run went on to its end, but not every row\n"
    "was printed); 5 nothing to undo (--undo); 6 --undo met a run interrupted\n"
    "before it renamed anything (nothing moved; it is marked, and the next --undo\n"
    "undoes the run before it).\n"
    "Result words and status texts follow the locale (LC_ALL, LC_MESSAGES, LANG):\n"
    "scripts should test the exit status, not the words, or set LC_ALL=C to get\n"
    "English words that never change."};

// The heading starts with a line break so that the list of words stands apart from the option
// table above it in the footer.
constexpr CoreText resultWordsTitle{"\n处理结果:\n", "\nResult words:\n"};

// Every word a row can end with, from the constants the run writes.
std::string resultWordsText() {
    // The heading comes first, and each word is appended below it.
    std::string text = resultWordsTitle.text();
    // The fifteen result-word constants are listed here by hand, so a new word the run can write
    // must also be added to this list or the help will not show it. Each word becomes one line,
    // indented by two spaces, for example "  " plus the success word plus a line break.
    for (const CoreText* word :
         {&resultword::success, &resultword::unchanged, &resultword::targetExists,
          &resultword::sourceMissing, &resultword::accessDenied, &resultword::readOnly,
          &resultword::invalidName, &resultword::diskFull, &resultword::sameFileLink,
          &resultword::cannotRename, &resultword::undone, &resultword::undoneReplacement,
          &resultword::notRenamedFile, &resultword::replacedFile, &resultword::waitsForAnother})
        text.append("  ").append(word->text()).append(1, '\n');
    // This text becomes the first half of the footer, and buildCli appends the examples after it.
    return text;
}

// These are printed after the result words in the footer, and they also start with a line break to
// keep the two parts apart. Each example joins options that the exclusions set up further below
// allow together.
constexpr CoreText examples{
    "\n示例:\n"
    "  按样品表为一板测序图谱换名:\n"
    "    quorbel-cli --map plate.xlsx --sheet 名单 --key 文件名 --value 新名 run42/*.ab1\n"
    "  按板图为一板测序图谱换名,96 孔板:\n"
    "    quorbel-cli --plate layout.xlsx --sheet 板图 run42/*.ab1\n"
    "  把一个文件夹的照片编号为 B001、B002、……:\n"
    "    quorbel-cli --number --prefix B --start 001 photos/*.jpg\n"
    "  按拍摄日期为照片命名,如 20250714_093005.jpg:\n"
    "    quorbel-cli --date %Y%m%d_%H%M%S photos/*.jpg\n"
    "  按样品和孔为测序图谱命名,按音轨和标题为歌曲命名:\n"
    "    quorbel-cli --template '{sample}_{well}' run42/*.ab1\n"
    "    quorbel-cli --template '{track:02} {title}' album/*.mp3\n"
    "  把 IMG_0001.jpg 改为 trip_0001.jpg:\n"
    "    quorbel-cli --replace 'IMG_(\\d+)' 'trip_$1' --regex photos/*.jpg\n"
    "  先看会发生什么,再执行:\n"
    "    quorbel-cli --check --names new.txt *.seq && quorbel-cli --names new.txt *.seq\n",
    "\nExamples:\n"
    "  Rename a plate of traces from the sample sheet:\n"
    "    quorbel-cli --map plate.xlsx --sheet Samples --key Trace --value Sample run42/*.ab1\n"
    "  Rename a plate's traces from its layout, a 96-well grid:\n"
    "    quorbel-cli --plate layout.xlsx --sheet 板图 run42/*.ab1\n"
    "  Number a folder of photos B001, B002, ...:\n"
    "    quorbel-cli --number --prefix B --start 001 photos/*.jpg\n"
    "  Name photos by the date taken, 20250714_093005.jpg:\n"
    "    quorbel-cli --date %Y%m%d_%H%M%S photos/*.jpg\n"
    "  Name traces by sample and well, and songs by track and title:\n"
    "    quorbel-cli --template '{sample}_{well}' run42/*.ab1\n"
    "    quorbel-cli --template '{track:02} {title}' album/*.mp3\n"
    "  Turn IMG_0001.jpg into trip_0001.jpg:\n"
    "    quorbel-cli --replace 'IMG_(\\d+)' 'trip_$1' --regex photos/*.jpg\n"
    "  See what would happen, then do it:\n"
    "    quorbel-cli --check --names new.txt *.seq && quorbel-cli --names new.txt *.seq\n"};

// This lets every help text be written inline as a braced Chinese and English pair and passed to
// CLI11, which takes a plain string.
const char* text(const CoreText& words) {
    return words.text();
}

// The help shows what an option takes, not the parser's bookkeeping of which
// options need or exclude which; the descriptions say that in words.
CLI::Option* takes(CLI::Option* option, const char* what) {
    // option_text replaces what CLI11 prints after the option's name, which would otherwise list
    // the needs and excludes. For example, --files-from then shows "FILE". Passing an empty string
    // leaves a flag with nothing after its name.
    return option->option_text(what);
}

// There are three ways to give the files: the positional list, --files-from, and --dir together
// with --type. At most one of them is accepted per call. -0 only changes how the lists are split
// and how output lines end, so it excludes nothing.
void addFileOptions(CLI::App& app, CliOptions& o) {
    // The positional option takes every word that no option claims, in order, and that order
    // becomes the row order.
    auto* files =
        app.add_option("files", o.files,
                       text({"要换名的文件,按此顺序;顺序即行的顺序。\n以 - 开头的名称前请加 --。  "
                             "示例: a.jpg b.jpg",
                             "Files to rename, in this order; the order is the row order.\n"
                             "Put -- before names that start with -.  Example: a.jpg b.jpg"}));
    takes(files, "FILE ...");
    auto* from = app.add_option(
        "--files-from", o.filesFrom,
        text({"从 FILE 读取文件,每行一个路径(- 表示标准\n输入)。  示例: --files-from list.txt",
              "Read the files from FILE, one path a line (- for standard\n"
              "input).  Example: --files-from list.txt"}));
    takes(from, "FILE");
    // This flag affects both reading the --files-from and --names lists and the end byte of each
    // printed row. Because of that it is checked nowhere against the other options.
    app.add_flag(
        "-0,--null", o.nulSeparated,
        text({"--files-from 和 --names 的列表以 NUL "
              "字节而不是\n换行分隔,因此任何文件名都可以;输出的行也以\nNUL 结尾。  示例: find . "
              "-name '*.ab1' -print0 | quorbel-cli -0\n--files-from - --names names.txt",
              "The lists of --files-from and --names are separated by NUL bytes\n"
              "instead of line ends, so any file name works; output lines end with\n"
              "NUL too.  Example: find . -name '*.ab1' -print0 | quorbel-cli -0\n"
              "--files-from - --names names.txt"}));
    auto* dir =
        app.add_option("--dir", o.dir,
                       text({"取 FOLDER 中所有与 --type 相符的文件,与\n目录导入相同。  示例: --dir "
                             "run42 --type '*.ab1'",
                             "Take every file of FOLDER that matches --type, as the\n"
                             "directory import does.  Example: --dir run42 --type '*.ab1'"}));
    auto* type = app.add_option("--type", o.type,
                                text({"--dir 的文件模式,以“;”连接。  示例:\n--type '*.jpg;*.png'",
                                      "File patterns for --dir, joined by \";\".  Example:\n"
                                      "--type '*.jpg;*.png'"}));
    takes(dir, "FOLDER");
    takes(type, "PATTERN");
    // --dir and --type need each other, so giving either one alone is refused as bad usage.
    dir->needs(type);
    type->needs(dir);
    // excludes returns its option, which allows the chain. In CLI11 the exclusion holds both ways,
    // so these two lines keep the three file sources apart pairwise.
    dir->excludes(from)->excludes(files);
    from->excludes(files);
}

// --template, and --fields, which shows what a template can use.
CLI::Option* addTemplateOptions(CLI::App& app, CliOptions& o) {
    auto* nameTemplate =
        app.add_option("--template", o.nameTemplate,
                       text({"新名称来自文件内部的字段: 花括号中的字段照其值写入,\n"
                             "{{ 和 }} 表示花括号本身;{字段|默认} 在没有值时写默认。\n"
                             "文件: name folder mtime:格式 size,计数器 n(--start、--step);\n"
                             "图片: taken:格式 make model lens iso fnumber exposure focal\n"
                             "width height,以及 exiv2 的键(Exif.Photo.FNumber);\n"
                             "音乐: artist albumartist album title track disc year genre;\n"
                             "测序图谱: sample well(:A01) run:格式 instrument abif.名称编号。\n"
                             "日期格式用 %Y %m %d %H %M %S;数字可给宽度({track:02})。\n"
                             "同名的文件加 _2、_3、……;缺少值的文件保持不变。\n"
                             "示例: --template '{sample}_{well}'",
                             "New names from fields inside the files: a field in braces\n"
                             "writes its value, {{ and }} are braces; {field|default} writes\n"
                             "the default where there is no value. File: name folder\n"
                             "mtime:FORMAT size, the counter n (--start, --step); picture:\n"
                             "taken:FORMAT make model lens iso fnumber exposure focal width\n"
                             "height and exiv2's keys (Exif.Photo.FNumber); music: artist\n"
                             "albumartist album title track disc year genre; trace: sample\n"
                             "well(:A01) run:FORMAT instrument abif.NAMEnumber. Dates take\n"
                             "%Y %m %d %H %M %S; numbers a width ({track:02}). Files of the\n"
                             "same name get _2, _3, ...; files lacking a value stay as they\n"
                             "are.  Example: --template '{sample}_{well}'"}));
    takes(nameTemplate, "TEMPLATE");
    // The callback runs for each value given. templateGiven therefore records that --template
    // appeared even when its value is empty, which an empty o.nameTemplate alone cannot tell apart
    // from the option being absent.
    nameTemplate->each([&o](const std::string&) { o.templateGiven = true; });
    auto* fields = app.add_flag(
        "--fields", o.fields,
        text(
            {"列出每个文件(文件参数、--files-from 或 --dir)提供的\n字段,每行一个: 字段、制表符、值;"
             "不换名任何文件。\n示例: --fields photo.jpg",
             "Print every field each file offers (the files, --files-from\n"
             "or --dir), one a line: the field, a tab and its value; renames\n"
             "nothing.  Example: --fields photo.jpg"}));
    // --fields is a flag, so nothing is shown after its name.
    takes(fields, "");
    // Listing the fields renames nothing, so it cannot be combined with a template that would
    // rename.
    fields->excludes(nameTemplate);
    return nameTemplate;
}

// This returns --replace so that addNameOptions can weigh it against the other naming rules and
// the recipe chaining can see it.
CLI::Option* addReplaceOptions(CLI::App& app, CliOptions& o) {
    auto* replace =
        app.add_option("--replace", o.replace,
                       text({"按查找替换给出新名称,在每个文件不含后缀的名称中:\n每个 FIND 变为 "
                             "REPLACEMENT;没有 FIND 的文件保持\n不变。  示例: --replace IMG trip",
                             "New names by find and replace in each file's name without\n"
                             "extension: every FIND becomes REPLACEMENT; files where FIND\n"
                             "does not occur stay as they are.  Example: --replace IMG trip"}));
    // This takes exactly two values. allow_extra_args(false) stops --replace from swallowing the
    // words that follow. For example, "--replace IMG trip a.jpg" gives replace = {IMG, trip} and
    // files = {a.jpg}.
    replace->expected(2)->allow_extra_args(false);
    takes(replace, "FIND REPLACEMENT");
    auto* regex =
        app.add_flag("--regex", o.regex,
                     text({"FIND 是正则表达式(PCRE2,UTF-8);REPLACEMENT 可以用\n$1、${1} 或 ${名称} "
                           "引用分组,$$ 表示 $。\n示例: --replace 'IMG_(\\d+)' 'trip_$1' --regex",
                           "FIND is a regular expression (PCRE2, UTF-8); REPLACEMENT may\n"
                           "name its groups as $1, ${1} or ${name}, and $$ is a $.\n"
                           "Example: --replace 'IMG_(\\d+)' 'trip_$1' --regex"}));
    auto* ignoreCase = app.add_flag(
        "--ignore-case", o.ignoreCase,
        text({"FIND 不区分大小写,任何文字都是如此。\n示例: --replace img trip --ignore-case",
              "FIND matches letters of any case, in every script.\n"
              "Example: --replace img trip --ignore-case"}));
    takes(regex, "");
    takes(ignoreCase, "");
    // --regex and --ignore-case only change how FIND is read, so each of them is refused without
    // --replace.
    regex->needs(replace);
    ignoreCase->needs(replace);
    return replace;
}

// All the ways to give new names are registered here, and at the end they are set against each
// other. --template and --replace are added through their helpers so that their options can join
// that set.
void addNameOptions(CLI::App& app, CliOptions& o) {
    auto* map =
        app.add_option("--map", o.map,
                       text({"新名称来自 WORKBOOK 中的对应表(.xls、.xlsx、\n.ods、.csv、.txt): "
                             "每个文件不含后缀的名称在表页 --sheet\n的 --key 列中查找,该行 --value "
                             "列给出新名称。\n示例: --map plate.xls",
                             "New names from a mapping table in WORKBOOK (.xls, .xlsx,\n"
                             ".ods, .csv, .txt): each file's name without extension is looked\n"
                             "up in column --key of sheet --sheet, and column --value of\n"
                             "that row gives the new name.  Example: --map plate.xls"}));
    auto* sheet = app.add_option("--sheet", o.sheet,
                                 text({"--map 或 --plate 的表页。  示例: --sheet 名单",
                                       "Sheet of --map or --plate.  Example: --sheet 名单"}));
    auto* key = app.add_option("--key", o.key,
                               text({"--map 中存放原文件名(不含后缀)的列。\n示例: --key 文件名",
                                     "Column of --map holding the old names (without extension).\n"
                                     "Example: --key 文件名"}));
    auto* value =
        app.add_option("--value", o.value,
                       text({"--map 中存放新文件名的列。  示例: --value 新名",
                             "Column of --map holding the new names.  Example: --value 新名"}));
    takes(map, "WORKBOOK");
    takes(sheet, "NAME");
    takes(key, "COLUMN");
    takes(value, "COLUMN");
    // --map needs all three of --sheet, --key and --value. Only --key and --value need --map in
    // turn, because --sheet is shared with --plate.
    for (CLI::Option* part : {sheet, key, value})
        map->needs(part);
    key->needs(map);
    value->needs(map);
    auto* plate = app.add_option(
        "--plate", o.plate,
        text({"新名称来自 WORKBOOK 中的板图: 表页 --sheet 中是 96 或 384 孔\n"
              "的板,左边是行字母 A、B、……,上边是列号 1、2、……。\n"
              "名称是一个孔(A01.ab1)或在 _ - . 或空格之间含有一个孔\n"
              "(run5_C12_16.ab1)的文件得到该孔的文字。\n"
              "示例: --plate plate.xlsx --sheet 板图",
              "New names from a plate layout in WORKBOOK: sheet --sheet holds a\n"
              "96- or 384-well grid, row letters A, B, ... down the left and column\n"
              "numbers 1, 2, ... across the top. A file whose name is a well\n"
              "(A01.ab1) or holds one between _ - . or blanks (run5_C12_16.ab1)\n"
              "gets that well's text.  Example: --plate plate.xlsx --sheet 板图"}));
    auto* block = app.add_option("--block", o.block,
                                 text({"--sheet 中的第几块板,从上往下数(默认 1)。\n示例: --block 2",
                                       "Which plate of --sheet, counted from the top (default 1).\n"
                                       "Example: --block 2"}));
    auto* wellFromFile =
        app.add_flag("--well-from-file", o.wellFromFile,
                     text({"--plate 的孔取自每个测序图谱内部(TUBE 项),\n而不是它的文件名。  示例: "
                           "--well-from-file",
                           "Take each trace's well for --plate from inside it (its TUBE\n"
                           "entry) instead of its file name.  Example: --well-from-file"}));
    takes(plate, "WORKBOOK");
    takes(block, "N");
    takes(wellFromFile, "");
    // --plate needs --sheet as well. --block and --well-from-file only choose how the plate is
    // read, so they are refused without --plate.
    plate->needs(sheet);
    block->needs(plate);
    wellFromFile->needs(plate);
    auto* number = app.add_flag(
        "--number", o.number,
        text({"按自动编号给出新名称: --prefix,然后是从 --start\n起、按 --step 递增的编号,覆盖 "
              "--first 到 --last 行,\n按 --start 的宽度以零补齐。  示例: --number",
              "New names by auto numbering: --prefix, then a counter from\n"
              "--start by --step over the rows --first to --last, filled\n"
              "with zeros to the width of --start.  Example: --number"}));
    auto* prefix =
        app.add_option("--prefix", o.prefix,
                       text({"编号前的文字(默认 B)。  示例: --prefix S",
                             "Text before the counter (default B).  Example: --prefix S"}));
    auto* start = app.add_option(
        "--start", o.start,
        text({"起始编号(默认 01);它的长度即宽度。\n示例: --start 001 得到 001、002、……",
              "First counter value (default 01); its length is the\n"
              "width.  Example: --start 001 gives 001, 002, ..."}));
    auto* step = app.add_option("--step", o.step,
                                text({"每行的递增量(默认 1)。  示例: --step 2",
                                      "Increment per row (default 1).  Example: --step 2"}));
    auto* first = app.add_option("--first", o.first,
                                 text({"编号的起始行(默认 1)。  示例: --first 3",
                                       "First row to number (default 1).  Example: --first 3"}));
    auto* last =
        app.add_option("--last", o.last,
                       text({"编号的终止行(默认最后一行)。  示例: --last 96",
                             "Last row to number (default the last row).  Example: --last 96"}));
    takes(number, "");
    takes(prefix, "TEXT");
    // Each of these holds an integer that stays text, so the help shows N for all four.
    for (CLI::Option* part : {start, step, first, last})
        takes(part, "N");
    // --prefix, --first and --last belong to numbering alone. --start and --step are left free
    // because the template's counter {n} uses them too.
    for (CLI::Option* part : {prefix, first, last})
        part->needs(number);
    // --start and --step also set the template's counter {n}.
    for (CLI::Option* part : {start, step})
        part->each([&o](const std::string&) { o.counterGiven = true; });
    // This names every row alone, like numbering does, which is why it sits among the first four
    // rules in the exclusion loop below.
    auto* names =
        app.add_option("--names", o.names,
                       text({"新名称来自 FILE,每行一个,按行的顺序,不含\n后缀(- "
                             "表示标准输入);空行使其文件保持不变。\n给出 -0 时每条记录都是一个名称,"
                             "最后一条空记录也是。\n示例: --names new.txt",
                             "New names from FILE, one a line in row order, without\n"
                             "extension (- for standard input); an empty line leaves its\n"
                             "file as it is. With -0 every record is a name, an empty last\n"
                             "one too.  Example: --names new.txt"}));
    takes(names, "FILE");
    // --replace is added here so that its option exists before the set of ways is built.
    CLI::Option* replace = addReplaceOptions(app, o);
    auto* date =
        app.add_option("--date", o.date,
                       text({"新名称来自每张图片的拍摄日期(EXIF\nDateTimeOriginal,否则 "
                             "DateTimeDigitized,否则 DateTime):\n%Y %m %d %H %M %S 表示其各部分,%% "
                             "表示 %,其他文字\n照原样。同一秒的文件加 "
                             "_2、_3、……,文件夹中已有的名称\n也算在内;"
                             "没有日期的文件保持不变。\n示例: --date %Y%m%d_%H%M%S",
                             "New names from the date each picture was taken (EXIF\n"
                             "DateTimeOriginal, else DateTimeDigitized, else DateTime):\n"
                             "%Y %m %d %H %M %S stand for its parts, %% for %, other text\n"
                             "for itself. Files of the same second get _2, _3, ..., names\n"
                             "already in the folder count; files without a date stay as\n"
                             "they are.  Example: --date %Y%m%d_%H%M%S"}));
    takes(date, "PATTERN");
    // dateGiven records that --date was given even with an empty value, so that an empty pattern
    // can be refused instead of being taken for absence.
    date->each([&o](const std::string&) { o.dateGiven = true; });
    CLI::Option* nameTemplate = addTemplateOptions(app, o);
    // The rules a recipe chains may be given together, in order (clirecipe);
    // numbering and a names file name every row alone.
    const std::vector<CLI::Option*> ways{map, plate, number, names, replace, date, nameTemplate};
    // Only the rules at the first four indices (map, plate, number, names) exclude the ones after
    // them. Since CLI11 exclusions hold both ways, each of these four excludes all six other
    // rules. --replace, --date and --template never exclude one another, so they can be chained.
    // For example, "--replace a b --date %Y" is accepted, but "--number --date %Y" is not.
    for (std::size_t i = 0; i < ways.size(); ++i)
        for (std::size_t j = i + 1; j < ways.size(); ++j)
            if (i < 4)
                ways[i]->excludes(ways[j]);
    // When --date or --template is given more than once, CLI11's Join policy joins the values into
    // one string instead of taking a single one.
    for (CLI::Option* rule : {date, nameTemplate})
        rule->multi_option_policy(CLI::MultiOptionPolicy::Join);
}

// These options choose what the program does with the list rather than how names are made. Their
// exclusions refer to options added earlier, so this must be called after addFileOptions and
// addNameOptions.
void addRunOptions(CLI::App& app, CliOptions& o) {
    // The three names set the same flag, so -n, --check and --dry-run behave the same.
    auto* check = app.add_flag(
        "-n,--check,--dry-run", o.check,
        text({"预计每一行的处理结果,不为任何文件换名;每个结果前\n标有“预计:”。"
              "测序图谱按 --map 或 --plate 的表核对,\n不符像是系统性的错误时退出状态为 1。"
              "  示例: --check --names new.txt *.seq",
              "Predict every row's result without renaming anything; each\n"
              "word is marked \"Expected: \". Traces are checked against the sheet\n"
              "of --map or --plate; exit status 1 when they differ in a\n"
              "systematic way.  Example: --check --names new.txt *.seq"}));
    // --undo works from the journal and takes no files, which the loop at the end of this function
    // enforces.
    auto* undo =
        app.add_flag("--undo", o.undo,
                     text({"按换名记录撤销最近一次尚未撤销的换名;再次给出时撤销\n它之前的一次"
                           "(上次撤销留下的文件先重试)。不接受文件。\n"
                           "按换名的格式输出每个撤销的文件;没有可以撤销的换名时\n退出状态为 5。"
                           "示例: --undo",
                           "Undo the most recent run not undone yet, from its journal;\n"
                           "given again, the run before it (after retrying the files the\n"
                           "last undo left). Prints each file as a run prints its rows;\n"
                           "exit status 5 when there is nothing to undo. Takes no files.\n"
                           "Example: --undo"}));
    auto* history = app.add_flag(
        "--history", o.history,
        text({"列出保留的换名,最新的在前: 序号、时间、文件夹、\n换名的文件数,以及是否(部分)已撤销。"
              "  示例: --history",
              "List the kept runs, newest first: number, when, folder,\n"
              "files renamed, and whether undone (or partly).  Example: --history"}));
    auto* exportTo =
        app.add_option("--export", o.exportPath,
                       text({"换名之后把列表连同每行的处理结果写入 FILE,\n按后缀为 .xls 或 "
                             ".xlsx;保存失败时退出状态为 1。\n示例: --export result.xlsx",
                             "After the run, write the list with every row's result to\n"
                             "FILE, .xls or .xlsx by its extension; a failed export\n"
                             "gives exit status 1.  Example: --export result.xlsx"}));
    // This only matters for a run that would otherwise stop on a systematic difference between the
    // traces and the sheet.
    auto* accept = app.add_flag(
        "--accept-sample-mismatch", o.acceptSampleMismatch,
        text({"测序图谱与 --map 或 --plate 的表的不符像是系统性的错误(板转了\n"
              "180°、错开一行、两孔对调……)时仍然换名。  示例: --accept-sample-mismatch",
              "Rename even when the traces and the sheet of --map or --plate differ\n"
              "in a systematic way (plate turned 180°, shifted by one, two wells\n"
              "swapped, ...).  Example: --accept-sample-mismatch"}));
    takes(accept, "");
    auto* companions =
        app.add_flag("--companions", o.companions,
                     text({"同一文件夹中同名(同主名)的附属文件随同改名,换名\n"
                           "的后缀保留:曲线的 .seq .pdf .phd.1 .scf .qual .txt,照片的\n"
                           "RAW/JPEG 与 .xmp,歌曲的 .lrc .cue;--companions=EXT,EXT 指定后缀。\n"
                           "一组文件整组改名或都不改。  示例: --companions=seq,pdf",
                           "Rename the files of the same folder and stem along with each\n"
                           "file, keeping their extensions: a trace's .seq .pdf .phd.1 .scf\n"
                           ".qual .txt, a photo's RAW/JPEG twin and .xmp, a song's .lrc .cue;\n"
                           "--companions=EXT,EXT names them. A group goes whole or not at\n"
                           "all.  Example: --companions=seq,pdf"}));
    // With the option alone the string becomes "true", with =EXT,... it holds the extensions, and
    // it stays empty when the option is absent. The help shows that the value is optional.
    takes(companions, "[=EXT,...]");
    takes(check, "");
    takes(undo, "");
    takes(history, "");
    takes(exportTo, "FILE");
    app.add_flag("-q,--quiet", o.quiet,
                 text({"只输出失败的行,不输出状态文字。  示例: --quiet",
                       "Print failed rows only, and no status text.  Example: --quiet"}));
    // An undo predicts nothing and moves no companion groups, so it refuses --check and
    // --companions.
    undo->excludes(check)->excludes(companions);
    history->excludes(companions);
    // --check renames nothing, and it refuses --export. --undo and --history refuse --export as
    // well.
    check->excludes(exportTo);
    undo->excludes(exportTo);
    // --history only lists the kept runs, so it stands apart from undo, check and export.
    history->excludes(undo)->excludes(check)->excludes(exportTo);
    // This flag only affects a run's trace check, so it is refused together with --undo or
    // --history.
    accept->excludes(undo)->excludes(history);
    // get_option finds --fields only because addTemplateOptions ran earlier, through
    // addNameOptions. CLI11 throws if the name is not registered, so reordering the add calls in
    // buildCli breaks this line.
    app.get_option("--fields")->excludes(check)->excludes(exportTo);
    // These are the registered names of every file source and every naming rule, where "files" is
    // the positional's name. Each name must match an option added earlier, or get_option throws. A
    // new naming rule belongs in this list too.
    for (const char* name : {"files", "--files-from", "--dir", "--map", "--plate", "--number",
                             "--names", "--replace", "--date", "--template", "--fields"}) {
        undo->excludes(app.get_option(name));
        history->excludes(app.get_option(name));
    }
}

} // namespace

// The options are bound by reference to the fields of options, and the lambdas capture it, so
// options must outlive the returned app and every parse that the app runs.
std::unique_ptr<CLI::App> buildCli(CliOptions& options) {
    auto app = std::make_unique<CLI::App>(description.text(), "quorbel-cli");
    // The footer is the list of result words followed by the examples, and both start with a line
    // break.
    app->footer(resultWordsText() + examples.text());
    // option_defaults only applies to options added after this call, so it has to come before the
    // add calls below to put every option under one heading.
    app->option_defaults()->group(text({"选项", "Options"}));
    app->set_help_flag("-h,--help", text({"显示此帮助并退出", "Print this help message and exit"}));
    // This prints the program name followed by the project version string.
    app->set_version_flag("--version", std::string("quorbel-cli ") + projectVersion,
                          text({"显示版本并退出", "Print the version and exit"}));
    const auto formatter = app->get_formatter();
    // Option names are padded to 24 columns before their descriptions.
    formatter->column_width(24);
    // For Chinese the formatter's fixed labels are replaced; otherwise CLI11's English labels
    // stay.
    if (coreLanguage() == Language::Chinese) {
        formatter->label("Usage", "用法");
        formatter->label("OPTIONS", "选项");
        formatter->label("Positionals", "位置参数");
        formatter->label("REQUIRED", "必需");
        formatter->label("Needs", "需要");
        formatter->label("Excludes", "排除");
    }
    // The order matters here. addRunOptions looks up --fields and other options by name, so the
    // file and name options must exist before it runs.
    addFileOptions(*app, options);
    addNameOptions(*app, options);
    addRunOptions(*app, options);
    addRecipeOptions(*app, options);
    addPlateRecordOptions(*app, options);
    return app;
}

} // namespace quorbel
