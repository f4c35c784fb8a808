// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/platerecorddialog.h"

#include "mapping/linkexcel.h"
#include "mapping/platefinder.h"
#include "platform/desktopcentre.h"
#include "platform/dialogfont.h"
#include "platform/errordisplay.h"
#include "platform/filedialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace quorbel {
namespace {

// Every settings key that remember() writes and restore() reads starts with this prefix, e.g.
// "plateRecord/format" or "plateRecord/owner".
const QString group = QStringLiteral("plateRecord/");

// Indexed by the format combo box's position, so this order must match the items added to
// cbFormat_ in the constructor; format() and setFormat() translate through it in both directions.
constexpr PlateRecordFormat formats[] = {
    PlateRecordFormat::Sequencing3730, PlateRecordFormat::Fragments3730,
    PlateRecordFormat::Sequencing3500, PlateRecordFormat::Fragments3500};

// The header's fields by key, in the dialog's order.
std::string* member(PlateRecordHeader& header, const QString& key) {
    // The keys here are the ones the constructor passes to addField; header() and setHeader()
    // dereference the returned pointer without a check, so each field key needs an entry here.
    const std::pair<const char*, std::string*> members[] = {
        {"containerName", &header.containerName},
        {"plateId", &header.plateId},
        {"owner", &header.owner},
        {"operator", &header.operatorName},
        {"resultsGroup", &header.resultsGroup},
        {"instrumentProtocol", &header.instrumentProtocol},
        {"analysisProtocol", &header.analysisProtocol},
        {"capillaryLength", &header.capillaryLength},
        {"polymer", &header.polymer},
    };
    for (const auto& [name, value] : members)
        if (key == QLatin1String(name))
            return value;
    return nullptr;
}

} // namespace

// When the services supply no workbook opener, the dialog opens workbooks with openWorkbook
// itself.
TfrmPlateRecord::TfrmPlateRecord(const Services& services, QWidget* parent)
    : QDialog(parent), services_(services),
      opener_(services.workbooks ? services.workbooks : WorkbookOpener(&openWorkbook)) {
    setObjectName(QStringLiteral("TfrmPlateRecord"));
    setWindowTitle(tr("写板记录"));
    setFont(dialogFont());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // The source rows go into the form before the format and header rows, so they appear at the
    // top.
    buildSource(form);
    cbFormat_ = new QComboBox(this);
    cbFormat_->setObjectName(QStringLiteral("cbFormat"));
    cbFormat_->addItems(
        {tr("3730 测序"), tr("3730 片段分析"), tr("3500 测序"), tr("3500 片段分析")});
    form->addRow(tr("格式"), cbFormat_);
    addField(QStringLiteral("containerName"), tr("容器名称"));
    addField(QStringLiteral("plateId"), tr("板 ID"));
    addField(QStringLiteral("owner"), tr("所有者"));
    addField(QStringLiteral("operator"), tr("操作者"));
    addField(QStringLiteral("resultsGroup"), tr("结果组"));
    // These two captions stay empty here because updateFields() sets them according to the format.
    addField(QStringLiteral("instrumentProtocol"), QString());
    addField(QStringLiteral("analysisProtocol"), QString());
    addField(QStringLiteral("capillaryLength"), tr("毛细管长度(厘米)"));
    addField(QStringLiteral("polymer"), tr("聚合物"));
    // addField names each label "lb" followed by the key with its first letter raised, so
    // "instrumentProtocol" gives "lbInstrumentProtocol"; updateFields() needs both labels to
    // relabel them.
    lbInstrumentProtocol_ = findChild<QLabel*>(QStringLiteral("lbInstrumentProtocol"));
    lbAnalysisProtocol_ = findChild<QLabel*>(QStringLiteral("lbAnalysisProtocol"));
    // An empty plate ID is written as the container name, which the placeholder tells the user.
    field("plateId")->setPlaceholderText(tr("同容器名称"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bbtnOk_ = buttons->button(QDialogButtonBox::Ok);
    bbtnOk_->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbFormat_, &QComboBox::currentIndexChanged, this, &TfrmPlateRecord::updateFields);
    // Must follow every addField, since setHeader walks fields_; the default header fills
    // capillary length "50" and polymer "POP7".
    setHeader(PlateRecordHeader{});
    // Both updates run only after the buttons exist, because updateSource() enables or disables
    // bbtnOk_.
    updateFields();
    updateSource();
    adjustSize(); // centred at the size the layout gives it
    centreOnDesktop(*this);
}

TfrmPlateRecord::~TfrmPlateRecord() = default;

// The source first, since it decides whether the workbook rows matter; they
// follow it, and the record's own fields come after.
void TfrmPlateRecord::buildSource(QFormLayout* form) {
    cbSource_ = new QComboBox(this);
    cbSource_->setObjectName(QStringLiteral("cbSource"));
    // Index 1 is the workbook; source() and setSource() depend on this order.
    cbSource_->addItems({tr("列表中的行(原名称中的孔,新名称为样品)"), tr("板图文件")});
    form->addRow(tr("样品来自"), cbSource_);
    connect(cbSource_, &QComboBox::currentIndexChanged, this, &TfrmPlateRecord::updateSource);

    bbtnGetFile_ =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), tr("选择…"), this);
    bbtnGetFile_->setObjectName(QStringLiteral("bbtnGetFile"));
    // The handler runs through runGuarded, which calls it inside ErrorDisplay::guard with the
    // messages service and this dialog.
    connect(bbtnGetFile_, &QPushButton::clicked, this,
            [this] { runGuarded(&TfrmPlateRecord::bbtnGetFileClick); });
    lbFile_ = new QLabel(this);
    lbFile_->setObjectName(QStringLiteral("lbFile"));
    lbFile_->setMinimumWidth(120);
    // With an ignored horizontal policy, a long file name cannot widen the dialog; showFileName()
    // elides the name to the label's actual width instead.
    lbFile_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(bbtnGetFile_);
    fileRow->addWidget(lbFile_, 1);
    form->addRow(tr("板图文件"), fileRow);

    cbSheet_ = new QComboBox(this);
    cbSheet_->setObjectName(QStringLiteral("cbSheet"));
    form->addRow(tr("工作表"), cbSheet_);
    // activated, not a change of index: choosing the selected sheet again rereads it.
    connect(cbSheet_, &QComboBox::activated, this,
            [this] { runGuarded(&TfrmPlateRecord::cbSheetChange); });
    cbBlock_ = new QComboBox(this);
    cbBlock_->setObjectName(QStringLiteral("cbBlock"));
    form->addRow(tr("板"), cbBlock_);
    // Choosing or clearing a block changes whether OK can be pressed.
    connect(cbBlock_, &QComboBox::currentIndexChanged, this, &TfrmPlateRecord::updateSource);
}

