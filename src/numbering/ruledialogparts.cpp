// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbering/ruledialogparts.h"

#include "numbering/namepreview.h"
#include "platform/captionedframes.h"
#include "platform/dialogfont.h"
#include "renamelist/renamelist.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace quorbel {
namespace {

// The field height is used to centre each label against its edit.
constexpr int fieldHeight = 21;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 25;
constexpr int buttonEdge = 13; // from the dialog's right edge

} // namespace

// The size is fixed to clientSize, so a rule dialog is laid out with absolute geometry and never
// resized.
void setUpRuleDialog(QDialog& dialog, const QString& objectName, const QString& title,
                     QSize clientSize) {
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(title);
    dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                          Qt::WindowCloseButtonHint);
    dialog.setFont(dialogFont());
    useCaptionedFrames(dialog);
    dialog.setFixedSize(clientSize);
}

// The label is sized first, then placed 3 pixels left of the edit and centred on its height;
// setBuddy lets the label's mnemonic focus the edit.
QLineEdit* addRuleField(QWidget* parent, const QString& name, const QString& label, QPoint at,
                        int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(at.x(), at.y(), width, fieldHeight);
    auto* caption = new QLabel(label, parent);
    caption->adjustSize();
    caption->move(at.x() - caption->width() - 3, at.y() + (fieldHeight - caption->height()) / 2);
    caption->setBuddy(edit);
    return edit;
}

// left comes from the dialog's width, so the fixed size must be set first: at width 420, 420 - 13
// - 75 = 332. The pointers are written through, so the caller's members point to the new buttons.
void addRuleButtons(QDialog& dialog, QPushButton*& ok, QPushButton*& cancel) {
    const int left = dialog.width() - buttonEdge - buttonWidth;
    ok = new QPushButton(dialog.style()->standardIcon(QStyle::SP_DialogOkButton),
                         QCoreApplication::translate("RuleDialog", "确定"), &dialog);
    ok->setObjectName(QStringLiteral("bbtnOK"));
    ok->setGeometry(left, 16, buttonWidth, buttonHeight);
    cancel = new QPushButton(dialog.style()->standardIcon(QStyle::SP_DialogCancelButton),
                             QCoreApplication::translate("RuleDialog", "放弃"), &dialog);
    cancel->setObjectName(QStringLiteral("bbtnCancel"));
    cancel->setGeometry(left, 56, buttonWidth, buttonHeight);
    for (QPushButton* button : {ok, cancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

// Its right edge matches OK and Cancel: at width 420, left is 420 - 13 - 91 = 316.
QPushButton* addRecipeButton(QDialog& dialog, int top) {
    constexpr int width = buttonWidth + 16; // room for "Add to recipe"
    auto* button = new QPushButton(QCoreApplication::translate("RuleDialog", "加入配方"), &dialog);
    button->setObjectName(QStringLiteral("bbtnAddToRecipe"));
    button->setToolTip(QCoreApplication::translate(
        "RuleDialog", "不给文件命名，把这条规则作为一步加到配方末尾，再打开配方"));
    button->setGeometry(dialog.width() - buttonEdge - width, top, width, buttonHeight);
    button->setAutoDefault(false);
    button->setDefault(false);
    // The result is first set to Rejected so that a refused accept() leaves nothing that looks
    // accepted. Only once accept() has gone through is the result replaced, so exec() returns
    // addToRecipeResult rather than Accepted.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog] {
        // accept() refuses a rule that cannot be used and leaves the result alone.
        dialog.setResult(QDialog::Rejected);
        dialog.accept();
        if (dialog.result() == QDialog::Accepted)
            dialog.setResult(addToRecipeResult);
    });
    return button;
}

QGroupBox* addPreviewGroup(QDialog& dialog, int top, NamePreview*& preview, QLabel*& problem) {
    auto* group = new QGroupBox(QCoreApplication::translate("RuleDialog", "预览"), &dialog);
    group->setObjectName(QStringLiteral("GroupBox2"));
    group->setGeometry(8, top, dialog.width() - 16, 182);
    preview = new NamePreview(group);
    preview->setObjectName(QStringLiteral("lvPreview"));
    preview->setGeometry(8, 16, group->width() - 16, 124);
    problem = new QLabel(group);
    problem->setObjectName(QStringLiteral("lbProblem"));
    // Two lines: the longest messages name every code of the pattern.
    problem->setGeometry(8, 144, group->width() - 16, 30);
    problem->setWordWrap(true);
    problem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    problem->setStyleSheet(QStringLiteral("color: #b00000"));
    return group;
}

// The tooltip repeats the text, so a message cut off after two lines can still be read whole. An
// empty text clears the line, which showNamedRows() takes to mean the rule is usable.
void showProblem(QLabel& problem, const QString& text) {
    problem.setText(text);
    problem.setToolTip(text);
}

// The extension is appended exactly as the list stores it; no dot is added here.
QString shownFileName(const RenameList& list, int row, const std::string& name) {
    return QString::fromStdString(name + list.getCell(RenameList::Extension, row));
}

// For each row: a name the rule made is shown with the extension; otherwise the row shows noName
// while the problem line is empty and unchanged when it is not. With rows 6 and a 3-file list,
// rows 1 to 3 are shown.
void showNamedRows(NamePreview& preview, const RenameList& list,
                   const std::map<int, std::string>& named, const QLabel& problem,
                   const QString& noName, const QString& unchanged, int rows) {
    QList<QPair<QString, QString>> pairs;
    const int last = std::min(rows, list.RowCount() - 1);
    for (int row = 1; row <= last; ++row) {
        const auto found = named.find(row);
        const QString shown = found != named.end()       ? shownFileName(list, row, found->second)
                              : problem.text().isEmpty() ? noName
                                                         : unchanged;
        pairs.append({shownFileName(list, row, list.getCell(RenameList::OldName, row)), shown});
    }
    preview.showPairs(pairs);
}

} // namespace quorbel
