// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipe/recipedialog.h"

#include "platform/desktopcentre.h"
#include "platform/filedialogs.h"
#include "recipe/backgroundnaming.h"
#include "recipe/recipechain.h"
#include "recipe/recipefile.h"
#include "renamelist/renamelist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace quorbel {
namespace {

// Edits a copy of a recipe and renames the list by it after every change. The list widget mirrors
// recipe_.steps, each item holding its step's index, and the form shows the current step's
// settings, bound straight to that step. Any add, remove, move, drag, check, setting or clash
// choice changes recipe_ and calls rename(), which compiles a RecipeChain and writes column 3.
// Over a long list with a view callback set, the rows in view are named here and the whole list by
// BackgroundNaming, whose names are kept only for the newest job_. Cancel writes back the names
// taken on opening; OK finishes naming first.
constexpr std::array<std::pair<StepKind, const char*>, 13> kindCaptions{{
    {StepKind::Replace, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "查找替换")},
    {StepKind::Template, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "模板")},
    {StepKind::Date, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "拍摄日期")},
    {StepKind::Map, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "对应表")},
    {StepKind::Plate, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "板图")},
    {StepKind::Case, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "大小写")},
    {StepKind::Pinyin, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "汉字转拼音")},
    {StepKind::Chinese, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "简繁转换")},
    {StepKind::Translit, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "重音字母转 ASCII")},
    {StepKind::Insert, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "插入")},
    {StepKind::Remove, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "删除字符")},
    {StepKind::Trim, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "去掉多余空白")},
    {StepKind::Pad, QT_TRANSLATE_NOOP("quorbel::TfrmRecipe", "数字补零")},
}};

// The most rows above the view an edit names on the window's thread: over a
// recipe's slowest steps a few thousand rows take a few tens of
// milliseconds. Scrolled further down, the rows in view wait for the
// background, which gets there about as soon.
constexpr int rowsNamedAtOnce = 4000;

// A linear search of kindCaptions, translated in the same context the table marks its strings
// with. A kind missing from the table gets an empty caption.
QString kindCaption(StepKind kind) {
    for (const auto& [known, caption] : kindCaptions)
        if (known == kind)
            return QCoreApplication::translate("quorbel::TfrmRecipe", caption);
    return {};
}

// QString::fromStdString reads the bytes as UTF-8, which is how the recipe and the list hold their
// text.
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Binds one setting of the chosen step to a widget; every edit names the
// list again. The step is found anew at each edit, since the steps move.
class SettingsBinder {
public:
    using StepOf = std::function<RecipeStep&()>;
    // Only the form is held by reference. Each connection copies the step finder and the change
    // callback, so the bindings keep working after this binder, a local in showSettings, is gone.
    SettingsBinder(QFormLayout& form, StepOf step, std::function<void()> changed)
        : form_(form), step_(std::move(step)), changed_(std::move(changed)) {}