// A long name is shortened in its middle to the room the row gives it; the
// tool tip holds the whole path. Until the dialog is laid out the name stands
// whole.
void TfrmPlateRecord::showFileName() {
    const QString name = workbookPath_.isEmpty() ? QString() : QFileInfo(workbookPath_).fileName();
    // Before the dialog is shown, the label's width is not yet settled, so eliding to it would cut
    // the name to a meaningless length.
    lbFile_->setText(lbFile_->isVisible() ? lbFile_->fontMetrics().elidedText(name, Qt::ElideMiddle,
                                                                              lbFile_->width())
                                          : name);
}

void TfrmPlateRecord::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    showFileName();
}

void TfrmPlateRecord::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    showFileName();
}

PlateSource TfrmPlateRecord::source() const {
    // Any index other than 1, including -1, counts as the list.
    return cbSource_->currentIndex() == 1 ? PlateSource::Workbook : PlateSource::List;
}

void TfrmPlateRecord::setSource(PlateSource source) {
    cbSource_->setCurrentIndex(source == PlateSource::Workbook ? 1 : 0);
}

const PlateBlock* TfrmPlateRecord::chosenBlock() const {
    const int index = cbBlock_->currentIndex();
    // Yields no block for the list source, for no selection (-1) and for an index past blocks_.
    if (source() != PlateSource::Workbook || index < 0 || index >= static_cast<int>(blocks_.size()))
        return nullptr;
    return &blocks_[static_cast<size_t>(index)];
}

bool TfrmPlateRecord::ready() const {
    return source() == PlateSource::List || chosenBlock() != nullptr;
}

void TfrmPlateRecord::updateSource() {
    const bool workbook = source() == PlateSource::Workbook;
    // The workbook widgets are only disabled, not cleared, so switching back to the workbook finds
    // the file, sheet and block as they were.
    for (QWidget* part : {static_cast<QWidget*>(bbtnGetFile_), static_cast<QWidget*>(lbFile_),
                          static_cast<QWidget*>(cbSheet_), static_cast<QWidget*>(cbBlock_)})
        part->setEnabled(workbook);
    bbtnOk_->setEnabled(ready());
}

void TfrmPlateRecord::runGuarded(void (TfrmPlateRecord::*handler)()) {
    ErrorDisplay::guard(*services_.messages, this, [this, handler] { (this->*handler)(); });
}

