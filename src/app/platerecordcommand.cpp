// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platerecordcommand.h"

#include "app/main.h"
#include "mapping/platecontents.h"
#include "mapping/platerecorddialog.h"
#include "platform/dialogrunner.h"
#include "platform/filedialogs.h"
#include "platform/messageboxes.h"
#include "platform/settingsfile.h"

#include <QFile>
#include <QSettings>

namespace quorbel {
namespace {

// The problems as plateRecordProblemText words them, trimmed of surrounding whitespace, set under
// the refusal line.
QString problemsText(const std::vector<PlateRecordProblem>& problems) {
    return TfrmMain::tr("仪器不会接受这块板,没有写入文件:\n%1")
        .arg(QString::fromStdString(plateRecordProblemText(problems)).trimmed());
}

} // namespace

void plateRecordCommand(TfrmMain& main) {
    const Services& services = main.services();
    const QString title = TfrmMain::tr("写板记录");
    // Read before the dialog opens. It decides the dialog's starting source, and it is the plate
    // written when no block is chosen.
    const PlateContents listPlate = plateContentsOfList(main.renameList());
    // Destroying the dialog closes its workbook, on every path out of here.
    TfrmPlateRecord dialog(services, &main);
    {
        // The settings object lives only inside these braces, so the file is closed again before
        // the dialog runs.
        const std::unique_ptr<QSettings> settings = openSettings(services.settingsFile);
        dialog.restore(*settings);
    }
    // A list without wells has nothing to give; the layout is then the way.
    if (listPlate.samples.empty())
        dialog.setSource(PlateSource::Workbook);
    if (services.dialogs->run(dialog) != QDialog::Accepted || !dialog.ready())
        return;
    // The dialog's fields are saved as soon as it is accepted and ready, even when the plate is
    // refused later or no file is chosen.
    dialog.remember(*openSettings(services.settingsFile));
    const PlateBlock* block = dialog.chosenBlock();
    const PlateContents plate =
        block ? plateContentsOf(*block, main.renameList().locale()) : listPlate;
    // Only the list's plate can come out empty here. A chosen block goes straight on to the
    // problem check.
    if (!block && plate.samples.empty()) {
        services.messages->information(
            &main, title,
            TfrmMain::tr("列表中没有既有孔(原名称中的 A01 等)又有新名称(样品名)的行"));
        return;
    }
    const PlateRecordHeader header = dialog.header();
    const auto problems = plateRecordProblems(plate, header, dialog.format());
    if (!problems.empty()) {
        services.messages->warning(&main, title, problemsText(problems));
        return;
    }
    const SaveChoice choice = services.files->saveFileAs(
        &main, title, {{TfrmMain::tr("文本文件 (*.txt)"), QStringLiteral("txt")}});
    // An empty path means no file was chosen, and nothing is written.
    if (choice.path.isEmpty())
        return;
    // A failed write shows the error's text and returns before the status line, which then keeps
    // its earlier text.
    try {
        writePlateRecord(QFile::encodeName(choice.path).toStdString(), plate, header,
                         dialog.format());
    } catch (const PlateRecordError& error) {
        services.messages->error(&main, title, QString::fromStdString(error.what()));
        return;
    }
    // The well count is rows times columns; for example, a plate of 8 rows by 12 columns is
    // reported as 96.
    main.setStatusText(TfrmMain::tr("已写入 %1 孔板的板记录,%2 个样品")
                           .arg(plate.rows * plate.columns)
                           .arg(plate.samples.size()));
}

} // namespace quorbel
