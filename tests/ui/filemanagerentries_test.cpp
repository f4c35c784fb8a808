// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher entry and the file managers' context-menu entries, read as
// their file managers read them: each starts quorbel with the selected files,
// for files and folders, named in both languages.
#include <QFile>
#include <QMap>
#include <QTest>
#include <QXmlStreamReader>

namespace {

using Group = QMap<QString, QString>;
using KeyFile = QMap<QString, Group>;

// The key-file format of desktop entries, service menus and Nemo actions.
KeyFile readKeyFile(const QString& name) {
    // QUORBEL_DATA joins the literal to form the data directory. A file that cannot be opened
    // gives an empty map, so every later lookup returns an empty string and the comparisons fail
    // instead of crashing.
    QFile file(QStringLiteral(QUORBEL_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    KeyFile groups;
    QString group;
    // Each line is trimmed first. Blank lines and # comments are dropped, [name] starts a group,
    // and any other line is split at its first '='.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            // This touches the group so that a header with no keys still shows in keys().
            // nemoAction depends on it, because it expects exactly one group name.
            groups[group];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line with no '=', or one starting with '=', is dropped. Keys seen before any header go
        // to the group with an empty name. A key given twice keeps its last value, and a value may
        // itself contain '='.
        if (equals > 0)
            groups[group][line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
    }
    return groups;
}

QStringList listOf(const QString& value) {
    // SkipEmptyParts drops the empty piece left by a trailing ';'. For example, "a;b;" gives two
    // items, not three.
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

const QString english = QStringLiteral("Rename with Quorbel");
const QString chinese = QStringLiteral("用 Quorbel 批量换名");
// All three entry formats must run this same command. %F passes the selected local files, several
// at once.
const QString command = QStringLiteral("quorbel %F");

} // namespace

class FileManagerEntriesTest : public QObject {
    Q_OBJECT

private slots:
    void launcherTakesFilesButOpensNoType();
    void dolphinServiceMenu();
    void nemoAction();
    void thunarAction();
};

// %F: local paths, several at once; no MimeType, so the program is never
// offered to open a picture with.
void FileManagerEntriesTest::launcherTakesFilesButOpensNoType() {
    const KeyFile entry = readKeyFile(QStringLiteral("org.example.quorbel.desktop"));
    const Group main = entry.value(QStringLiteral("Desktop Entry"));
    QCOMPARE(main.value(QStringLiteral("Exec")), command);
    QVERIFY(!main.contains(QStringLiteral("MimeType")));
    QCOMPARE(main.value(QStringLiteral("Type")), QStringLiteral("Application"));
}

void FileManagerEntriesTest::dolphinServiceMenu() {
    const KeyFile entry =
        readKeyFile(QStringLiteral("filemanagers/org.example.quorbel.servicemenu.desktop"));
    const Group main = entry.value(QStringLiteral("Desktop Entry"));
    QCOMPARE(main.value(QStringLiteral("Type")), QStringLiteral("Service"));
    QCOMPARE(main.value(QStringLiteral("X-KDE-ServiceTypes")),
             QStringLiteral("KonqPopupMenu/Plugin"));
    // Every file type derives from application/octet-stream in KDE's matching.
    const QStringList types = listOf(main.value(QStringLiteral("MimeType")));
    QVERIFY(types.contains(QStringLiteral("application/octet-stream")));
    QVERIFY(types.contains(QStringLiteral("inode/directory")));
    const QStringList actions = listOf(main.value(QStringLiteral("Actions")));
    QCOMPARE(actions.size(), 1);
    // The action's group is found through the single id listed under Actions.
    const QString groupName = QStringLiteral("Desktop Action ") + actions.front();
    QVERIFY2(entry.contains(groupName), qPrintable(groupName));
    const Group action = entry.value(groupName);
    QCOMPARE(action.value(QStringLiteral("Exec")), command);
    QCOMPARE(action.value(QStringLiteral("Name")), english);
    QCOMPARE(action.value(QStringLiteral("Name[zh_CN]")), chinese);
    QCOMPARE(action.value(QStringLiteral("Icon")), QStringLiteral("org.example.quorbel"));
}

void FileManagerEntriesTest::nemoAction() {
    const KeyFile entry = readKeyFile(QStringLiteral("filemanagers/quorbel.nemo_action"));
    QCOMPARE(entry.keys(), QStringList{QStringLiteral("Nemo Action")});
    const Group action = entry.value(QStringLiteral("Nemo Action"));
    QCOMPARE(action.value(QStringLiteral("Exec")), command);
    QCOMPARE(action.value(QStringLiteral("Name")), english);
    QCOMPARE(action.value(QStringLiteral("Name[zh_CN]")), chinese);
    QCOMPARE(action.value(QStringLiteral("Selection")), QStringLiteral("notnone"));
    // "any" takes folders as well as files.
    QCOMPARE(listOf(action.value(QStringLiteral("Extensions"))),
             QStringList{QStringLiteral("any")});
    QCOMPARE(listOf(action.value(QStringLiteral("Dependencies"))),
             QStringList{QStringLiteral("quorbel")});
}

void FileManagerEntriesTest::thunarAction() {
    QFile file(QStringLiteral(QUORBEL_DATA "/filemanagers/quorbel-uca.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QMap<QString, QString> fields;
    QStringList appliesTo;
    int actions = 0;
    // The actions wrapper is passed over and each action element is counted. Elements ending in
    // -files, and directories, only record that the action applies to that kind. Every other
    // element is stored under its name, with a [lang] suffix for xml:lang, so its keys match the
    // desktop-entry style.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("actions"))
            continue;
        if (name == QLatin1String("action")) {
            ++actions;
            continue;
        }
        const QString language = xml.attributes().value(QStringLiteral("xml:lang")).toString();
        const QString text = xml.readElementText();
        if (name.endsWith(QLatin1String("-files")) || name == QLatin1String("directories"))
            appliesTo << name;
        else
            fields[language.isEmpty() ? name : name + '[' + language + ']'] = text;
    }
    // The check comes after the loop because atEnd also turns true when parsing fails.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(actions, 1);
    QCOMPARE(fields.value(QStringLiteral("command")), command);
    QCOMPARE(fields.value(QStringLiteral("name")), english);
    QCOMPARE(fields.value(QStringLiteral("name[zh_CN]")), chinese);
    QCOMPARE(fields.value(QStringLiteral("patterns")), QStringLiteral("*"));
    // Only the presence of unique-id is checked, not its value.
    QVERIFY(!fields.value(QStringLiteral("unique-id")).isEmpty());
    for (const char* kind :
         {"directories", "audio-files", "image-files", "other-files", "text-files", "video-files"})
        QVERIFY2(appliesTo.contains(QLatin1String(kind)), kind);
}

QTEST_MAIN(FileManagerEntriesTest)
#include "filemanagerentries_test.moc"