void TfrmPlateRecord::bbtnGetFileClick() {
    const QString chosen = services_.files->openFile(this, tr("选择板图文件"), workbookOpenFilter(),
                                                     QStringLiteral("xlsx"));
    // Cancelling the file dialog leaves any workbook already open untouched.
    if (chosen.isEmpty())
        return;
    openWorkbookAt(chosen);
    // A workbook of one sheet leaves nothing to choose.
    if (sheetNames_.size() == 1) {
        cbSheet_->setCurrentIndex(0);
        cbSheetChange();
    }
}

void TfrmPlateRecord::openWorkbookAt(const QString& path) {
    // Everything from the previous workbook is dropped first, so if opening throws, the dialog is
    // left with no workbook and OK is disabled for the workbook source.
    forgetSheet();
    {
        const QSignalBlocker blocker(cbSheet_);
        cbSheet_->clear();
    }
    sheetNames_.clear();
    reader_.reset();
    workbookPath_.clear();
    lbFile_->clear();
    lbFile_->setToolTip(QString());
    // QFile::encodeName gives the path in the system's file name encoding for the opener.
    std::unique_ptr<WorkbookReader> reader = opener_(QFile::encodeName(path).toStdString());
    if (!reader)
        throw WorkbookError(tr("无法打开该工作簿").toStdString());
    sheetNames_ = reader->sheetNames();
    reader_ = std::move(reader);
    workbookPath_ = path;
    showFileName();
    lbFile_->setToolTip(path);
    // Adding to an empty combo box makes item 0 current; the index is reset to -1 so that no sheet
    // appears chosen before one is read.
    const QSignalBlocker blocker(cbSheet_);
    for (const std::string& name : sheetNames_)
        cbSheet_->addItem(QString::fromStdString(name));
    cbSheet_->setCurrentIndex(-1);
}

// A sheet without a block says why in the block list's tool tip, as the
// command line says it in its error.
void TfrmPlateRecord::cbSheetChange() {
    // The old sheet's blocks are forgotten first, so an invalid index or a readSheet that throws
    // leaves no stale blocks behind.
    forgetSheet();
    const int index = cbSheet_->currentIndex();
    if (!reader_ || index < 0 || index >= static_cast<int>(sheetNames_.size()))
        return;
    const MappingTable sheet = reader_->readSheet(sheetNames_[static_cast<size_t>(index)]);
    blocks_ = findPlateBlocks(sheet);
    // With signals blocked, adding items does not call updateSource() on a half-filled list; it is
    // called once at the end.
    const QSignalBlocker blocker(cbBlock_);
    if (blocks_.empty()) {
        cbBlock_->setPlaceholderText(tr("没有板图"));
        // Rich text, so that the long explanation wraps.
        cbBlock_->setToolTip(QStringLiteral("<p>") +
                             QString::fromStdString(noPlateMessage(sheet)).toHtmlEscaped() +
                             QStringLiteral("</p>"));
    }
    for (size_t i = 0; i < blocks_.size(); ++i)
        cbBlock_->addItem(tr("板 %1(%2 孔,%3)")
                              .arg(i + 1)
                              .arg(blocks_[i].rows() * blocks_[i].columns())
                              .arg(QString::fromStdString(blocks_[i].cornerName())));
    // The first block is chosen by default; with none, the placeholder "没有板图" shows.
    cbBlock_->setCurrentIndex(blocks_.empty() ? -1 : 0);
    updateSource();
}

void TfrmPlateRecord::selectSheet(const QString& name) {
    // An exact text match is needed; a sheet that is gone leaves the workbook open with no sheet
    // chosen.
    const int index = cbSheet_->findText(name);
    if (index < 0)
        return;
    cbSheet_->setCurrentIndex(index);
    cbSheetChange();
}

void TfrmPlateRecord::forgetSheet() {
    blocks_.clear();
    {
        const QSignalBlocker blocker(cbBlock_);
        // Blocked so that clearing does not trigger updateSource() for each change; it is called
        // once below.
        cbBlock_->clear();
        cbBlock_->setPlaceholderText(QString());
        cbBlock_->setToolTip(QString());
    }
    updateSource();
}

