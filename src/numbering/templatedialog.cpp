// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/templatedialog.h"

#include "fields/fieldcatalog.h"
#include "numbering/namepreview.h"
#include "numbering/ruledialogparts.h"
#include "numbering/spinfield.h"
#include "platform/desktopcentre.h"
#include "platform/messageboxes.h"
#include "renamelist/renamelist.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <map>

namespace quorbel {
namespace {

constexpr QSize clientSize(520, 468);
constexpr int fieldLeft = 64;
constexpr int spinWidth = 73;
constexpr int fieldHeight = 21;
constexpr int fieldsTop = 120;
constexpr int previewTop = 278;

// The caption sits 3 px left of the field and is centred on its height; for example, a 30 px
// caption beside a field at x 64 starts at x 31. The value 1 is set after the limits, and it lies
// inside both ranges used here (0 to 999999 and 1 to 10000).
SpinField* addCounterField(QWidget* parent, const QString& name, const QString& label, QPoint at,
                           std::int32_t lower, std::int32_t upper) {
    auto* field = new SpinField(parent);
    field->setObjectName(name);
    field->setGeometry(at.x(), at.y(), spinWidth, fieldHeight);
    field->setMinValue(lower);
    field->setMaxValue(upper);
    field->setValue(1);
    auto* caption = new QLabel(label, parent);
    caption->adjustSize();
    caption->move(at.x() - caption->width() - 3, at.y() + (fieldHeight - caption->height()) / 2);
    caption->setBuddy(field);
    return field;
}

// The row whose file the field list shows: the current one, else the first.
int shownRow(const RenameList& list) {
    // Row 0 never counts as a file row. Any current row outside 1 to RowCount() - 1 falls back to
    // 1, even in a list with no row 1; listFields then checks RowCount() itself.
    const int row = list.currentCell().row;
    return row >= 1 && row < list.RowCount() ? row : 1;
}

} // namespace

TfrmTemplateName::TfrmTemplateName(const RenameList& list, RenameFileSystem& fileSystem,
                                   MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), list_(list), messages_(messages), namer_(list, fileSystem) {
    setUpRuleDialog(*this, QStringLiteral("TfrmTemplateName"), tr("按模板命名"), clientSize);
    buildRuleGroup();
    buildFieldGroup();
    addPreviewGroup(*this, previewTop, lvPreview_, lbProblem_);
    addRuleButtons(*this, ok_, cancel_);
    addRecipeButton(*this, 88);
    leTemplate_->setText(QString::fromUtf8(defaultTemplate));
    fieldRow_ = shownRow(list_);
    listFields();
    connect(leTemplate_, &QLineEdit::textChanged, this, &TfrmTemplateName::updatePreview);
    connect(sedStart_, &QLineEdit::textChanged, this, &TfrmTemplateName::updatePreview);
    connect(sedStep_, &QLineEdit::textChanged, this, &TfrmTemplateName::updatePreview);
    connect(lvFields_, &QTreeWidget::itemDoubleClicked, this, &TfrmTemplateName::insertField);
    // Preview items count from 0 and list rows from 1, hence the + 1. An item not found gives -1,
    // which becomes row 0, and showFieldsOf rejects it.
    connect(lvPreview_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        showFieldsOf(lvPreview_->indexOfTopLevelItem(item) + 1);
    });
    // Scrolling feeds previewMore, which names further rows only once the bar reaches its end.
    connect(lvPreview_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TfrmTemplateName::previewMore);
    updatePreview();
    centreOnDesktop(*this);
}

