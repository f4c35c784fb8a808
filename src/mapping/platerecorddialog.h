// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapping/plateblock.h"
#include "mapping/platerecord.h"
#include "mapping/workbookreader.h"
#include "platform/services.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;

namespace quorbel {

// Where the record's samples come from: the list's rows (a well in the old
// name, the sample as new name) or a plate block of a layout workbook, read
// as the mapping's 板图 and --plate read it.
enum class PlateSource { List, Workbook };

} // namespace quorbel

namespace quorbel {

// The fields of the plate record for the instrument: where its samples come
// from, its format and what it says of the plate. A field the chosen format
// does not have is disabled, and so is the workbook's while the list is the
// source. The workbook stays open while the dialog lives, so choosing another
// sheet reads only that sheet.
class TfrmPlateRecord : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPlateRecord(const Services& services, QWidget* parent = nullptr);
    ~TfrmPlateRecord() override;

    PlateSource source() const;
    void setSource(PlateSource source);
    // The block the record is written from while the workbook is the source
    // and one is chosen, else nullptr.
    const PlateBlock* chosenBlock() const;
    // The list as source, or a block chosen; OK is enabled only then.
    bool ready() const;

    // "选择…": a workbook through the file dialog, its only sheet read at once.
    void bbtnGetFileClick();
    void cbSheetChange();

    PlateRecordFormat format() const;
    void setFormat(PlateRecordFormat format);
    PlateRecordHeader header() const;
    void setHeader(const PlateRecordHeader& header);

    // What the last use left, and keeping this use's for the next.
    void restore(const QSettings& settings);
    void remember(QSettings& settings) const;

    QComboBox* cbSource() const { return cbSource_; }
    QComboBox* cbSheet() const { return cbSheet_; }
    QComboBox* cbBlock() const { return cbBlock_; }
    QLabel* lbFile() const { return lbFile_; }
    QComboBox* cbFormat() const { return cbFormat_; }
    // By the header field's key: "containerName", "plateId", "owner",
    // "operator", "resultsGroup", "instrumentProtocol", "analysisProtocol",
    // "capillaryLength", "polymer".
    QLineEdit* field(const QString& key) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildSource(QFormLayout* form);
    void showFileName();
    void addField(const QString& key, const QString& caption);
    void updateFields();
    void updateSource();
    void runGuarded(void (TfrmPlateRecord::*handler)());
    // Opens the workbook and lists its sheets; raises WorkbookError.
    void openWorkbookAt(const QString& path);
    void selectSheet(const QString& name);
    void forgetSheet();

    Services services_;
    WorkbookOpener opener_;
    QString workbookPath_;
    std::unique_ptr<WorkbookReader> reader_;
    std::vector<std::string> sheetNames_;
    std::vector<PlateBlock> blocks_;

    QComboBox* cbSource_ = nullptr;
    QPushButton* bbtnGetFile_ = nullptr;
    QLabel* lbFile_ = nullptr;
    QComboBox* cbSheet_ = nullptr;
    QComboBox* cbBlock_ = nullptr;
    QPushButton* bbtnOk_ = nullptr;
    QComboBox* cbFormat_ = nullptr;
    QLabel* lbInstrumentProtocol_ = nullptr;
    QLabel* lbAnalysisProtocol_ = nullptr;
    QList<QPair<QString, QLineEdit*>> fields_;
};

} // namespace quorbel
