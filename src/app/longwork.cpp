// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/longwork.h"

#include "renamelist/renamegrid.h"
#include "renamelist/renamelistmodel.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <thread>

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
        return true;
    default:
        return false;
    }
}

} // namespace

// Every input goes to the progress window or nowhere; the window cannot be
// closed under the work.
class LongWork::Filter : public QObject {
public:
    Filter(QWidget& window, const QWidget* const& allowed) : window_(window), allowed_(allowed) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched == &window_) {
            event->ignore();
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
};

class LongWork::ProgressWindow : public QDialog {
public:
    ProgressWindow(QWidget& window, const QString& caption, bool stoppable, Control& control)
        : QDialog(&window), control_(control), stoppable_(stoppable) {
        setObjectName(QStringLiteral("frmLongWork"));
        setWindowTitle(QApplication::applicationName());
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("lbWork"));
        layout->addWidget(label);
        bar_ = new QProgressBar(this);
        bar_->setObjectName(QStringLiteral("pbWork"));
        bar_->setMinimumWidth(280);
        layout->addWidget(bar_);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        stop_ = new QPushButton(QCoreApplication::translate("quorbel::LongWork", "停止"), this);
        stop_->setObjectName(QStringLiteral("btnStop"));
        stop_->setVisible(stoppable);
        buttons->addWidget(stop_);
        layout->addLayout(buttons);
        connect(stop_, &QPushButton::clicked, this, [this] { reject(); });
    }

    void follow(int done, int total) {
        bar_->setRange(0, std::max(total, 0)); // no total: a busy bar
        bar_->setValue(std::min(done, total));
        stop_->setEnabled(stoppable_ && !control_.stopRequested());
    }

    // The button, Escape and the close box all ask the work to stop.
    void reject() override {
        if (stoppable_)
            control_.requestStop();
        stop_->setEnabled(false);
    }

private:
    Control& control_;
    bool stoppable_;
    QProgressBar* bar_;
    QPushButton* stop_;
};

LongWork::LongWork(QWidget& window, QString caption)
    : window_(window), caption_(std::move(caption)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

LongWork::~LongWork() {
    delete progressWindow_;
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

LongWork::Control* LongWork::current() {
    return running;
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
        progressWindow_->follow(done, total);
}

void LongWork::run(const std::function<void(Control&)>& work) {
    QEventLoop loop;
    const QWidget* allowed = nullptr;
    Filter filter(window_, allowed);
    qApp->installEventFilter(&filter);
    running = &control_;
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work(control_);
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!progressWindow_ && clock.elapsed() >= progressWindowDelayMs) {
            progressWindow_ = new ProgressWindow(window_, caption_, stoppable_, control_);
            allowed = progressWindow_;
            progressWindow_->show();
        }
        showProgress();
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
