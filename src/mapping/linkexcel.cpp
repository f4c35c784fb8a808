// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/linkexcel.h"

#include "mapping/celltext.h"
#include "mapping/mappingchoice.h"
#include "mapping/platefinder.h"
#include "platform/captionedframes.h"
#include "platform/errordisplay.h"
#include "platform/filedialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>

namespace quorbel {
namespace {

// The dialog as drawn, and the strip under it that shows the sheet's first rows.
constexpr QSize drawnSize(315, 239);
// Just below step two, which ends at 121 + 80 = 201.
constexpr int sheetViewTop = 206;
// Added to the drawn height, so the fixed size is 315 by 239 + 124 = 363.
constexpr int sheetViewHeight = 124;

// The first entry, chosen when the dialog opens, shows every workbook the reader
// takes, so none is hidden behind a filter; ".xls", the format the dialog was
// made for, follows. The reader picks the format by content, so the entries only
// change what the list shows. Excel saves "Unicode text" (UTF-16, tabs) under ".txt".
const char* const workbookFilter =
    QT_TRANSLATE_NOOP("quorbel::TfrmLinkExcel",
                      "所有表格 (*.xls *.xlsx *.ods *.csv *.txt);;Excel (*.xls);;Excel 2007 "
                      "(*.xlsx);;OpenDocument (*.ods);;CSV (*.csv);;Unicode 文本 (*.txt)");

// Not editable, so the text can only be one of the items that refill put there.
QComboBox* addChoiceList(QWidget* parent, const QString& name, const QRect& at) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    list->setGeometry(at);
    return list;
}

// adjustSize fits the label to its text; the buddy ties the label to the list it names.
QLabel* addLabel(QWidget* parent, const QString& text, QPoint at, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->move(at);
    label->adjustSize();
    label->setBuddy(buddy);
    return label;
}

// Replaces a list's items without raising change events; nothing is selected.
void refill(QComboBox* list, const std::vector<std::string>& names) {
    // No signal leaves the list while it is cleared and refilled.
    const QSignalBlocker blocker(list);
    list->clear();
    for (const std::string& name : names)
        list->addItem(QString::fromStdString(name));
    // With index -1 the column getters return -1, and ready() stays false until the user picks.
    list->setCurrentIndex(-1);
}

} // namespace

// Translated in the dialog's context, where the filter text was marked.
QString workbookOpenFilter() {
    return TfrmLinkExcel::tr(workbookFilter);
}