void TfrmPlateRecord::addField(const QString& key, const QString& caption) {
    auto* edit = new QLineEdit(this);
    // For example, "owner" gives "leOwner".
    edit->setObjectName(QStringLiteral("le") + key.at(0).toUpper() + key.mid(1));
    edit->setMinimumWidth(220);
    // A label of its own even where the caption follows the format.
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("lb") + key.at(0).toUpper() + key.mid(1));
    label->setBuddy(edit);
    // The first item of the dialog's layout is the form the constructor adds before anything else,
    // so fields can only be added after that.
    static_cast<QFormLayout*>(layout()->itemAt(0)->layout())->addRow(label, edit);
    // fields_ keeps the dialog's order, which header(), setHeader(), restore() and remember()
    // walk.
    fields_.append({key, edit});
}

QLineEdit* TfrmPlateRecord::field(const QString& key) const {
    for (const auto& [name, edit] : fields_)
        if (name == key)
            return edit;
    return nullptr;
}

// The 3500 has no operator and calls the protocols its assay and its file
// name convention; only it asks for the capillary and the polymer.
void TfrmPlateRecord::updateFields() {
    const bool on3500 = is3500(format());
    field("operator")->setEnabled(!on3500);
    field("capillaryLength")->setEnabled(on3500);
    field("polymer")->setEnabled(on3500);
    lbInstrumentProtocol_->setText(on3500 ? tr("检测(Assay)") : tr("仪器协议"));
    lbAnalysisProtocol_->setText(on3500 ? tr("文件命名规则")
                                 : format() == PlateRecordFormat::Fragments3730 ? tr("分析方法")
                                                                                : tr("分析协议"));
}

PlateRecordFormat TfrmPlateRecord::format() const {
    // An index of -1 from an empty combo box is clamped to 0, which is Sequencing3730.
    return formats[std::clamp(cbFormat_->currentIndex(), 0, 3)];
}

void TfrmPlateRecord::setFormat(PlateRecordFormat format) {
    // A format missing from formats leaves the selection unchanged.
    for (int i = 0; i < 4; ++i)
        if (formats[i] == format)
            cbFormat_->setCurrentIndex(i);
}

PlateRecordHeader TfrmPlateRecord::header() const {
    PlateRecordHeader header;
    for (const auto& [key, edit] : fields_)
        *member(header, key) = edit->isEnabled() ? edit->text().trimmed().toStdString() : "";
    return header;
}

void TfrmPlateRecord::setHeader(const PlateRecordHeader& header) {
    // member() takes a non-const header, so it works on a copy.
    PlateRecordHeader copy = header;
    for (const auto& [key, edit] : fields_)
        edit->setText(QString::fromStdString(*member(copy, key)));
}

// The workbook of the last use is opened again at its sheet; one that is gone
// or damaged since is left unopened without a word, as the user may not mean
// to use it.
void TfrmPlateRecord::restore(const QSettings& settings) {
    // Any other stored value leaves the source as the constructor set it.
    if (settings.value(group + QStringLiteral("source")).toString() == QLatin1String("workbook"))
        setSource(PlateSource::Workbook);
    const QString workbook = settings.value(group + QStringLiteral("workbook")).toString();
    if (!workbook.isEmpty()) {
        try {
            openWorkbookAt(workbook);
            // If the saved sheet no longer exists, the workbook stays open with no sheet chosen.
            selectSheet(settings.value(group + QStringLiteral("sheet")).toString());
        } catch (const std::exception&) {
            // Left as far as it got: no workbook, or the workbook with no
            // sheet chosen.
            cbSheet_->setCurrentIndex(-1);
        }
    }
    // An unknown or missing name gives no format, and the combo box keeps its current one.
    const auto format = plateRecordFormatNamed(
        settings.value(group + QStringLiteral("format")).toString().toStdString());
    if (format)
        setFormat(*format);
    // Only stored keys overwrite the edits; the others keep the defaults that setHeader() gave
    // them.
    for (const auto& [key, edit] : fields_)
        if (settings.contains(group + key))
            edit->setText(settings.value(group + key).toString());
}

void TfrmPlateRecord::remember(QSettings& settings) const {
    settings.setValue(group + QStringLiteral("source"), source() == PlateSource::Workbook
                                                            ? QStringLiteral("workbook")
                                                            : QStringLiteral("list"));
    // Without an open workbook, the previously stored workbook and sheet are kept, so a failed
    // reopen does not erase them.
    if (reader_) {
        settings.setValue(group + QStringLiteral("workbook"), workbookPath_);
        settings.setValue(group + QStringLiteral("sheet"), cbSheet_->currentText());
    }
    settings.setValue(group + QStringLiteral("format"),
                      QString::fromUtf8(plateRecordFormatName(format()).data()));
    for (const auto& [key, edit] : fields_)
        settings.setValue(group + key, edit->text());
}

} // namespace quorbel
