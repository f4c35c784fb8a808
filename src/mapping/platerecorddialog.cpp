// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapping/platerecorddialog.h"

#include "platform/desktopcentre.h"
#include "platform/dialogfont.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace quorbel {
namespace {

const QString group = QStringLiteral("plateRecord/");

constexpr PlateRecordFormat formats[] = {
    PlateRecordFormat::Sequencing3730, PlateRecordFormat::Fragments3730,
    PlateRecordFormat::Sequencing3500, PlateRecordFormat::Fragments3500};

// The header's fields by key, in the dialog's order.
std::string* member(PlateRecordHeader& header, const QString& key) {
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

TfrmPlateRecord::TfrmPlateRecord(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmPlateRecord"));
    setWindowTitle(tr("写板记录"));
    setFont(dialogFont());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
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
    addField(QStringLiteral("instrumentProtocol"), QString());
    addField(QStringLiteral("analysisProtocol"), QString());
    addField(QStringLiteral("capillaryLength"), tr("毛细管长度(厘米)"));
    addField(QStringLiteral("polymer"), tr("聚合物"));
    lbInstrumentProtocol_ = findChild<QLabel*>(QStringLiteral("lbInstrumentProtocol"));
    lbAnalysisProtocol_ = findChild<QLabel*>(QStringLiteral("lbAnalysisProtocol"));
    field("plateId")->setPlaceholderText(tr("同容器名称"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbFormat_, &QComboBox::currentIndexChanged, this, &TfrmPlateRecord::updateFields);
    setHeader(PlateRecordHeader{});
    updateFields();
    adjustSize(); // centred at the size the layout gives it
    centreOnDesktop(*this);
}

void TfrmPlateRecord::addField(const QString& key, const QString& caption) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("le") + key.at(0).toUpper() + key.mid(1));
    edit->setMinimumWidth(220);
    // A label of its own even where the caption follows the format.
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("lb") + key.at(0).toUpper() + key.mid(1));
    label->setBuddy(edit);
    static_cast<QFormLayout*>(layout()->itemAt(0)->layout())->addRow(label, edit);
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
    return formats[std::clamp(cbFormat_->currentIndex(), 0, 3)];
}

void TfrmPlateRecord::setFormat(PlateRecordFormat format) {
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
    PlateRecordHeader copy = header;
    for (const auto& [key, edit] : fields_)
        edit->setText(QString::fromStdString(*member(copy, key)));
}

void TfrmPlateRecord::restore(const QSettings& settings) {
    const auto format = plateRecordFormatNamed(
        settings.value(group + QStringLiteral("format")).toString().toStdString());
    if (format)
        setFormat(*format);
    for (const auto& [key, edit] : fields_)
        if (settings.contains(group + key))
            edit->setText(settings.value(group + key).toString());
}

void TfrmPlateRecord::remember(QSettings& settings) const {
    settings.setValue(group + QStringLiteral("format"),
                      QString::fromUtf8(plateRecordFormatName(format()).data()));
    for (const auto& [key, edit] : fields_)
        settings.setValue(group + key, edit->text());
}

} // namespace quorbel
