// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mapping/platerecord.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSettings;

namespace quorbel {

// The fields of the plate record for the instrument: its format and what it
// says of the plate. A field the chosen format does not have is disabled.
class TfrmPlateRecord : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPlateRecord(QWidget* parent = nullptr);

    PlateRecordFormat format() const;
    void setFormat(PlateRecordFormat format);
    PlateRecordHeader header() const;
    void setHeader(const PlateRecordHeader& header);

    // What the last use left, and keeping this use's for the next.
    void restore(const QSettings& settings);
    void remember(QSettings& settings) const;

    QComboBox* cbFormat() const { return cbFormat_; }
    // By the header field's key: "containerName", "plateId", "owner",
    // "operator", "resultsGroup", "instrumentProtocol", "analysisProtocol",
    // "capillaryLength", "polymer".
    QLineEdit* field(const QString& key) const;

private:
    void addField(const QString& key, const QString& caption);
    void updateFields();

    QComboBox* cbFormat_ = nullptr;
    QLabel* lbInstrumentProtocol_ = nullptr;
    QLabel* lbAnalysisProtocol_ = nullptr;
    QList<QPair<QString, QLineEdit*>> fields_;
};

} // namespace quorbel
