// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/appicons.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QStyle>

#include <array>

// The icon's resource sits in a static library; naming it here keeps the
// linker from dropping it. Q_INIT_RESOURCE must be used outside any namespace.
static void initProgramIconResource() {
    Q_INIT_RESOURCE(programicon);
}

namespace quorbel {
namespace {

// A calendar leaf: no style has a picture for a date, and the one the styles
// have for information is the About command's already.
QPixmap calendarLeaf(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const qreal unit = size / 16.0;
    painter.scale(unit, unit);
    painter.setPen(QPen(QColor(70, 70, 70), 1.0));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5, 2.5, 13, 12));
    painter.fillRect(QRectF(2, 3, 12, 3), QColor(200, 40, 40));
    painter.fillRect(QRectF(4, 1, 1.5, 3), QColor(70, 70, 70));
    painter.fillRect(QRectF(10.5, 1, 1.5, 3), QColor(70, 70, 70));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            painter.fillRect(QRectF(3 + column * 2.75, 7.5 + row * 2.25, 1.5, 1.25),
                             QColor(90, 90, 90));
    return pixmap;
}

// A recipe card: steps one under the other, each with its number's dot, an
// arrow down the side for the chain. The styles' pictures for lists and
// details are the mapping table's and the numbering's already.
QPixmap recipeCard(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 16.0;
    painter.scale(unit, unit);
    painter.setPen(QPen(QColor(70, 70, 70), 1.0));
    painter.setBrush(QColor(255, 250, 225));
    painter.drawRoundedRect(QRectF(3.5, 0.5, 12, 15), 1.5, 1.5);
    const std::array<QColor, 3> dots{QColor(40, 120, 200), QColor(40, 160, 80),
                                     QColor(220, 120, 30)};
    for (int step = 0; step < 3; ++step) {
        const qreal y = 3 + step * 4.5;
        painter.setPen(Qt::NoPen);
        painter.setBrush(dots[static_cast<std::size_t>(step)]);
        painter.drawEllipse(QPointF(6.5, y), 1.5, 1.5);
        painter.fillRect(QRectF(9, y - 0.75, 5 - step, 1.5), QColor(90, 90, 90));
    }
    painter.setPen(QPen(QColor(200, 40, 40), 1.25));
    painter.drawLine(QPointF(1.5, 2), QPointF(1.5, 13));
    painter.setBrush(QColor(200, 40, 40));
    painter.drawPolygon(QPolygonF({QPointF(0, 11.5), QPointF(3, 11.5), QPointF(1.5, 14.5)}));
    return pixmap;
}

QIcon drawnIcon(QPixmap (*draw)(int size)) {
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(draw(size));
    return icon;
}

} // namespace

QIcon appIcon(int index) {
    static constexpr std::array<QStyle::StandardPixmap, 16> icons{
        QStyle::SP_BrowserReload,          // 0 rename
        QStyle::SP_MessageBoxInformation,  // 1 about
        QStyle::SP_DialogOpenButton,       // 2 open files
        QStyle::SP_DialogCloseButton,      // 3 exit
        QStyle::SP_FileDialogDetailedView, // 4 mapping table
        QStyle::SP_FileDialogListView,     // 5 numbering
        QStyle::SP_DialogResetButton,      // 6 clear results
        QStyle::SP_DialogSaveButton,       // 7 save list
        QStyle::SP_DirOpenIcon,            // 8 open folder
        QStyle::SP_DialogApplyButton,      // 9 check before the run
        QStyle::SP_ArrowBack,              // 10 undo the last run
        QStyle::SP_FileDialogContentsView, // 11 find and replace
        QStyle::SP_CustomBase,             // 12 names from the date taken: drawn
        QStyle::SP_FileLinkIcon,           // 13 names from a template over the files' fields
        QStyle::SP_CustomBase,             // 14 names by a recipe of several rules: drawn
        QStyle::SP_FileIcon,               // 15 the plate record for the instrument
    };
    if (index < 0 || index >= static_cast<int>(icons.size()))
        return {};
    if (index == 12)
        return drawnIcon(calendarLeaf);
    if (index == 14)
        return drawnIcon(recipeCard);
    return QApplication::style()->standardIcon(icons[static_cast<size_t>(index)]);
}

// The same picture the desktop shows for the installed program.
QIcon programIcon() {
    initProgramIconResource();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace quorbel