void TfrmTemplateName::buildRuleGroup() {
    auto* group = new QGroupBox(tr("命名规则"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(8, 8, 400, 70);
    leTemplate_ =
        addRuleField(group, QStringLiteral("leTemplate"), tr("模板"), {fieldLeft, 16}, 328);
    sedStart_ =
        addCounterField(group, QStringLiteral("sedStart"), tr("起始"), {fieldLeft, 43}, 0, 999999);
    sedStep_ = addCounterField(group, QStringLiteral("sedStep"), tr("递增量"), {208, 43}, 1, 10000);
    auto* counter = new QLabel(tr("用于 {n}"), group);
    counter->setObjectName(QStringLiteral("lbCounter"));
    // The note goes 8 px right of the step field: 208 + 73 + 8 = 289.
    counter->move(208 + spinWidth + 8, 46);
    counter->adjustSize();
}

void TfrmTemplateName::buildFieldGroup() {
    auto* group = new QGroupBox(tr("字段（双击插入模板）"), this);
    fieldGroup_ = group;
    group->setObjectName(QStringLiteral("GroupBox3"));
    // This leaves 8 px margins on each side, and the height is 278 - 120 - 8 = 150. The tree then
    // fills it below the title, 150 - 24 = 126 px high.
    group->setGeometry(8, fieldsTop, width() - 16, previewTop - fieldsTop - 8);
    lvFields_ = new QTreeWidget(group);
    lvFields_->setObjectName(QStringLiteral("lvFields"));
    lvFields_->setGeometry(8, 16, group->width() - 16, group->height() - 24);
    lvFields_->setColumnCount(2);
    lvFields_->setHeaderLabels({tr("字段"), tr("值")});
    lvFields_->setRootIsDecorated(false);
    lvFields_->setUniformRowHeights(true);
    lvFields_->setTextElideMode(Qt::ElideMiddle);
    lvFields_->header()->setSectionsMovable(false);
    lvFields_->header()->resizeSection(0, 170);
}

// Rows outside the list are skipped. Only a strictly larger count moves fieldRow_, so ties keep
// the earlier row. With no rows, or none offering a field, fieldRow_ stays as it was. Every file
// is read again here rather than through the namer's cache.
void TfrmTemplateName::showFieldsOfRichestAmong(const std::vector<int>& rows) {
    std::size_t most = 0;
    for (const int row : rows) {
        if (row < 1 || row >= list_.RowCount())
            continue;
        const std::size_t fields = namer_.everyField(row).size();
        if (fields > most) {
            most = fields;
            fieldRow_ = row;
        }
    }
    listFields();
}

void TfrmTemplateName::showFieldsOf(int row) {
    // A row already shown is not listed again, so clicking the same preview row costs no read.
    if (row < 1 || row >= list_.RowCount() || row == fieldRow_)
        return;
    fieldRow_ = row;
    listFields();
}

// Names more rows once the user scrolled the preview to its end, so it goes
// through the whole list without naming it all at every key.
void TfrmTemplateName::previewMore(int scrolled) {
    // Each call at the bar's end adds previewRowsAtFirst rows, 100 to 200 and so on. It stops once
    // every file row (RowCount() - 1) is covered; names() clamps any excess.
    if (scrolled < lvPreview_->verticalScrollBar()->maximum() ||
        previewRows_ >= list_.RowCount() - 1)
        return;
    previewRows_ += previewRowsAtFirst;
    updatePreview();
}

void TfrmTemplateName::listFields() {
    lvFields_->clear();
    // The title is reset first, so an empty list keeps the plain title after the early return.
    fieldGroup_->setTitle(tr("字段（双击插入模板）"));
    if (list_.RowCount() < 2)
        return;
    const int row = fieldRow_;
    const QString file = QString::fromStdString(list_.getCell(RenameList::OldName, row) +
                                                list_.getCell(RenameList::Extension, row));
    fieldGroup_->setTitle(
        tr("%1 的字段（双击插入模板）")
            .arg(fieldGroup_->fontMetrics().elidedText(file, Qt::ElideMiddle, 200)));
    // A row with neither name nor extension still gets its title, but no fields.
    if (list_.getCell(RenameList::OldName, row).empty() &&
        list_.getCell(RenameList::Extension, row).empty())
        return; // a row naming no file
    for (const auto& [name, value] : listedFields(namer_.everyField(row))) {
        auto* item = new QTreeWidgetItem(
            lvFields_, {QString::fromStdString(name), QString::fromStdString(value)});
        // The column elides in the middle, so the tooltip carries the full value.
        item->setToolTip(1, item->text(1));
    }
}

void TfrmTemplateName::insertField(QTreeWidgetItem* item) {
    if (!item)
        return;
    // QLineEdit::insert replaces any selected text at the cursor. Focus then goes back to the
    // template, so typing can go on.
    leTemplate_->insert(QLatin1Char('{') + item->text(0) + QLatin1Char('}'));
    leTemplate_->setFocus(Qt::OtherFocusReason);
}

std::string TfrmTemplateName::nameTemplate() const {
    return leTemplate_->text().toStdString();
}

void TfrmTemplateName::setNameTemplate(const std::string& text) {
    leTemplate_->setText(QString::fromStdString(text));
}

TemplateCounter TfrmTemplateName::counter() const {
    return {sedStart_->value(), sedStep_->value()};
}

void TfrmTemplateName::setCounter(const TemplateCounter& counter) {
    sedStart_->setValue(counter.start);
    sedStep_->setValue(counter.step);
}

void TfrmTemplateName::updatePreview() {
    // The message is cleared first, so a corrected template drops the old error.
    showProblem(*lbProblem_, {});
    std::map<int, std::string> named;
    // If the template or the naming throws, named stays empty, because entries are added only
    // after names() returns.
    try {
        const TemplateNames result =
            namer_.names(NameTemplate(nameTemplate()), counter(), previewRows_);
        for (const NumberedName& entry : result.names)
            named.emplace(entry.row, entry.name);
    } catch (const TemplateError& error) {
        showProblem(*lbProblem_, QString::fromStdString(error.what()));
    }
    showNamedRows(*lvPreview_, list_, named, *lbProblem_, tr("（缺少字段的值）"), tr("（不变）"),
                  previewRows_);
}

void TfrmTemplateName::accept() {
    try {
        // The template is built only to check it. A TemplateError keeps the dialog open with the
        // message, and the result is never accepted.
        NameTemplate check(nameTemplate());
    } catch (const TemplateError& error) {
        messages_.information(this, tr("提示"), QString::fromStdString(error.what()));
        return;
    }
    QDialog::accept();
}

} // namespace quorbel
