// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/longwork.h"

#include "renamelist/renamegrid.h"
#include "renamelist/renamelist.h"
#include "renamelist/renamelistmodel.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <thread>
#include <utility>

namespace quorbel {
namespace {

// Ten frames a second keep the bars moving without costing the work anything.
constexpr int progressTickMs = 100;

// Rows kept beyond the ones in view, should the window grow while the work lasts.
constexpr int frozenSpareRows = 200;

LongWork::Control* running = nullptr;

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    // Input methods commit text without a key event: a Chinese desktop types
    // through them.
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

QString count(qint64 n) {
    return QLocale().toString(n);
}

// Rough on purpose: the rate changes as the work goes.
QString timeLeft(qint64 seconds) {
    if (seconds < 60)
        return QCoreApplication::translate("quorbel::LongWork", "剩余约 %1 秒")
            .arg(std::max<qint64>(seconds, 1));
    if (seconds < 3600)
        return QCoreApplication::translate("quorbel::LongWork", "剩余约 %1 分钟")
            .arg((seconds + 30) / 60);
    return QCoreApplication::translate("quorbel::LongWork", "剩余约 %1 小时 %2 分钟")
        .arg(seconds / 3600)
        .arg(seconds % 3600 / 60);
}

} // namespace

void LongWork::Control::setCurrentName(std::string name) {
    const std::lock_guard lock(nameLock_);
    name_ = std::move(name);
}

std::string LongWork::Control::takeCurrentName() {
    const std::lock_guard lock(nameLock_);
    return std::exchange(name_, std::string());
}

// Every input goes to the progress window or nowhere; the window cannot be
// closed under the work, and says so.
class LongWork::Filter : public QObject {
public:
    Filter(QWidget& window, const QWidget* const& allowed, std::function<void()> closeAsked)
        : window_(window), allowed_(allowed), closeAsked_(std::move(closeAsked)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window system's close reaches the window's handle first; the
        // handle would close the window whatever the widget answers.
        if (event->type() == QEvent::Close &&
            (watched == &window_ || watched == window_.windowHandle())) {
            event->ignore();
            closeAsked_();
            return true;
        }
        return isUserInput(event->type()) && !isAllowed(watched);
    }

private:
    bool isAllowed(QObject* watched) const {
        if (!allowed_)
            return false;
        if (const auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() == allowed_;
        if (const auto* window = qobject_cast<QWindow*>(watched))
            return window == allowed_->windowHandle();
        return false;
    }

    QWidget& window_;
    const QWidget* const& allowed_;
    std::function<void()> closeAsked_;
};

// Says what runs, how far it got, how fast it goes, how long it may still
// take, and which file it is at.
class LongWork::ProgressWindow : public QDialog {
public:
    ProgressWindow(QWidget& window, const QString& caption, bool stoppable, Control& control)
        : QDialog(&window), control_(control), stoppable_(stoppable) {
        setObjectName(QStringLiteral("frmLongWork"));
        setWindowTitle(caption);
        // Not modal: the filter already keeps every input from the other
        // windows, and a modal window would make Qt drop the main window's
        // close box unseen, where it must say why the window stays.
        setWindowModality(Qt::NonModal);
        auto* layout = new QVBoxLayout(this);
        addLabel(layout, QStringLiteral("lbWork"))->setText(caption);
        bar_ = new QProgressBar(this);
        bar_->setObjectName(QStringLiteral("pbWork"));
        bar_->setMinimumWidth(360);
        layout->addWidget(bar_);
        count_ = addLabel(layout, QStringLiteral("lbCount"));
        file_ = addLabel(layout, QStringLiteral("lbFile"));
        closeNote_ = addLabel(layout, QStringLiteral("lbClose"));
        closeNote_->setWordWrap(true);
        closeNote_->hide();
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        stop_ = new QPushButton(QCoreApplication::translate("quorbel::LongWork", "停止"), this);
        stop_->setObjectName(QStringLiteral("btnStop"));
        stop_->setVisible(stoppable);
        buttons->addWidget(stop_);
        layout->addLayout(buttons);
        connect(stop_, &QPushButton::clicked, this, [this] { reject(); });
    }

    void follow(int done, int total, qint64 elapsedMs) {
        bar_->setRange(0, std::max(total, 0)); // no total: a busy bar
        bar_->setValue(std::min(done, total));
        stop_->setEnabled(stoppable_ && !control_.stopRequested());
        count_->setText(countText(done, total, elapsedMs));
    }

    void showName(const std::string& name) {
        if (name.empty())
            return;
        const QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
        file_->setText(file_->fontMetrics().elidedText(text, Qt::ElideMiddle, bar_->width()));
        file_->setToolTip(text);
    }

    // The window was asked to close: say why it stays, and how to end sooner.
    void showCloseNote() {
        closeNote_->setText(
            stoppable_
                ? QCoreApplication::translate("quorbel::LongWork",
                                              "工作结束前不能关闭窗口。要现在结束，请按“停止”。")
                : QCoreApplication::translate("quorbel::LongWork",
                                              "工作结束前不能关闭窗口，请稍候。"));
        closeNote_->show();
        raise();
        activateWindow();
    }

    // The button, Escape and the close box all ask the work to stop.
    void reject() override {
        if (stoppable_)
            control_.requestStop();
        stop_->setEnabled(false);
    }

private:
    QLabel* addLabel(QVBoxLayout* layout, const QString& name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        layout->addWidget(label);
        return label;
    }

