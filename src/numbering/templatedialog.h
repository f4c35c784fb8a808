// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numbering/templatenamer.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorbel {

class MessageBoxes;
class NamePreview;
class RenameFileSystem;
class RenameList;
class SpinField;

// The dialog of naming by template: the template, the counter's start and
// step, the fields the current row's file offers (a double click puts one
// into the template), and a preview of the first rows' new names that follows
// every key. The previewed rows' fields are read once and kept in the
// dialog's namer, which the command then uses for the whole list.
class TfrmTemplateName : public QDialog {
    Q_OBJECT
public:
    TfrmTemplateName(const RenameList& list, RenameFileSystem& fileSystem, MessageBoxes& messages,
                     QWidget* parent = nullptr);

    std::string nameTemplate() const;
    void setNameTemplate(const std::string& text);
    TemplateCounter counter() const;
    void setCounter(const TemplateCounter& counter);
    TemplateNamer& namer() { return namer_; }

    QLineEdit* leTemplate() const { return leTemplate_; }
    SpinField* sedStart() const { return sedStart_; }
    SpinField* sedStep() const { return sedStep_; }
    QTreeWidget* lvFields() const { return lvFields_; }
    NamePreview* lvPreview() const { return lvPreview_; }
    QLabel* lbProblem() const { return lbProblem_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    void accept() override;

    // What the template field holds the first time.
    static constexpr const char* defaultTemplate = "{name}";

private:
    void buildRuleGroup();
    void buildFieldGroup();
    void listFields();
    void insertField(QTreeWidgetItem* item);
    void updatePreview();

    const RenameList& list_;
    MessageBoxes& messages_;
    TemplateNamer namer_;
    QLineEdit* leTemplate_ = nullptr;
    SpinField* sedStart_ = nullptr;
    SpinField* sedStep_ = nullptr;
    QTreeWidget* lvFields_ = nullptr;
    NamePreview* lvPreview_ = nullptr;
    QLabel* lbProblem_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace quorbel
