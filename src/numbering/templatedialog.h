// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "numbering/templatenamer.h"

#include <QDialog>

#include <string>
#include <vector>

class QGroupBox;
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
    // The field list shows the file with the most fields among these rows
    // (those the user sees); a click on a preview row shows that row's.
    void showFieldsOfRichestAmong(const std::vector<int>& rows);
    int fieldRow() const { return fieldRow_; }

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
    // Rows the preview names at first; scrolling to its end names more.
    static constexpr int previewRowsAtFirst = 100;

private:
    void buildRuleGroup();
    void buildFieldGroup();
    void listFields();
    void showFieldsOf(int row);
    void previewMore(int scrolled);
    void insertField(QTreeWidgetItem* item);
    void updatePreview();

    const RenameList& list_;
    MessageBoxes& messages_;
    TemplateNamer namer_;
    QLineEdit* leTemplate_ = nullptr;
    SpinField* sedStart_ = nullptr;
    SpinField* sedStep_ = nullptr;
    QTreeWidget* lvFields_ = nullptr;
    QGroupBox* fieldGroup_ = nullptr;
    int fieldRow_ = 0;
    int previewRows_ = previewRowsAtFirst;
    NamePreview* lvPreview_ = nullptr;
    QLabel* lbProblem_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace quorbel