    // The widget is filled before the connection is made, so showing the settings renames nothing.
    // Each keystroke writes the whole text into the member and names the list again.
    void text(const QString& label, std::string RecipeStep::*member) {
        auto* field = new QLineEdit(fromUtf8(step_().*member));
        form_.addRow(label, field);
        QObject::connect(field, &QLineEdit::textChanged,
                         [step = step_, changed = changed_, member](const QString& typed) {
                             step().*member = typed.toStdString();
                             changed();
                         });
    }
    // The range is set before the value, so a stored value outside it shows clamped to the range.
    // The step keeps its own value until the spin box is edited. Values pass through int both
    // ways.
    template <typename Number>
    void number(const QString& label, Number RecipeStep::*member, int lowest, int highest) {
        auto* field = new QSpinBox;
        field->setRange(lowest, highest);
        field->setValue(static_cast<int>(step_().*member));
        form_.addRow(label, field);
        QObject::connect(field, &QSpinBox::valueChanged,
                         [step = step_, changed = changed_, member](int value) {
                             step().*member = static_cast<Number>(value);
                             changed();
                         });
    }
    // The label goes on the check box itself, so the form's label column stays empty for this row.
    void flag(const QString& label, bool RecipeStep::*member) {
        auto* box = new QCheckBox(label);
        box->setChecked(step_().*member);
        form_.addRow(QString(), box);
        QObject::connect(box, &QCheckBox::toggled,
                         [step = step_, changed = changed_, member](bool on) {
                             step().*member = on;
                             changed();
                         });
    }
    // A choice's place in `choices` is its index in the combo box. The first addItem makes index 0
    // current, so a stored value that matches no choice shows as the first one.
    template <typename Value>
    void choice(const QString& label, Value RecipeStep::*member,
                const std::vector<std::pair<Value, QString>>& choices) {
        auto* box = new QComboBox;
        for (const auto& [value, caption] : choices) {
            box->addItem(caption);
            if (value == step_().*member)
                box->setCurrentIndex(box->count() - 1);
        }
        form_.addRow(label, box);
        // The lambda keeps its own copy of the choices. An index outside them, such as -1, writes
        // nothing but still renames.
        QObject::connect(box, &QComboBox::currentIndexChanged,
                         [step = step_, changed = changed_, member, choices](int at) {
                             if (at >= 0 && static_cast<std::size_t>(at) < choices.size())
                                 step().*member = choices[static_cast<std::size_t>(at)].first;
                             changed();
                         });
    }

private:
    QFormLayout& form_;
    StepOf step_;
    std::function<void()> changed_;
};

} // namespace

// folders_ and fields_ are built over the same list and file system that every preview later
// reads.
TfrmRecipe::TfrmRecipe(RenameList& list, RenameFileSystem& fileSystem, FileDialogs& files,
                       QWidget* parent)
    : QDialog(parent), list_(list), fileSystem_(fileSystem), files_(files), folders_(fileSystem),
      fields_(list, {}) {
    setObjectName(QStringLiteral("TfrmRecipe"));
    setWindowTitle(tr("按配方命名"));
    // The new names and marks of every row, header included, are taken before the first rename()
    // below overwrites column 3. restoreNames puts them back on Cancel.
    for (int row = 0; row < list_.RowCount(); ++row) {
        typed_.push_back(list_.getCell(RenameList::NewName, row));
        typedMarks_.push_back(list_.nameMark(row));
    }
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);
    steps_ = new QListWidget;
    steps_->setObjectName(QStringLiteral("lbSteps"));
    // An internal drag reorders the items only; rowsMoved, connected below, brings recipe_.steps
    // into the same order.
    steps_->setDragDropMode(QAbstractItemView::InternalMove);
    top->addWidget(steps_, 1);
    settings_ = new QFormLayout;
    top->addLayout(settings_, 2);
    auto* clash = new QFormLayout;
    onClash_ = new QComboBox;
    onClash_->setObjectName(QStringLiteral("cbOnClash"));
    // Index 0 is Fail and index 1 is Suffix; the handler below and fillSteps rely on this order.
    onClash_->addItems({tr("换名时失败"), tr("加 _2、_3、……")});
    clash->addRow(tr("名称冲突时："), onClash_);
    layout->addLayout(clash);
    stages_ = new QLabel;
    stages_->setObjectName(QStringLiteral("lbStages"));
    stages_->setWordWrap(true);
    stages_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(stages_);
    problem_ = new QLabel;
    problem_->setObjectName(QStringLiteral("lbProblem"));
    problem_->setWordWrap(true);
    layout->addWidget(problem_);
    buildButtons();
    connect(steps_, &QListWidget::currentRowChanged, this, &TfrmRecipe::showSettings);
    // fillSteps sets every check state, which also fires itemChanged; filling_ keeps those from
    // renaming once per item.
    connect(steps_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int at = steps_->row(item);
        if (filling_ || at < 0 || static_cast<std::size_t>(at) >= recipe_.steps.size())
            return;
        recipe_.steps[static_cast<std::size_t>(at)].enabled = item->checkState() == Qt::Checked;
        rename();
    });
    connect(steps_->model(), &QAbstractItemModel::rowsMoved, this, &TfrmRecipe::stepsMoved);
    connect(onClash_, &QComboBox::currentIndexChanged, this, [this](int at) {
        recipe_.onClash = at == 1 ? OnClash::Suffix : OnClash::Fail;
        rename();
    });
    // The keys and the 上移/下移 buttons both go through moveStep, so the selection follows the step
    // either way.
    auto* up = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up), steps_);
    auto* down = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), steps_);
    connect(up, &QShortcut::activated, this, [this] { moveStep(-1); });
    connect(down, &QShortcut::activated, this, [this] { moveStep(1); });
    resize(640, 420);
    // Names the list once, so the grid and the status match the starting recipe from the start.
    rename();
    centreOnDesktop(*this);
}

