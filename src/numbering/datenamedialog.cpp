// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/datenamedialog.h"

#include "numbering/namepreview.h"
#include "numbering/ruledialogparts.h"
#include "platform/desktopcentre.h"
#include "platform/messageboxes.h"
#include "renamelist/renamelist.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <map>

namespace quorbel {
namespace {

// A dialog for naming the rename list's entries by a date pattern, with a live preview. The
// constructor builds the rule group, the preview group and the buttons, fills in the default
// pattern and connects text edits to updatePreview. updatePreview parses the pattern, asks the
// namer for names for the preview rows and shows any pattern error in the problem label. accept
// parses the pattern again and keeps the dialog open while it is invalid.
constexpr QSize clientSize(420, 310);
constexpr int fieldLeft = 40;
constexpr int fieldWidth = 248;

} // namespace

TfrmDateName::TfrmDateName(const RenameList& list, RenameFileSystem& fileSystem,
                           MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), list_(list), messages_(messages), namer_(list, fileSystem) {
    setUpRuleDialog(*this, QStringLiteral("TfrmDateName"), tr("按拍摄日期命名"), clientSize);
    buildRuleGroup();
    addPreviewGroup(*this, 120, lvPreview_, lbProblem_);
    addRuleButtons(*this, ok_, cancel_);
    addRecipeButton(*this, 88);
    lePattern_->setText(QString::fromUtf8(defaultPattern));
    // The default text is set before this connection, so no signal fires for it and the first
    // preview is built by the explicit call that follows.
    connect(lePattern_, &QLineEdit::textChanged, this, &TfrmDateName::updatePreview);
    updatePreview();
    centreOnDesktop(*this);
}

void TfrmDateName::buildRuleGroup() {
    auto* group = new QGroupBox(tr("命名规则"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setGeometry(8, 8, 304, 70);
    lePattern_ =
        addRuleField(group, QStringLiteral("lePattern"), tr("格式"), {fieldLeft, 16}, fieldWidth);
    auto* codes = new QLabel(tr("%Y 年  %m 月  %d 日  %H 时  %M 分  %S 秒"), group);
    codes->setObjectName(QStringLiteral("lbCodes"));
    codes->move(fieldLeft, 44);
    codes->adjustSize();
}

std::string TfrmDateName::pattern() const {
    return lePattern_->text().toStdString();
}

void TfrmDateName::setPattern(const std::string& pattern) {
    lePattern_->setText(QString::fromStdString(pattern));
}

void TfrmDateName::updatePreview() {
    // Clears any earlier problem first, so a pattern that parses again removes the old error text.
    showProblem(*lbProblem_, {});
    // Keyed by row number; if parsing throws, this stays empty and the preview is drawn with no
    // names.
    std::map<int, std::string> named;
    try {
        const DateNames result = namer_.names(DatePattern(pattern()), NamePreview::rows);
        for (const NumberedName& entry : result.names)
            named.emplace(entry.row, entry.name);
    } catch (const DatePatternError& error) {
        showProblem(*lbProblem_, QString::fromStdString(error.what()));
    }
    showNamedRows(*lvPreview_, list_, named, *lbProblem_, tr("（没有拍摄日期）"), tr("（不变）"));
}

void TfrmDateName::accept() {
    try {
        // Built only to validate the pattern; on a DatePatternError the user sees the message and
        // the dialog stays open.
        DatePattern check(pattern());
    } catch (const DatePatternError& error) {
        messages_.information(this, tr("提示"), QString::fromStdString(error.what()));
        return;
    }
    QDialog::accept();
}

} // namespace quorbel