    static QString countText(int done, int total, qint64 elapsedMs) {
        if (total <= 0)
            return done > 0 ? QCoreApplication::translate("quorbel::LongWork", "已完成 %1 个")
                                  .arg(count(done))
                            : QString();
        QString text = QCoreApplication::translate("quorbel::LongWork", "已完成 %1 / %2 个")
                           .arg(count(done), count(total));
        // A rate needs a second of work and something done to mean anything.
        if (elapsedMs < 1000 || done <= 0)
            return text;
        const double perSecond = done * 1000.0 / double(elapsedMs);
        text += QCoreApplication::translate("quorbel::LongWork", "，每秒 %1 个")
                    .arg(count(qint64(perSecond + 0.5)));
        if (done < total)
            text += QCoreApplication::translate("quorbel::LongWork", "，") +
                    timeLeft(qint64((total - done) / perSecond + 0.5));
        return text;
    }

    Control& control_;
    bool stoppable_;
    QProgressBar* bar_;
    QLabel* count_;
    QLabel* file_;
    QLabel* closeNote_;
    QPushButton* stop_;
};

LongWork::LongWork(QWidget& window, QString caption)
    : window_(window), caption_(std::move(caption)) {
    refuseEdits(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

LongWork::~LongWork() {
    delete progressWindow_;
    refuseEdits(false);
    if (frozen_)
        frozen_->listModel()->thaw();
    if (bar_)
        bar_->hide();
    QApplication::restoreOverrideCursor();
}

void LongWork::showProgressIn(QProgressBar* bar, int total) {
    bar_ = bar;
    control_.setTotal(total);
    bar_->setMaximum(total);
    bar_->setValue(0);
    bar_->show();
    bar_->repaint();
}

void LongWork::freezeList(RenameGrid* grid) {
    frozen_ = grid;
    const int height = grid->viewport()->height();
    int first = grid->rowAt(0);
    int last = grid->rowAt(height - 1);
    first = first < 0 ? 0 : first;
    last = last < 0 ? grid->model()->rowCount() - 1 : last;
    // Model rows are list rows less one.
    grid->listModel()->freeze(first + 1, last + 1 + frozenSpareRows);
}

// A name still being typed is part of what the command works on; after that
// nothing but the work writes the list until it ends.
void LongWork::refuseEdits(bool refused) {
    for (RenameGrid* grid : window_.findChildren<RenameGrid*>()) {
        if (refused)
            grid->commitOpenEditor();
        grid->listModel()->refuseEdits(refused);
    }
}

void LongWork::openProgressWindow() {
    if (progressWindow_)
        return;
    progressWindow_ = new ProgressWindow(window_, caption_, stoppable_, control_);
    progressWindow_->show();
}

LongWork::Control* LongWork::current() {
    return running;
}

RowWatch LongWork::watchRows(Control& control, const RenameList& list) {
    control.setTotal(list.RowCount() - 1);
    return [&control, &list](int row) {
        control.progress(row - 1);
        if (control.wantsName())
            control.setCurrentName(list.getCell(RenameList::OldName, row) +
                                   list.getCell(RenameList::Extension, row));
        return !control.stopRequested();
    };
}

void LongWork::showProgress() {
    const int total = control_.total_.load(std::memory_order_relaxed);
    const int done = control_.done_.load(std::memory_order_relaxed);
    if (bar_) {
        // Some work learns its total only once it has begun.
        if (total > 0 && bar_->maximum() != total)
            bar_->setMaximum(total);
        bar_->setValue(std::min(done, bar_->maximum()));
    }
    if (progressWindow_)
        progressWindow_->follow(done, total, clock_.elapsed());
}

void LongWork::run(const std::function<void(Control&)>& work) {
    QEventLoop loop;
    const QWidget* allowed = nullptr;
    Filter filter(window_, allowed, [&] {
        openProgressWindow();
        allowed = progressWindow_;
        progressWindow_->showCloseNote();
    });
    qApp->installEventFilter(&filter);
    running = &control_;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work(control_);
            // Work that ran to its end did all it had to, whatever it reported.
            if (!control_.stopRequested())
                control_.progress(control_.total_.load(std::memory_order_relaxed));
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    clock_.start();
    QElapsedTimer nameClock;
    nameClock.start();
    // The name is asked for one tick before it is shown: one asked for when
    // the last was shown would be a whole interval old (at the window's
    // opening, the first row's) beside a fresh count.
    bool nameAsked = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!progressWindow_ && clock_.elapsed() >= progressWindowDelayMs) {
            openProgressWindow();
            allowed = progressWindow_;
        }
        showProgress();
        if (!progressWindow_)
            return;
        if (nameAsked) {
            // A slow file answers late, at its end or the next one's start.
            std::string name = control_.takeCurrentName();
            if (name.empty())
                return;
            nameAsked = false;
            nameClock.restart();
            progressWindow_->showName(name);
        } else if (nameClock.elapsed() >= nameIntervalMs - progressTickMs) {
            control_.nameWanted_ = true;
            nameAsked = true;
        }
    });
    tick.start(progressTickMs);
    loop.exec();
    worker.join();
    tick.stop();
    running = nullptr;
    qApp->removeEventFilter(&filter);
    showProgress();
    delete progressWindow_;
    progressWindow_ = nullptr;
    if (frozen_) {
        frozen_->listModel()->thaw();
        frozen_ = nullptr;
    }
    if (error)
        std::rethrow_exception(error);
}

} // namespace quorbel