// The Add menu lists the kinds in kindCaptions' order. Each action copies its kind, so it adds a
// step of that kind.
void TfrmRecipe::buildButtons() {
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(tr("添加"));
    add->setObjectName(QStringLiteral("btnAdd"));
    auto* menu = new QMenu(add);
    for (const auto& [kind, caption] : kindCaptions) {
        const StepKind chosen = kind;
        menu->addAction(kindCaption(kind), this, [this, chosen] { addStep(chosen); });
    }
    add->setMenu(menu);
    auto* remove = new QPushButton(tr("删除"));
    auto* up = new QPushButton(tr("上移"));
    auto* down = new QPushButton(tr("下移"));
    auto* open = new QPushButton(tr("打开…"));
    auto* save = new QPushButton(tr("保存…"));
    auto* recent = new QPushButton(tr("最近"));
    recent->setObjectName(QStringLiteral("btnRecent"));
    recentMenu_ = new QMenu(recent);
    recent->setMenu(recentMenu_);
    for (QPushButton* button : {add, remove, up, down, open, save, recent})
        row->addWidget(button);
    connect(remove, &QPushButton::clicked, this, &TfrmRecipe::removeStep);
    connect(up, &QPushButton::clicked, this, [this] { moveStep(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveStep(1); });
    const QString filter = tr("配方 (*.toml)");
    connect(open, &QPushButton::clicked, this, [this, filter] {
        // An empty path is taken as no file chosen, and nothing happens.
        const QString path = files_.openFile(this, tr("打开配方"), filter, QStringLiteral("toml"));
        if (!path.isEmpty())
            openRecipe(path);
    });
    connect(save, &QPushButton::clicked, this, [this, filter] {
        const QString path = files_.saveFile(this, tr("保存配方"), filter, QStringLiteral("toml"));
        if (!path.isEmpty())
            saveRecipe(path);
    });
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("放弃"), QDialogButtonBox::RejectRole);
    // Connecting to the virtual QDialog::accept and reject still calls this class's overrides, so
    // OK finishes naming and Cancel restores the names.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    row->addStretch();
    row->addWidget(buttons);
    // The cast holds because the constructor gave the dialog a QVBoxLayout before calling this.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// The caption comes from the kind alone, so two steps of one kind show alike in the list.
QString TfrmRecipe::stepCaption(const RecipeStep& step) const {
    return kindCaption(step.kind);
}

// Rebuilds every item from recipe_.steps. While filling_ is set, itemChanged, rowsMoved and
// showSettings do nothing, and showSettings is called once at the end instead.
void TfrmRecipe::fillSteps() {
    filling_ = true;
    const int current = steps_->currentRow();
    steps_->clear();
    for (const RecipeStep& step : recipe_.steps) {
        auto* item = new QListWidgetItem(stepCaption(step), steps_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(step.enabled ? Qt::Checked : Qt::Unchecked);
        // Each item stores its step's index at fill time. After a drag, stepsMoved reads these
        // indices back to learn the new order.
        item->setData(Qt::UserRole, steps_->count() - 1);
    }
    filling_ = false;
    // The old row is kept, clamped to the new count. Removing the last step of three selects the
    // new last one, and an empty list gives -1, which is no selection.
    steps_->setCurrentRow(std::min(current, steps_->count() - 1));
    onClash_->setCurrentIndex(recipe_.onClash == OnClash::Suffix ? 1 : 0);
    // The settings shown are those of the step now current, even where the
    // row stayed and the step under it changed.
    showSettings();
}

// After fillSteps the first step is selected, or none if there are no steps, whatever row was
// current before.
void TfrmRecipe::setRecipe(const Recipe& recipe) {
    recipe_ = recipe;
    fillSteps();
    steps_->setCurrentRow(recipe_.steps.empty() ? -1 : 0);
    rename();
}

// The new step starts from stepOf's values for its kind and becomes the current one, so its
// settings show at once.
void TfrmRecipe::addStep(StepKind kind) {
    recipe_.steps.push_back(stepOf(kind));
    fillSteps();
    steps_->setCurrentRow(steps_->count() - 1);
    rename();
}

// Without a valid selection nothing changes. Otherwise fillSteps keeps the row index, so the step
// that followed the removed one becomes current.
void TfrmRecipe::removeStep() {
    const int at = steps_->currentRow();
    if (at < 0 || static_cast<std::size_t>(at) >= recipe_.steps.size())
        return;
    recipe_.steps.erase(recipe_.steps.begin() + at);
    fillSteps();
    rename();
}

// `by` is -1 or 1. The current step swaps with its neighbour; at either end nothing changes. The
// selection moves with the step.
void TfrmRecipe::moveStep(int by) {
    const int at = steps_->currentRow();
    const int to = at + by;
    if (at < 0 || to < 0 || to >= static_cast<int>(recipe_.steps.size()))
        return;
    std::swap(recipe_.steps[static_cast<std::size_t>(at)],
              recipe_.steps[static_cast<std::size_t>(to)]);
    fillSteps();
    steps_->setCurrentRow(to);
    rename();
}

// A drag moved an item: the steps follow the list's new order, read from
// the items, each of which still knows its step by caption and check.
void TfrmRecipe::stepsMoved() {
    if (filling_)
        return;
    // Example: steps A, B, C with indices 0, 1, 2, dragged to C, A, B, read back as 2, 0, 1. If an
    // index is missing, out of range or repeated, `reordered` comes up short, recipe_ is kept, and
    // fillSteps puts the items back in recipe order.
    std::vector<RecipeStep> old = recipe_.steps;
    std::vector<bool> taken(old.size(), false);
    std::vector<RecipeStep> reordered;
    for (int row = 0; row < steps_->count(); ++row) {
        const QListWidgetItem* item = steps_->item(row);
        const int index = item->data(Qt::UserRole).toInt();
        if (index >= 0 && static_cast<std::size_t>(index) < old.size() &&
            !taken[static_cast<std::size_t>(index)]) {
            reordered.push_back(old[static_cast<std::size_t>(index)]);
            taken[static_cast<std::size_t>(index)] = true;
        }
    }
    if (reordered.size() == old.size())
        recipe_.steps = std::move(reordered);
    fillSteps();
    rename();
}

// removeRow deletes the row's widgets, and their connections to the step go with them.
void TfrmRecipe::clearSettings() {
    while (settings_->rowCount() > 0)
        settings_->removeRow(0);
}

// The form is always cleared first, so with no step selected, or while filling, it stays empty.
void TfrmRecipe::showSettings() {
    clearSettings();
    const int at = steps_->currentRow();
    if (filling_ || at < 0 || static_cast<std::size_t>(at) >= recipe_.steps.size())
        return;
    const RecipeStep& step = recipe_.steps[static_cast<std::size_t>(at)];
    // The binder finds the step by index at every edit, through at(), and never holds a reference
    // into recipe_.steps, which add, remove and move change.
    const auto index = static_cast<std::size_t>(at);
    SettingsBinder bind(
        *settings_, [this, index]() -> RecipeStep& { return recipe_.steps.at(index); },
        [this] { rename(); });
    using S = RecipeStep;
    switch (step.kind) {
    case StepKind::Replace:
        bind.text(tr("查找"), &S::find);
        bind.text(tr("替换为"), &S::with);
        bind.flag(tr("正则表达式"), &S::regex);
        bind.flag(tr("不区分大小写"), &S::ignoreCase);
        break;
    case StepKind::Template:
        bind.text(tr("模板"), &S::pattern);
        bind.number(tr("起始"), &S::start, -999999, 999999);
        bind.number(tr("步长"), &S::step, -9999, 9999);
        bind.text(tr("计数器重新开始（folder 或字段）"), &S::per);
        break;
    case StepKind::Date:
        bind.text(tr("格式"), &S::pattern);
        break;
    case StepKind::Map:
        bind.text(tr("工作簿"), &S::workbook);
        bind.text(tr("工作表"), &S::sheet);
        bind.text(tr("键列"), &S::keyColumn);
        bind.text(tr("值列"), &S::valueColumn);
        bind.text(tr("键取自字段"), &S::keyField);
        break;
    case StepKind::Plate:
        bind.text(tr("工作簿"), &S::workbook);
        bind.text(tr("工作表"), &S::sheet);
        bind.number(tr("第几块板"), &S::block, 1, 1000);
        bind.text(tr("孔取自字段"), &S::keyField);
        break;
    case StepKind::Case:
        bind.choice<CaseMode>(tr("改为"), &S::caseMode,
                              {{CaseMode::Lower, tr("小写")},
                               {CaseMode::Upper, tr("大写")},
                               {CaseMode::Title, tr("词首大写")},
                               {CaseMode::Sentence, tr("句首大写")}});
        break;
    case StepKind::Pinyin:
        bind.choice<PinyinTones>(tr("声调"), &S::tones,
                                 {{PinyinTones::None, tr("不带声调")},
                                  {PinyinTones::Marks, tr("声调符号")},
                                  {PinyinTones::Numbers, tr("声调数字")}});
        bind.text(tr("音节之间"), &S::separator);
        bind.flag(tr("音节首字母大写"), &S::capitals);
        break;
    case StepKind::Chinese:
        bind.flag(tr("转为繁体（否则转为简体）"), &S::toTraditional);
        break;
    // This kind has no settings, so the form stays empty.
    case StepKind::Translit:
        break;
    case StepKind::Insert:
        bind.text(tr("文字"), &S::text);
        bind.number(tr("位置"), &S::position, 0, 10000);
        bind.flag(tr("从末尾数"), &S::fromEnd);
        bind.text(tr("插在此文字之前"), &S::before);
        bind.text(tr("插在此文字之后"), &S::after);
        break;
    case StepKind::Remove:
        bind.choice<RemoveWhat>(tr("删除"), &S::remove,
                                {{RemoveWhat::Range, tr("一段位置")},
                                 {RemoveWhat::Digits, tr("数字")},
                                 {RemoveWhat::Blanks, tr("空白")},
                                 {RemoveWhat::Punctuation, tr("标点")},
                                 {RemoveWhat::Outside, tr("所选字符以外的")}});
        bind.number(tr("位置"), &S::position, 0, 10000);
        bind.number(tr("个数"), &S::count, 0, 10000);
        bind.flag(tr("从末尾数"), &S::fromEnd);
        bind.text(tr("保留的字符"), &S::keep);
        break;
    case StepKind::Trim:
        bind.flag(tr("中间连续的空白并为一个"), &S::collapse);
        break;
    case StepKind::Pad:
        bind.number(tr("宽度"), &S::width, 1, 64);
        break;
    }
}

TfrmRecipe::~TfrmRecipe() = default;

// Only the first call with a non-empty function makes BackgroundNaming; later calls just replace
// the function the view is asked through.
void TfrmRecipe::setLastRowInView(std::function<int()> lastRow) {
    lastRowInView_ = std::move(lastRow);
    if (background_ || !lastRowInView_)
        return;
    // The names come back through this window's event loop, and only the
    // newest edit's are written.
    background_ = std::make_unique<BackgroundNaming>(
        list_, fileSystem_, [this](std::uint64_t job, RecipeNames names) {
            // The names are moved into a call queued on this window's thread, so wholeNamesArrived
            // runs on the thread that owns the list.
            QMetaObject::invokeMethod(
                this,
                [this, job, names = std::move(names)]() mutable {
                    wholeNamesArrived(job, std::move(names));
                },
                Qt::QueuedConnection);
        });
}

// Names the list by the recipe as it stands, writing column 3 at once so the
// grid follows; a recipe that cannot be used leaves the names of the last
// one that could and says why.
void TfrmRecipe::rename() {
    try {
        // Building the chain is what throws for an unusable recipe. It comes first, so named_,
        // job_ and any running background job are left as they were.
        RecipeChain chain(recipe_, list_.locale());
        // named_ records the last recipe that could be used; finishNaming uses it when the current
        // one cannot be.
        named_ = recipe_;
        // The job number rises before the cancel, so names from the old job still waiting in the
        // event queue are dropped by wholeNamesArrived.
        ++job_;
        if (background_)
            background_->cancel();
        const int current = list_.currentCell().row;
        if (renameRowsInView(chain, current))
            return;
        // The current row is passed as stagesOfRow, so the stages shown are that row's.
        const RecipeNames names = chain.preview(list_, folders_, fields_, current);
        writeRecipeNames(list_, names);
        showNames(names);
    } catch (const RecipeError& error) {
        status_ = QString::fromUtf8(error.what());
        problem_->setText(status_);
    }
}

// Over a list longer than the view: the rows down to the last in view now,
// the whole list on the background's thread. False where the list is named
// whole here.
bool TfrmRecipe::renameRowsInView(RecipeChain& chain, int current) {
    // Example: a list of 101 rows, the header and 100 files, with last at 100, gets false and is
    // named whole here; so does last = -1, all rows shown.
    const int last = lastRowInView_ ? lastRowInView_() : -1;
    if (!background_ || last < 0 || last >= list_.RowCount() - 1)
        return false;
    // Past rowsNamedAtOnce rows, nothing is named here and the view waits for the background.
    if (last <= rowsNamedAtOnce) {
        const RecipeNames names = chain.preview(list_, folders_, fields_, current, last);
        writeRecipeNames(list_, names);
        // The stages are shown only when the current row is among the rows just named.
        if (current <= last)
            showStages(names.stages);
    }
    // Stays false until the whole names arrive, or finishNaming or restoreNames runs.
    wholeNamed_ = false;
    problem_->setText(tr("正在为其余的行命名……"));
    // The chain is moved into the background job, so it is not used here after this call.
    background_->start(job_, std::move(chain), current);
    return true;
}

void TfrmRecipe::wholeNamesArrived(std::uint64_t job, RecipeNames names) {
    // wholeNamed_ is already true when finishNaming or restoreNames has dealt with the list since
    // this job started.
    if (job != job_ || wholeNamed_)
        return; // an edit came since, or the names were made here
    writeRecipeNames(list_, names);
    showNames(names);
}

void TfrmRecipe::finishNaming() {
    if (wholeNamed_)
        return;
    // wholeNamed_ is false only after renameRowsInView, which needs background_, so background_
    // exists here. Raising job_ first drops any names the background still posts.
    ++job_;
    background_->cancel();
    try {
        // named_ rather than recipe_, since the recipe as it stands may not be usable, and the
        // list's names follow named_.
        RecipeChain chain(named_, list_.locale());
        const RecipeNames names = chain.preview(list_, folders_, fields_, list_.currentCell().row);
        writeRecipeNames(list_, names);
        showNames(names);
    } catch (const RecipeError& error) { // a workbook changed under the panel
        status_ = QString::fromUtf8(error.what());
        problem_->setText(status_);
    }
}

void TfrmRecipe::showNames(const RecipeNames& names) {
    // Every path that writes the whole list's names ends here, so this is where wholeNamed_ is
    // set.
    wholeNamed_ = true;
    status_ = QString::fromStdString(recipeStatusText(names));
    problem_->setText(status_ + clashingRows(names));
    showStages(names.stages);
}

// No stages clears the label; otherwise the old name and each step's result are joined with
// arrows.
void TfrmRecipe::showStages(const std::vector<std::string>& stages) {
    QStringList shown;
    for (const std::string& stage : stages)
        shown << fromUtf8(stage);
    stages_->setText(shown.isEmpty()
                         ? QString()
                         : tr("当前行每步之后的名称：%1").arg(shown.join(QStringLiteral(" → "))));
}

// The rows that will clash, by their numbers in the grid, the first few.
QString TfrmRecipe::clashingRows(const RecipeNames& names) const {
    // The index in names.rows is the grid's row number, since row 0 is the header. At most 10 rows
    // are listed. Example: 12 clashes lists the first 10 followed by "…".
    QStringList rows;
    for (std::size_t row = 1; row < names.rows.size() && rows.size() < 10; ++row)
        if (names.rows[row].mark == RowMark::Clashes)
            rows << QString::number(row);
    if (rows.isEmpty())
        return {};
    if (names.clashes > rows.size())
        rows << QStringLiteral("…");
    return QLatin1Char('\n') + tr("冲突的行：%1").arg(rows.join(QStringLiteral(", ")));
}

QString TfrmRecipe::statusText() const {
    return status_;
}

// Only the first 8 paths are kept, and the menu is rebuilt from them.
void TfrmRecipe::setRecentFiles(const QStringList& paths) {
    recent_ = paths.mid(0, 8);
    recentMenu_->clear();
    for (const QString& path : recent_)
        recentMenu_->addAction(path, this, [this, path] { openRecipe(path); });
}

// Moves the path to the front without repeating it. Example: [a, b, c] with b gives [b, a, c]; a
// ninth path drops the oldest.
void TfrmRecipe::remember(const QString& path) {
    QStringList paths = recent_;
    paths.removeAll(path);
    paths.prepend(path);
    setRecentFiles(paths);
}

bool TfrmRecipe::openRecipe(const QString& path) {
    try {
        // Only RecipeFileError from reading is caught; setRecipe's rename() handles a recipe that
        // cannot be used. On a failed read the recipe stays as it was and the path is not
        // remembered.
        setRecipe(readRecipeFile(path.toStdString()));
        remember(path);
        return true;
    } catch (const RecipeFileError& error) {
        problem_->setText(QString::fromUtf8(error.what()));
        return false;
    }
}

bool TfrmRecipe::saveRecipe(const QString& path) {
    try {
        // Saves recipe_ as it stands, even when it cannot be used, not named_. The translated text
        // becomes the file's first comment line.
        writeRecipeFile(path.toStdString(), recipe_,
                        tr("由 Quorbel 窗口写出的换名配方").toStdString());
        remember(path);
        return true;
    } catch (const RecipeFileError& error) {
        problem_->setText(QString::fromUtf8(error.what()));
        return false;
    }
}

void TfrmRecipe::accept() {
    // Names the whole list before the dialog closes, so the list never keeps only the rows in
    // view.
    finishNaming();
    QDialog::accept();
}

void TfrmRecipe::reject() {
    restoreNames();
    QDialog::reject();
}

void TfrmRecipe::restoreNames() {
    ++job_;
    // With wholeNamed_ set, a later finishNaming does nothing and overwrites none of the restored
    // names.
    wholeNamed_ = true; // the names given back are whole
    if (background_)
        background_->cancel();
    list_.beginUpdate();
    // Row 0, the header, is skipped. The loop stops at whichever is shorter, the list now or the
    // snapshot, so rows added since opening are left alone.
    for (int row = 1; row < list_.RowCount() && static_cast<std::size_t>(row) < typed_.size();
         ++row) {
        list_.setCell(RenameList::NewName, row, typed_[static_cast<std::size_t>(row)]);
        list_.setNameMark(row, typedMarks_[static_cast<std::size_t>(row)]);
    }
    list_.endUpdate();
}

} // namespace quorbel
