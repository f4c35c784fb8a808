// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/serialnub.h"

#include "numbering/namegenerator.h"
#include "numbering/namepreview.h"
#include "numbering/ruledialogparts.h"
#include "numbering/spinfield.h"
#include "platform/captionedframes.h"
#include "platform/desktopcentre.h"
#include "platform/dialogfont.h"
#include "renamelist/renamelist.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <map>

namespace quorbel {
namespace {

constexpr int fieldWidth = 73;
constexpr int fieldHeight = 21;
// The form as drawn, and the preview group added under it.
constexpr QSize formSize(293, 194);
// The window grows by this much when a preview is added: 194 + 190 = 384 high, with the 182-high
// group placed at 190.
constexpr int previewHeight = 190;

// The label is moved before it is sized, and callers may move it again; placeBeside() needs the
// size that adjustSize() gives.
QLabel* addLabel(QWidget* parent, const QString& text, QPoint at) {
    auto* label = new QLabel(text, parent);
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

// This sets up the same window steps as setUpRuleDialog() but without a preview, which
// showPreviewOf() adds later. decimalSeparator_ is set before the spin fields are built because
// addSpinField() passes it to each of them.
TfrmSerial::TfrmSerial(QWidget* parent, char decimalSeparator)
    : QDialog(parent), decimalSeparator_(decimalSeparator) {
    setObjectName(QStringLiteral("TfrmSerial"));
    setWindowTitle(tr("自动编号"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFont(dialogFont());
    useCaptionedFrames(*this);
    // The client area of a 301 x 221 window with a standard caption and border.
    setFixedSize(formSize);
    buildRuleGroup();
    buildRangeGroup();
    buildButtons();
    centreOnDesktop(*this);
}

// The list is held by pointer and read on every edit, so it must stay alive while the dialog is
// open. The static_casts show that SpinField is a QLineEdit, which lets the spin fields share the
// textChanged connection.
void TfrmSerial::showPreviewOf(const RenameList& list) {
    previewed_ = &list;
    setFixedSize(formSize.width(), formSize.height() + previewHeight);
    addPreviewGroup(*this, formSize.height() - 4, lvPreview_, lbProblem_);
    for (QLineEdit* field : {leBC_, leBN_, static_cast<QLineEdit*>(sedInc_),
                             static_cast<QLineEdit*>(sedtB_), static_cast<QLineEdit*>(sedtE_)})
        connect(field, &QLineEdit::textChanged, this, &TfrmSerial::updatePreview);
    updatePreview();
    centreOnDesktop(*this);
}

// Only the rows the preview shows are numbered: the names of the first rows
// do not depend on how far the range goes.
void TfrmSerial::updatePreview() {
    // The range is cut at the last preview row. Start 3 and end 100 with 6 preview rows number
    // rows 3 to 6; a start past 6 numbers nothing. Since noName and unchanged are the same text
    // here, rows outside the range read as unchanged. When numberRows() gives no names, the
    // start-number message is shown.
    const RenameList& list = *previewed_;
    const int lastFileRow = list.RowCount() - 1;
    const RowRange range = orderedRange(sedtB_->value(), sedtE_->value());
    const std::int32_t last = std::min<std::int32_t>(range.last, NamePreview::rows);
    std::map<int, std::string> named;
    showProblem(*lbProblem_, {});
    if (range.first <= last) {
        const std::string prefix = leBC_->text().toStdString();
        const std::string start = leBN_->text().toStdString();
        const auto names =
            numberRows({prefix, start, sedInc_->value(), range.first, last}, lastFileRow);
        if (!names)
            showProblem(*lbProblem_, QString::fromUtf8(startNotIntegerMessage.text()));
        for (const NumberedName& entry : names.value_or(std::vector<NumberedName>{}))
            named.emplace(entry.row, entry.name);
    }
    showNamedRows(*lvPreview_, list, named, *lbProblem_, tr("（不变）"), tr("（不变）"));
}

QGroupBox* TfrmSerial::buildRuleGroup() {
    auto* group = new QGroupBox(tr("编号规则"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(8, 8, 145, 89);
    leBC_ = addLabelledEdit(group, QStringLiteral("leBC"), tr("打头字符"), QStringLiteral("B"),
                            {64, 16});
    leBN_ = addLabelledEdit(group, QStringLiteral("leBN"), tr("起始编号"), QStringLiteral("01"),
                            {64, 38});
    // Its label lines up with the two above it, right against the field.
    sedInc_ =
        addSpinField(group, QStringLiteral("sedInc"), tr("递增量"), std::nullopt, {64, 61}, 10000);
    return group;
}

// Both ends of the range run from 1 to 999999, and their labels sit at fixed points rather than
// beside the fields.
QGroupBox* TfrmSerial::buildRangeGroup() {
    auto* group = new QGroupBox(tr("编号范围"), this);
    group->setObjectName(QStringLiteral("GroupBox2"));
    group->setGeometry(8, 105, 145, 80);
    sedtB_ =
        addSpinField(group, QStringLiteral("sedtB"), tr("起始"), QPoint(16, 22), {48, 16}, 999999);
    sedtE_ =
        addSpinField(group, QStringLiteral("sedtE"), tr("终止"), QPoint(16, 48), {48, 48}, 999999);
    return group;
}

void TfrmSerial::buildButtons() {
    ok_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), tr("确定"), this);
    ok_->setObjectName(QStringLiteral("bbtnOK"));
    ok_->setGeometry(192, 16, 75, 25);
    cancel_ =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), tr("放弃"), this);
    cancel_->setObjectName(QStringLiteral("bbtnCancel"));
    cancel_->setGeometry(192, 56, 75, 25);
    // Neither button may become the default, or Enter in a field would close
    // the dialog; Escape reaches reject() like a press of Cancel.
    for (QPushButton* button : {ok_, cancel_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The label is made at the origin and then moved beside the edit.
QLineEdit* TfrmSerial::addLabelledEdit(QWidget* parent, const QString& name, const QString& label,
                                       const QString& text, QPoint at) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(at.x(), at.y(), fieldWidth, fieldHeight);
    placeBeside(addLabel(parent, label, {}), *edit);
    return edit;
}

// The label is centred on fieldHeight, so this suits only fields of that height; the caption must
// already be sized.
void TfrmSerial::placeBeside(QLabel* caption, QWidget& field) {
    caption->move(field.x() - caption->width() - 3,
                  field.y() + (fieldHeight - caption->height()) / 2);
    caption->setBuddy(&field);
}

// Every spin field starts at 1 with a floor of 1. A given label position is used as it stands with
// the field as buddy; otherwise the label goes beside the field.
SpinField* TfrmSerial::addSpinField(QWidget* parent, const QString& name, const QString& label,
                                    std::optional<QPoint> labelAt, QPoint fieldAt, int upper) {
    auto* field = new SpinField(parent);
    field->setObjectName(name);
    field->setGeometry(fieldAt.x(), fieldAt.y(), fieldWidth, fieldHeight);
    field->setDecimalSeparator(decimalSeparator_);
    field->setMinValue(1);
    field->setMaxValue(upper);
    field->setValue(1);
    QLabel* caption = addLabel(parent, label, labelAt.value_or(QPoint()));
    if (labelAt)
        caption->setBuddy(field);
    else
        placeBeside(caption, *field);
    return field;
}

} // namespace quorbel