// An empty opener falls back to openWorkbook; every workbook is opened through opener_.
TfrmLinkExcel::TfrmLinkExcel(const Services& services, WorkbookOpener opener, QWidget* parent)
    : QDialog(parent), services_(services),
      opener_(opener ? std::move(opener) : WorkbookOpener(&quorbel::openWorkbook)) {
    setObjectName(QStringLiteral("TfrmLinkExcel"));
    setWindowTitle(tr("对应表"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // Set before the build steps, which place the sheet view and the status bar from width() and
    // height().
    setFixedSize(drawnSize.width(), drawnSize.height() + sheetViewHeight);
    useCaptionedFrames(*this);
    buildStepOne();
    buildStepTwo();
    buildButtons();
    buildSheetView();
    buildStatusBar();
    // Centred on the free area of the primary screen; without a screen the dialog is not moved.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TfrmLinkExcel::~TfrmLinkExcel() {
    // Drops the reader only; the table read from it is a separate member.
    closeWorkbook();
}

QGroupBox* TfrmLinkExcel::buildStepOne() {
    auto* group = new QGroupBox(tr("第一步:获取数据"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(8, 8, 169, 97);
    bbtnGetFile_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                   tr("选择Excel表"), group);
    bbtnGetFile_->setObjectName(QStringLiteral("bbtnGetFile"));
    bbtnGetFile_->setGeometry(8, 20, 153, 25);
    // Every handler of the dialog runs through runGuarded.
    connect(bbtnGetFile_, &QPushButton::clicked, this,
            [this] { runGuarded(&TfrmLinkExcel::bbtnGetFileClick); });
    auto* sheetGroup = new QGroupBox(tr("选择表页(sheet)"), group);
    sheetGroup->setObjectName(QStringLiteral("GroupBox3"));
    sheetGroup->setGeometry(8, 49, 153, 44);
    cbSheet_ = addChoiceList(sheetGroup, QStringLiteral("cbSheet"), QRect(8, 18, 137, 20));
    // activated, not a change of index: choosing the selected sheet again rereads it.
    connect(cbSheet_, &QComboBox::activated, this,
            [this] { runGuarded(&TfrmLinkExcel::cbSheetChange); });
    return group;
}

QGroupBox* TfrmLinkExcel::buildStepTwo() {
    auto* group = new QGroupBox(tr("第二步:对应关系"), this);
    group->setObjectName(QStringLiteral("GroupBox2"));
    group->setGeometry(8, 121, 169, 80);
    cbOldName_ = addChoiceList(group, QStringLiteral("cbOldName"), QRect(64, 20, 97, 20));
    lbOldName_ = addLabel(group, tr("原文件名"), {8, 23}, cbOldName_);
    cbNewName_ = addChoiceList(group, QStringLiteral("cbNewName"), QRect(64, 50, 97, 20));
    lbNewName_ = addLabel(group, tr("新文件名"), {8, 53}, cbNewName_);
    connect(cbOldName_, &QComboBox::activated, this,
            [this] { runGuarded(&TfrmLinkExcel::cbOldNameChange); });
    connect(cbNewName_, &QComboBox::activated, this,
            [this] { runGuarded(&TfrmLinkExcel::cbNewNameChange); });
    buildPlateChoice(group);
    return group;
}

// Hidden until a sheet holds a plate, so a list sheet shows the dialog as it
// always was. The block list takes the place of the two column lists.
void TfrmLinkExcel::buildPlateChoice(QGroupBox* stepTwo) {
    // Parented to the dialog, not to step two, so it stays in view while showPlatePage swaps the
    // contents of the group.
    ckbPlate_ = new QCheckBox(tr("板图"), this);
    ckbPlate_->setObjectName(QStringLiteral("ckbPlate"));
    ckbPlate_->setGeometry(224, 141, 75, 20);
    ckbPlate_->setToolTip(tr("按文件名中的孔位(如 A01)从板图取新文件名"));
    ckbPlate_->hide();
    connect(ckbPlate_, &QCheckBox::clicked, this,
            [this] { runGuarded(&TfrmLinkExcel::ckbPlateClick); });
    ckbWellFromFile_ = new QCheckBox(tr("孔取自图谱"), this);
    ckbWellFromFile_->setObjectName(QStringLiteral("ckbWellFromFile"));
    ckbWellFromFile_->setGeometry(224, 163, 88, 20);
    ckbWellFromFile_->setToolTip(
        tr("孔位取自每个测序图谱内部(TUBE 项),而不是文件名,所以任何名称的图谱都能对应"));
    ckbWellFromFile_->hide();
    // Same rectangle as cbOldName_, and lbPlateSize_ sits on the row of cbNewName_: showPlatePage
    // shows one set or the other.
    cbBlock_ = addChoiceList(stepTwo, QStringLiteral("cbBlock"), QRect(64, 20, 97, 20));
    lbBlock_ = addLabel(stepTwo, tr("板"), {8, 23}, cbBlock_);
    lbPlateSize_ = new QLabel(stepTwo);
    lbPlateSize_->setObjectName(QStringLiteral("lbPlateSize"));
    lbPlateSize_->setGeometry(8, 50, 153, 20);
    connect(cbBlock_, &QComboBox::activated, this,
            [this] { runGuarded(&TfrmLinkExcel::cbBlockChange); });
    for (QWidget* part : {static_cast<QWidget*>(cbBlock_), static_cast<QWidget*>(lbBlock_),
                          static_cast<QWidget*>(lbPlateSize_)})
        part->hide();
}

void TfrmLinkExcel::buildButtons() {
    bbtnOk_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("确定"), this);
    bbtnOk_->setObjectName(QStringLiteral("bbtnOk"));
    bbtnOk_->setGeometry(224, 24, 75, 25);
    bbtnOk_->setDefault(true);
    // Stays off until updateOk finds ready() true.
    bbtnOk_->setEnabled(false);
    connect(bbtnOk_, &QPushButton::clicked, this, &QDialog::accept);
    bitBtn3_ =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("取消"), this);
    bitBtn3_->setObjectName(QStringLiteral("BitBtn3"));
    bitBtn3_->setGeometry(224, 80, 75, 25);
    connect(bitBtn3_, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmLinkExcel::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Placed by hand on the last 19 pixels of the fixed height.
    bar->setGeometry(0, height() - 19, width(), 19);
    auto* notice = new QLabel(tr("仅对Excel97/2000进行测试,更高版未经测试"), bar);
    notice->setObjectName(QStringLiteral("StatusBar1Text"));
    bar->addWidget(notice, 1);
}

void TfrmLinkExcel::buildSheetView() {
    lbFile_ = new QLabel(this);
    lbFile_->setObjectName(QStringLiteral("lbFile"));
    lbFile_->setGeometry(184, 112, 123, 20);
    tbRows_ = new QTreeWidget(this);
    tbRows_->setObjectName(QStringLiteral("tbRows"));
    // Spans the width less an 8-pixel margin on each side.
    tbRows_->setGeometry(8, sheetViewTop, width() - 16, sheetViewHeight);
    tbRows_->setRootIsDecorated(false);
    tbRows_->setSelectionMode(QAbstractItemView::NoSelection);
    tbRows_->setFocusPolicy(Qt::NoFocus);
    tbRows_->setUniformRowHeights(true);
    tbRows_->header()->setDefaultSectionSize(72);
    tbRows_->header()->setSectionsMovable(false);
    // No columns and no heading until showFirstRows has a table.
    tbRows_->setColumnCount(0);
    tbRows_->setHeaderHidden(true);
}

// The heading row and the first data rows, as the sheet holds them.
void TfrmLinkExcel::showFirstRows() {
    tbRows_->clear();
    // The heading shows only while a sheet is open.
    tbRows_->setHeaderHidden(!table_);
    if (!table_)
        return;
    const std::vector<std::string>& columns = table_->columnNames();
    QStringList headings;
    for (const std::string& name : columns)
        headings << QString::fromStdString(name);
    tbRows_->setColumnCount(int(columns.size()));
    tbRows_->setHeaderLabels(headings);
    // A default LocaleFormat, not one passed in, turns cells to text here.
    const LocaleFormat locale{};
    // At most shownRows, 5; a sheet of 3 rows shows 3.
    const size_t rows = std::min<size_t>(table_->rowCount(), shownRows);
    for (size_t row = 0; row < rows; ++row) {
        QStringList texts;
        for (int column = 0; column < int(columns.size()); ++column)
            texts << QString::fromStdString(cellText(table_->cell(row, column), locale));
        new QTreeWidgetItem(tbRows_, texts);
    }
}

void TfrmLinkExcel::runGuarded(void (TfrmLinkExcel::*handler)()) {
    // Handlers are member pointers, so each signal goes through this one guard with the dialog's
    // message service.
    ErrorDisplay::guard(*services_.messages, this, [this, handler] { (this->*handler)(); });
}

void TfrmLinkExcel::bbtnGetFileClick() {
    const QString chosen =
        services_.files->openFile(this, tr("打开"), workbookOpenFilter(), QStringLiteral("xls"));
    // An empty name means the choice was cancelled; the open workbook and sheet stay as they were.
    if (chosen.isEmpty())
        return;
    // Everything from the earlier workbook is cleared before the new one is opened, so a throw
    // from connectWorkbook leaves an empty dialog without a reader.
    emptyColumnLists();
    forgetPlates();
    closeWorkbook();
    // The earlier sheet is of no use once another workbook is chosen.
    table_.reset();
    // Set before the open, so cbSheetChange can try this file again after a failed open;
    // encodeName gives the file system's encoding.
    path_ = QFile::encodeName(chosen).toStdString();
    showFirstRows();
    // Cleared before the open, so a failed open shows no file name.
    lbFile_->clear();
    connectWorkbook();
    const QString file = QFileInfo(chosen).fileName();
    // Middle-elided to the width of the label; the tooltip keeps the full path.
    lbFile_->setText(lbFile_->fontMetrics().elidedText(file, Qt::ElideMiddle, lbFile_->width()));
    lbFile_->setToolTip(chosen);
    fillSheetList();
    // A workbook of one sheet leaves nothing to choose.
    if (sheetNames_.size() == 1) {
        cbSheet_->setCurrentIndex(0);
        // Called directly, because setting the index from code does not emit activated.
        cbSheetChange();
    }
}

void TfrmLinkExcel::cbSheetChange() {
    // Clears first, so a sheet that fails to read leaves no columns, plates or rows from the last
    // one.
    emptyColumnLists();
    forgetPlates();
    table_.reset();
    // Shows the empty view now; the second call below shows the rows of the new sheet.
    showFirstRows();
    const int index = cbSheet_->currentIndex();
    // No choice, or an index past sheetNames_, stops here with the dialog emptied.
    if (index < 0 || index >= static_cast<int>(sheetNames_.size()))
        return;
    // After a failed open the list still shows the earlier workbook's sheets;
    // the chosen name is then looked for in the file chosen last.
    if (!reader_)
        connectWorkbook();
    openSheet(sheetNames_[static_cast<size_t>(index)]);
    fillColumnLists();
    showFirstRows();
    // Last, since it reads table_ and may switch to the plate page.
    offerPlates();
}

void TfrmLinkExcel::cbOldNameChange() {
    updateOk();
}

void TfrmLinkExcel::cbNewNameChange() {
    updateOk();
}

void TfrmLinkExcel::ckbPlateClick() {
    showPlatePage(ckbPlate_->isChecked());
    updateOk();
}

void TfrmLinkExcel::cbBlockChange() {
    const PlateBlock* block = chosenBlock();
    // For 8 rows and 12 columns the text reads 96 孔 (A1–H12), since 'A' + 8 - 1 is 'H'; no block
    // gives an empty label.
    lbPlateSize_->setText(block ? tr("%1 孔 (A1–%2%3)")
                                      .arg(block->rows() * block->columns())
                                      .arg(QChar(u'A' + block->rows() - 1))
                                      .arg(block->columns())
                                : QString());
    updateOk();
}

void TfrmLinkExcel::emptyColumnLists() {
    refill(cbOldName_, {});
    refill(cbNewName_, {});
    // Disabled here directly, since refill blocks the list signals and no handler runs updateOk.
    bbtnOk_->setEnabled(false);
}

void TfrmLinkExcel::connectWorkbook() {
    // Replaces any earlier reader; a null result leaves reader_ empty and throws WorkbookError.
    reader_ = opener_(path_);
    if (!reader_)
        throw WorkbookError(tr("无法打开该工作簿").toStdString());
}

void TfrmLinkExcel::fillSheetList() {
    std::vector<std::string> names = reader_->sheetNames();
    refill(cbSheet_, names);
    // Kept parallel to the items of cbSheet_, so the list's index picks a name here.
    sheetNames_ = std::move(names);
}

void TfrmLinkExcel::openSheet(const std::string& sheetName) {
    // A throw here leaves table_ empty, as cbSheetChange had reset it.
    table_ = reader_->readSheet(sheetName);
}

void TfrmLinkExcel::fillColumnLists() {
    // Both lists hold every column in sheet order, so their indexes are column indexes.
    refill(cbOldName_, table_->columnNames());
    refill(cbNewName_, table_->columnNames());
}

// A sheet with plates opens on its first block, as the command line does.
void TfrmLinkExcel::offerPlates() {
    // Reassigning blocks_ invalidates any pointer chosenBlock handed out earlier.
    blocks_ = findPlateBlocks(*table_);
    // Without blocks, the plate controls stay as forgetPlates left them: hidden and unchecked.
    if (blocks_.empty())
        return;
    {
        const QSignalBlocker blocker(cbBlock_);
        cbBlock_->clear();
        // Numbered from 1, each with its block's corner name.
        for (size_t i = 0; i < blocks_.size(); ++i)
            cbBlock_->addItem(
                tr("板 %1 (%2)").arg(i + 1).arg(QString::fromStdString(blocks_[i].cornerName())));
        cbBlock_->setCurrentIndex(0);
    }
    ckbPlate_->setChecked(true);
    ckbPlate_->show();
    showPlatePage(true);
    // Called directly to fill the size label and the OK state, since the index was set with
    // signals blocked.
    cbBlockChange();
}

void TfrmLinkExcel::forgetPlates() {
    blocks_.clear();
    {
        const QSignalBlocker blocker(cbBlock_);
        cbBlock_->clear();
    }
    // Unchecked, so ready() goes back to the column check.
    ckbPlate_->setChecked(false);
    ckbPlate_->hide();
    showPlatePage(false);
}

void TfrmLinkExcel::showPlatePage(bool plate) {
    // ckbPlate_ itself is not shown or hidden here; offerPlates and forgetPlates do that.
    for (QWidget* part : {static_cast<QWidget*>(cbOldName_), static_cast<QWidget*>(cbNewName_),
                          static_cast<QWidget*>(lbOldName_), static_cast<QWidget*>(lbNewName_)})
        part->setVisible(!plate);
    for (QWidget* part :
         {static_cast<QWidget*>(cbBlock_), static_cast<QWidget*>(lbBlock_),
          static_cast<QWidget*>(lbPlateSize_), static_cast<QWidget*>(ckbWellFromFile_)})
        part->setVisible(plate);
}

void TfrmLinkExcel::updateOk() {
    bbtnOk_->setEnabled(ready());
}

int TfrmLinkExcel::oldNameColumn() const {
    // -1 without a table, and also while the list has no current item.
    return table_ ? cbOldName_->currentIndex() : -1;
}

int TfrmLinkExcel::newNameColumn() const {
    return table_ ? cbNewName_->currentIndex() : -1;
}

bool TfrmLinkExcel::plateChosen() const {
    return chosenBlock() != nullptr;
}

const PlateBlock* TfrmLinkExcel::chosenBlock() const {
    const int index = cbBlock_->currentIndex();
    // A block counts only while a table is open and the plate box is checked; the pointer into
    // blocks_ lasts until blocks_ is cleared or refilled.
    if (!table_ || !ckbPlate_->isChecked() || index < 0 ||
        index >= static_cast<int>(blocks_.size()))
        return nullptr;
    return &blocks_[static_cast<size_t>(index)];
}

bool TfrmLinkExcel::wellFromFile() const {
    // The box alone is not enough: without a chosen block this is false.
    return plateChosen() && ckbWellFromFile_->isChecked();
}

bool TfrmLinkExcel::ready() const {
    // With the plate box checked the columns are not looked at, even when both are chosen.
    if (ckbPlate_->isChecked())
        return plateChosen();
    return table_ && mappingColumnsPair(table_->columnNames(), oldNameColumn(), newNameColumn());
}

void TfrmLinkExcel::closeWorkbook() {
    // Only the reader goes; table_ and the lists stay as they are.
    reader_.reset();
}

} // namespace quorbel
