// SPDX-License-Identifier: GPL-3.0-or-later
#include "countingobserver.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamerun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace quorbel {
namespace {

// Records every call and answers renames from a script, so faults a real
// directory cannot produce on demand can be forced.
class FakeFileSystem : public RenameFileSystem {
public:
    // The platform answer is set per test, so the read-only handling can be turned on.
    bool renameNeedsWritable() const override { return needsWritable; }
    // Paths with no stored attributes give nullopt, as a missing file would.
    std::optional<FileAttributes> getAttributes(const std::string& path) override {
        calls.push_back("get " + path);
        const auto found = attributes.find(path);
        if (found == attributes.end())
            return std::nullopt;
        return found->second;
    }
    // Always succeeds and stores the value, so a later get or check sees the change.
    FsStatus setAttributes(const std::string& path, const FileAttributes& value) override {
        calls.push_back("set " + path + (value.readOnly ? " ro" : " rw"));
        attributes[path] = value;
        return FsStatus::Ok;
    }
    // The status comes from the script, keyed by target path. Only on Ok do the stored attributes
    // move from the old name to the new one, so a test can tell which name holds the read-only
    // mark afterwards.
    FsStatus renameNoReplace(const std::string& from, const std::string& to) override {
        calls.push_back("rename " + from + " " + to);
        const auto scripted = answers.find(to);
        const FsStatus status = scripted == answers.end() ? FsStatus::Ok : scripted->second;
        if (status == FsStatus::Ok && attributes.count(from)) {
            attributes[to] = attributes[from];
            attributes.erase(from);
        }
        return status;
    }

