// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/longwork.h"
#include "app/main.h"
#include "platform/posixfilesystem.h"
#include "renamelist/renamegrid.h"
#include "renamelist/renamerun.h"
#include "renamelist/runundo.h"
#include "support/fakeservices.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace quorbel {
namespace {

constexpr int batch = RenameRun::defaultBatchRows;

// Asks the work to stop, as the button would, at the k-th rename; each rename
// may be slowed, so the work outlasts the progress window's delay.
class StoppingFileSystem : public PosixFileSystem {
public:
    std::atomic<int> renames{0};
    int stopAt = 0; // 0: never
    std::chrono::microseconds delay{0};

    FsStatus renameNoReplace(const std::string& from, const std::string& to) override {
        if (++renames == stopAt)
            LongWork::current()->requestStop();
        if (delay.count() > 0)
            std::this_thread::sleep_for(delay);
        return PosixFileSystem::renameNoReplace(from, to);
    }
};

QDialog* progressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("frmLongWork") && widget->isVisible())
            return static_cast<QDialog*>(widget);
    return nullptr;
}

} // namespace

class LongWorkTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void runStoppedAfterBatchesIsUndone();
    void undoStoppedPartWayIsFinishedByTheNextUndo();
    void progressWindowStopsTheRunAndTheWindowTakesNoInput();

private:
    void fillFiles(int count);
    int filesStartingWith(QChar first) const;
    std::string cell(int column, int row) { return window_->renameList().getCell(column, row); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::FakeServices> fake_;
    StoppingFileSystem fs_;
    std::unique_ptr<TfrmMain> window_;
};

void LongWorkTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    fake_ = std::make_unique<test::FakeServices>();
    fs_.renames = 0;
    fs_.stopAt = 0;
    fs_.delay = {};
    Services services = fake_->services();
    services.fileSystem = &fs_;
    window_ = std::make_unique<TfrmMain>(services, LocaleFormat{});
    window_->show();
}

void LongWorkTest::cleanup() {
    window_.reset();
    fake_.reset();
    dir_.reset();
}

// f0.t ... renamed to g0 ...; every row starts with a word of an earlier run.
void LongWorkTest::fillFiles(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const QString path = dir_->filePath(QStringLiteral("f%1.t").arg(i));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        paths.push_back(path.toStdString());
    }
    window_->fillGrid(paths);
    RenameList& list = window_->renameList();
    for (int row = 1; row < list.RowCount(); ++row) {
        list.setCell(RenameList::NewName, row, "g" + cell(RenameList::OldName, row).substr(1));
        list.setCell(RenameList::Result, row, "预计:成功");
    }
}

int LongWorkTest::filesStartingWith(QChar first) const {
    int count = 0;
    for (const QString& name : QDir(dir_->path()).entryList(QDir::Files))
        count += name.startsWith(first);
    return count;
}

// Stop ends the run at the next batch boundary: what was renamed is journaled
// and undone as any run, the rows not reached show no word.
void LongWorkTest::runStoppedAfterBatchesIsUndone() {
    const int files = 2 * batch + 400;
    fillFiles(files);
    fs_.stopAt = batch + 100; // in the second batch
    window_->action("actRename")->trigger();

    QCOMPARE(filesStartingWith(u'g'), 2 * batch);
    QCOMPARE(window_->statusText(), QStringLiteral("换名已停止,成功替换 %1 个文件").arg(2 * batch));
    QCOMPARE(cell(RenameList::Result, 2 * batch), std::string("成功"));
    QCOMPARE(cell(RenameList::Result, 2 * batch + 1), std::string());
    QCOMPARE(cell(RenameList::Result, files), std::string());
    QCOMPARE(window_->advGrid()->model()->index(2 * batch, 6).data().toString(), QString());
    QCOMPARE(window_->advGrid()->model()->index(0, 6).data().toString(), QStringLiteral("成功"));
    QVERIFY(fake_->messages.shown.empty());
    QVERIFY(!window_->pb()->isVisible());
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    window_->action("actUndo")->trigger();
    QCOMPARE(filesStartingWith(u'f'), files);
    QCOMPARE(window_->statusText(), QStringLiteral("撤销 %1 个文件").arg(2 * batch));
    QCOMPARE(cell(RenameList::OldName, 1), std::string("f0"));
}

// A stop during undo leaves the run partly undone; the next undo finishes it.
void LongWorkTest::undoStoppedPartWayIsFinishedByTheNextUndo() {
    const int files = batch + 300;
    fillFiles(files);
    window_->action("actRename")->trigger();
    QCOMPARE(filesStartingWith(u'g'), files);

    fs_.renames = 0;
    fs_.stopAt = 10;
    window_->action("actUndo")->trigger();
    QCOMPARE(window_->statusText(),
             QStringLiteral("撤销已停止,撤销 %1 个文件").arg(UndoHooks::stopBatch));
    QCOMPARE(filesStartingWith(u'f'), UndoHooks::stopBatch);
    QVERIFY(!window_->pb()->isVisible());

    fs_.stopAt = 0;
    window_->action("actUndo")->trigger();
    QCOMPARE(window_->statusText(),
             QStringLiteral("撤销 %1 个文件").arg(files - UndoHooks::stopBatch));
    QCOMPARE(filesStartingWith(u'f'), files);
    QVERIFY(window_->memFile()->toPlainText().isEmpty());
    QVERIFY(fake_->messages.shown.empty());
}

// Work that outlasts a second shows its progress window; its 停止 stops the
// run, while a key meant for the list is not taken.
void LongWorkTest::progressWindowStopsTheRunAndTheWindowTakesNoInput() {
    const int files = batch + 100;
    fillFiles(files);
    fs_.delay = std::chrono::milliseconds(2);
    window_->renameList().requestCell(RenameList::NewName, 1);
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    int barWhenShown = -1;
    QString caption;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        QDialog* shown = progressWindow();
        if (!shown || shownAfter >= 0)
            return;
        shownAfter = clock.elapsed();
        barWhenShown = window_->pb()->value();
        caption = shown->findChild<QLabel*>(QStringLiteral("lbWork"))->text();
        QTest::keyClick(window_->advGrid(), Qt::Key_Z);
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("btnStop")),
                          Qt::LeftButton);
    });
    watch.start(20);
    clock.start();
    window_->action("actRename")->trigger();
    watch.stop();

    QVERIFY(shownAfter >= LongWork::progressWindowDelayMs);
    QVERIFY(barWhenShown > 0);
    QCOMPARE(caption, QStringLiteral("换名"));
    QVERIFY(!progressWindow());
    QCOMPARE(filesStartingWith(u'g'), batch);
    QCOMPARE(window_->statusText(), QStringLiteral("换名已停止,成功替换 %1 个文件").arg(batch));
    QCOMPARE(window_->advGrid()->indexWidget(window_->advGrid()->currentIndex()), nullptr);
    QCOMPARE(cell(RenameList::NewName, 1), std::string("g0"));
}

} // namespace quorbel

QTEST_MAIN(quorbel::LongWorkTest)
#include "longwork_test.moc"
