// SPDX-License-Identifier: GPL-3.0-or-later
// The window holding real traces against the plate that named them: 预检
// shows the words and the summary, and 换名 waits for a yes when the sheet
// looks turned round. Recording fakes answer every box.
#include "app/main.h"
#include "core/abifrewriter.h"
#include "mapping/applyplate.h"
#include "support/fakeservices.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>

namespace quorbel {
namespace {

std::string cell(TfrmMain& window, int column, int row) {
    return window.renameList().getCell(column, row);
}

} // namespace

class TraceCheckTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void precheckShowsTheTurnedPlate();
    void renameWaitsForAYes();
    void agreeingSheetAsksNothing();

private:
    // Row A's twelve traces S1..S12, named by capillary; the sheet puts S n in
    // A n and T n in H n, or holds the plate turned round.
    void loadPlate(bool turned);
    QStringList files() const { return QDir(dir_->path()).entryList({"*.ab1"}, QDir::Files); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<test::FakeServices> fake_;
    std::unique_ptr<TfrmMain> window_;
};

void TraceCheckTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    fake_ = std::make_unique<test::FakeServices>();
    window_ = std::make_unique<TfrmMain>(fake_->services(), LocaleFormat{});
    window_->show();
}

void TraceCheckTest::cleanup() {
    window_.reset();
    fake_.reset();
    dir_.reset();
}

void TraceCheckTest::loadPlate(bool turned) {
    const std::string real = test::realTrace("3100.ab1", QUORBEL_FIXTURES);
    std::vector<std::string> paths;
    std::vector<SheetCell> wells(96);
    for (int column = 1; column <= 12; ++column) {
        const std::string sample = "S" + std::to_string(column);
        paths.push_back(dir_->filePath(QStringLiteral("cap%1.ab1").arg(column)).toStdString());
        std::ofstream(paths.back(), std::ios::binary)
            << test::traceOf(real, sample, "A" + std::to_string(column));
        // Row H holds T1..T12; turned round, rows A and H change places end to end.
        const std::string other = "T" + std::to_string(column);
        wells[std::size_t(turned ? 7 * 12 + (12 - column) : column - 1)] = {SheetCell::Type::Text,
                                                                            sample, 0};
        wells[std::size_t(turned ? 12 - column : 7 * 12 + column - 1)] = {SheetCell::Type::Text,
                                                                          other, 0};
    }
    window_->fillGrid(paths);
    applyPlate(window_->renameList(), PlateBlock(8, 12, 0, 0, std::move(wells)), LocaleFormat{},
               PlateWells::InsideTrace, {}, &window_->sheetSamples());
}

void TraceCheckTest::precheckShowsTheTurnedPlate() {
    loadPlate(true);
    window_->action("actPrecheck")->trigger();
    for (int row = 1; row <= 12; ++row)
        QCOMPARE(cell(*window_, RenameList::Result, row), std::string("预计:成功; 板转了 180°"));
    QCOMPARE(fake_->messages.shown.size(), std::size_t(1));
    const test::ShownMessage& shown = fake_->messages.shown.front();
    QCOMPARE(shown.kind, QStringLiteral("warning"));
    QCOMPARE(shown.title, QStringLiteral("核对测序图谱"));
    QVERIFY2(shown.text.contains(QStringLiteral("板转了 180°: 12 个图谱")), qPrintable(shown.text));
    QCOMPARE(files().size(), 12);
    QVERIFY(files().contains("cap1.ab1"));
}

void TraceCheckTest::renameWaitsForAYes() {
    loadPlate(true);
    fake_->messages.answers = {false};
    window_->action("actRename")->trigger();
    QCOMPARE(fake_->messages.shown.size(), std::size_t(1));
    QCOMPARE(fake_->messages.shown.front().kind, QStringLiteral("question"));
    QVERIFY(fake_->messages.shown.front().text.endsWith(QStringLiteral("仍要换名吗?")));
    QVERIFY(files().contains("cap1.ab1"));
    QCOMPARE(cell(*window_, RenameList::Result, 1), std::string());

    fake_->messages.answers = {true};
    window_->action("actRename")->trigger();
    QVERIFY2(files().contains("T12.ab1"), qPrintable(files().join(' ')));
    QCOMPARE(cell(*window_, RenameList::Result, 1), std::string("成功; 板转了 180°"));
}

void TraceCheckTest::agreeingSheetAsksNothing() {
    loadPlate(false);
    window_->action("actPrecheck")->trigger();
    window_->action("actRename")->trigger();
    QVERIFY(fake_->messages.shown.empty());
    QCOMPARE(cell(*window_, RenameList::Result, 12), std::string("成功"));
    QVERIFY(files().contains("S12.ab1"));
}

} // namespace quorbel

QTEST_MAIN(quorbel::TraceCheckTest)
#include "tracecheck_test.moc"