    bool needsWritable = false;
    std::map<std::string, FileAttributes> attributes;
    std::map<std::string, FsStatus> answers; // by new path; Ok when absent
    std::vector<std::string> calls;
};

using test::CountingObserver;

// Appends a row after the ones already in the list, always in directory "/d/". With the default
// extension, the row ("a", "b") asks to rename /d/a.jpg to /d/b.jpg.
void addRow(RenameList& list, const std::string& oldName, const std::string& newName,
            const std::string& extension = ".jpg") {
    const int row = list.RowCount();
    list.setRowCount(row + 1);
    list.setCell(RenameList::OldName, row, oldName);
    list.setCell(RenameList::NewName, row, newName);
    list.setCell(RenameList::Extension, row, extension);
    list.setCell(RenameList::Directory, row, "/d/");
}

// Starts with one row, so rows added by addRow begin at index 1, which is where the tests read
// cells.
RenameList emptyList() {
    RenameList list;
    list.setRowCount(1);
    return list;
}

// For each forced status: the test name, the status the fake returns, the word expected in the
// Result cell and failure line, and the outcome RowDone must report.
struct FaultCase {
    const char* name;
    FsStatus status;
    const char* word;
    RowOutcome outcome;
};

class RenameRunFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(RenameRunFault, RowGetsTheRealReasonAndAFailureLine) {
    FakeFileSystem fake;
    // Only the rename to /d/b.jpg gets the forced status.
    fake.answers["/d/b.jpg"] = GetParam().status;
    RenameList list = emptyList();
    addRow(list, "a", "b");
    RenameRun run(list, fake);
    std::vector<RowOutcome> told;
    run.RowDone = [&told](int, const RowPlan&, RowOutcome outcome) { told.push_back(outcome); };
    const RenameRunSummary summary = run.run();
    EXPECT_EQ(told, std::vector<RowOutcome>{GetParam().outcome});
    EXPECT_EQ(list.getCell(RenameList::Result, 1), GetParam().word);
    // A failed rename leaves the old name cell as it was.
    EXPECT_EQ(list.getCell(RenameList::OldName, 1), "a");
    EXPECT_EQ(summary.renamed, 0);
    EXPECT_EQ(summary.failed, 1);
    // Each failure is one line: the old path, an arrow, the new path, a label and the word, ending
    // in CRLF.
    EXPECT_EQ(summary.failures,
              std::string("/d/a.jpg-->/d/b.jpg 原因:") + GetParam().word + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, RenameRunFault,
    ::testing::Values(
        FaultCase{"TargetExists", FsStatus::TargetExists, "失败,文件重复",
                  RowOutcome::TargetExists},
        FaultCase{"SourceMissing", FsStatus::SourceMissing, "失败,文件不存在",
                  RowOutcome::SourceMissing},
        FaultCase{"AccessDenied", FsStatus::AccessDenied, "失败,没有权限",
                  RowOutcome::AccessDenied},
        FaultCase{"ReadOnlyFileSystem", FsStatus::ReadOnlyFileSystem, "失败,只读",
                  RowOutcome::ReadOnly},
        FaultCase{"InvalidName", FsStatus::InvalidName, "失败,名称无效", RowOutcome::InvalidName},
        FaultCase{"DiskFull", FsStatus::DiskFull, "失败,磁盘已满", RowOutcome::DiskFull},
        FaultCase{"SameFileLink", FsStatus::SameFileLink, "失败,同一文件的硬链接",
                  RowOutcome::SameFileLink},
        FaultCase{"Refused", FsStatus::Refused, "失败,无法改名", RowOutcome::CannotRename}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Counts the rows of each batch as the run hands them to be journaled.
class BatchSizes : public RunJournal {
public:
    // Records the size of each batch and always succeeds, so journaling never stops the run.
    bool beginBatch(const std::vector<Rename>& renames) override {
        sizes.push_back(renames.size());
        return true;
    }
    bool endBatch(const std::vector<bool>&) override { return true; }
    bool finish() override { return true; }
    std::vector<std::size_t> sizes;
};

class SlowFileSystem : public FakeFileSystem {
public:
    FsStatus renameNoReplace(const std::string& from, const std::string& to) override {
        // Sleeping before every rename lets a test set how long each batch of renames takes.
        std::this_thread::sleep_for(pause);
        return FakeFileSystem::renameNoReplace(from, to);
    }
    std::chrono::microseconds pause{0};
};

RenameList listOf(int rows) {
    RenameList list = emptyList();
    for (int k = 0; k < rows; ++k)
        addRow(list, "f" + std::to_string(k), "g" + std::to_string(k));
    return list;
}

// Quick batches double, so a long run syncs its journal a few times rather
// than once every 1,024 rows; batches whose renames already take long enough
// to keep a stop waiting stay as they are.
TEST(RenameRunBatches, QuickBatchesDoubleUpToTheBoundAndSlowOnesStay) {
    // Enough rows that batches could reach the bound even if they double slowly.
    const int rows = 3 * RenameRun::maxBatchRows;
    RenameList quickList = listOf(rows);
    SlowFileSystem quick;
    BatchSizes quickBatches;
    EXPECT_EQ(RenameRun(quickList, quick, &quickBatches).run().renamed, rows);
    // How far they grow depends on the machine (a sanitizer's build is slower):
    // each batch is the one before or twice it, never above the bound, and
    // they grew.
    const std::vector<std::size_t>& sizes = quickBatches.sizes;
    ASSERT_GE(sizes.size(), 2u);
    // The first batch is always the default size; only later ones may grow.
    EXPECT_EQ(sizes.front(), std::size_t(RenameRun::defaultBatchRows));
    EXPECT_GT(*std::max_element(sizes.begin(), sizes.end()),
              std::size_t(RenameRun::defaultBatchRows));
    // Fewer batches than rows divided by the default size shows that they grew.
    EXPECT_LT(sizes.size(), std::size_t(rows / RenameRun::defaultBatchRows));
    // The last batch is left out because it holds whatever rows remain and can be smaller.
    for (std::size_t k = 1; k + 1 < sizes.size(); ++k) {
        EXPECT_TRUE(sizes[k] == sizes[k - 1] || sizes[k] == 2 * sizes[k - 1]) << k;
        EXPECT_LE(sizes[k], std::size_t(RenameRun::maxBatchRows)) << k;
    }
    EXPECT_LE(sizes.back(), std::size_t(RenameRun::maxBatchRows));

    const int slowRows = 3 * RenameRun::defaultBatchRows;
    RenameList slowList = listOf(slowRows);
    SlowFileSystem slow;
    // Each rename sleeps 2·quickBatch/defaultBatchRows, so a default-sized batch takes about twice
    // quickBatch and never counts as quick.
    slow.pause = 2 * std::chrono::duration_cast<std::chrono::microseconds>(RenameRun::quickBatch) /
                 RenameRun::defaultBatchRows;
    BatchSizes slowBatches;
    EXPECT_EQ(RenameRun(slowList, slow, &slowBatches).run().renamed, slowRows);
    EXPECT_EQ(slowBatches.sizes, std::vector<std::size_t>(3, RenameRun::defaultBatchRows));

    // A size asked for is kept, however quick.
    RenameList askedList = listOf(40);
    BatchSizes askedBatches;
    // The explicit batch size of 8 splits 40 rows into five batches of 8, with no growth.
    EXPECT_EQ(RenameRun(askedList, quick, &askedBatches, 8).run().renamed, 40);
    EXPECT_EQ(askedBatches.sizes, std::vector<std::size_t>(5, 8));
}

TEST(RenameRunCalls, OnlyChangedPlainNamesReachTheFileSystemOncePerRow) {
    FakeFileSystem fake;
    fake.answers["/d/x.jpg"] = FsStatus::AccessDenied;
    RenameList list = emptyList();
    // An empty new name and an unchanged name count as Unchanged and reach no rename call.
    addRow(list, "a", "");
    addRow(list, "a", "a");
    // A new name with a slash, and ".." with no extension, are refused as InvalidName before any
    // rename call.
    addRow(list, "a", "sub/a");
    addRow(list, "b", "..", "");
    addRow(list, "c", "x");
    addRow(list, "d", "y");
    RenameRun run(list, fake);
    std::vector<RowOutcome> told;
    run.RowDone = [&told](int, const RowPlan&, RowOutcome outcome) { told.push_back(outcome); };
    const RenameRunSummary summary = run.run();
    EXPECT_EQ(fake.calls,
              (std::vector<std::string>{"rename /d/c.jpg /d/x.jpg", "rename /d/d.jpg /d/y.jpg"}));
    EXPECT_EQ(told, (std::vector<RowOutcome>{RowOutcome::Unchanged, RowOutcome::Unchanged,
                                             RowOutcome::InvalidName, RowOutcome::InvalidName,
                                             RowOutcome::AccessDenied, RowOutcome::Renamed}));
    EXPECT_EQ(summary.renamed, 1);
    // The two invalid names and the denied rename count as failed. Unchanged rows count as neither
    // renamed nor failed.
    EXPECT_EQ(summary.failed, 3);
    // After a rename, the old name cell shows the new name, so a second run starts from the
    // current one.
    EXPECT_EQ(list.getCell(RenameList::OldName, 6), "y");
}

TEST(RenameRunCalls, ReportsProgressAfterEveryRowAndRefreshesTheViewOnce) {
    FakeFileSystem fake;
    RenameList list = emptyList();
    for (int i = 0; i < 5; ++i)
        addRow(list, "a" + std::to_string(i), "b" + std::to_string(i));
    CountingObserver observer;
    list.setObserver(&observer);
    std::vector<int> progress;
    RenameRun(list, fake).run([&progress](int done) { progress.push_back(done); });
    // Progress is reported after each row with the count done so far.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5}));
    // The observer sees one change for the whole run, not one per row.
    EXPECT_EQ(observer.changes, 1);
    list.setObserver(nullptr);
}

// Where the platform needs the read-only mark lifted, it is lifted for the
// rename only and put back on whichever name holds the file afterwards.
struct AttributeCase {
    const char* name;
    bool readOnly;
    FsStatus rename;
    std::vector<std::string> calls;
};

class RenameRunAttributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(RenameRunAttributes, ReadOnlyMarkIsRestored) {
    const AttributeCase& c = GetParam();
    FakeFileSystem fake;
    fake.needsWritable = true;
    // The other attribute bits must survive the lift and the restore.
    fake.attributes["/d/a.jpg"] = FileAttributes{0x21, c.readOnly};
    fake.answers["/d/b.jpg"] = c.rename;
    RenameList list = emptyList();
    addRow(list, "a", "b");
    RenameRun(list, fake).run();
    EXPECT_EQ(fake.calls, c.calls);
    // The mark is checked on the new name after a rename and on the old name after a refusal.
    const std::string holder = c.rename == FsStatus::Ok ? "/d/b.jpg" : "/d/a.jpg";
    EXPECT_EQ(fake.attributes.at(holder).readOnly, c.readOnly);
    EXPECT_EQ(fake.attributes.at(holder).bits, 0x21u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenameRunAttributes,
    ::testing::Values(AttributeCase{"ReadOnlyRenamed",
                                    true,
                                    FsStatus::Ok,
                                    {"get /d/a.jpg", "set /d/a.jpg rw", "rename /d/a.jpg /d/b.jpg",
                                     "set /d/b.jpg ro"}},
                      AttributeCase{"ReadOnlyRefused",
                                    true,
                                    FsStatus::TargetExists,
                                    {"get /d/a.jpg", "set /d/a.jpg rw", "rename /d/a.jpg /d/b.jpg",
                                     "set /d/a.jpg ro"}},
                      AttributeCase{"WritableUntouched",
                                    false,
                                    FsStatus::Ok,
                                    {"get /d/a.jpg", "rename /d/a.jpg /d/b.jpg"}}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) {
        return std::string(info.param.name);
    });

TEST(RenameRunAttributesMissing, MissingFileIsStillAttemptedAndNothingIsSet) {
    FakeFileSystem fake;
    fake.needsWritable = true;
    fake.answers["/d/b.jpg"] = FsStatus::SourceMissing;
    RenameList list = emptyList();
    addRow(list, "a", "b");
    RenameRun(list, fake).run();
    // With no attributes to read, nothing is set, but the rename is still tried so the real reason
    // reaches the row.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"get /d/a.jpg", "rename /d/a.jpg /d/b.jpg"}));
    EXPECT_EQ(list.getCell(RenameList::Result, 1), "失败,文件不存在");
}

} // namespace
} // namespace quorbel
