/*
 * Builds the one fixed-size window from a design measured in twips, which twipsRect converts to
 * pixels, with every control's geometry taken relative to its parent frame or the window. The
 * constructor lays down frames, then controls, fonts, keyboard order and pointer watching, and
 * hands itself to the shared pointer last. The controls are read and set through the JobControls
 * and StartupWindow methods. Failures thrown by control handlers are caught by runControlHandler
 * and rethrown only when the program's own setter caused the change.
 */
#include "ui/main_window.h"

#include "kernel/failure.h"
#include "ui/captioned_progress_bar.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace stampwell::ui {

namespace {

// Client size in twips: 8040 / 15 = 536 and 7485 / 15 = 499 pixels.
inline constexpr int kClientWidthTwips = 8040;
inline constexpr int kClientHeightTwips = 7485;
// Failure number thrown by setFileListColumnWidth for a bad column.
inline constexpr int kIndexOutOfBounds = 35600;

const QString kListToolTip = QStringLiteral(
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of window "
    "to reveal full names.");

// setPointSizeF keeps fractional sizes such as the buttons' 11.25 points.
QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// Child widgets do not paint their palette's Window colour unless auto-fill is on, so both steps
// are needed.
void paintBackground(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// Geometry is relative to the parent: the path box at {240, 300, 5895, 345} inside its frame
// becomes (16, 20, 393, 23) pixels.
template <class Control>
Control* place(Control* control, const char* name, QRect twips) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return control;
}

// Every button gets the 11.25 point bold font, which applyFonts sets again after the window font.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, QRect twips) {
    auto* button = place(new QPushButton(caption, parent), name, twips);
    button->setFont(arialBold(11.25));
    return button;
}

}  // namespace

// The flags leave out a maximise button, matching the fixed size. fileList must outlive the
// window, because the list view keeps it as its model.
MainWindow::MainWindow(filelist::FileList& fileList, platform::qt::QtWindowPointer& pointer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      fileList_(fileList), pointer_(pointer) {
    setObjectName(QStringLiteral("Form1"));
    // The size can't be changed by the user.
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    paintBackground(*this, Qt::white);
    buildFrames();
    buildControls();
    applyFonts();
    applyKeyboardOrder();
    watchPointerFeedback();
    pointer_.setWindow(this);
}

void MainWindow::buildFrames() {
    // Frames are numbered 1, 2 and 4 by their names; frame() maps only those numbers.
    watermarkFrame_ = place(new QGroupBox(QStringLiteral("Watermark Image"), this), "Frame4", {120, 3750, 7800, 800});
    placementFrame_ =
        place(new QGroupBox(QStringLiteral("Watermark Placement"), this), "Frame2", {120, 4620, 7800, 800});
    outputFolderFrame_ =
        place(new QGroupBox(QStringLiteral("Save Results To This Folder"), this), "Frame1", {120, 5520, 7800, 795});
    // White until start-up calls applyButtonFaceColour.
    for (QGroupBox* frame : {outputFolderFrame_, placementFrame_, watermarkFrame_}) paintBackground(*frame, Qt::white);
}

void MainWindow::buildControls() {
    listView_ = place(new QTreeView(this), "ListView1", {120, 120, 7800, 2535});
    listView_->setModel(&fileList_);
    // The view uses the list's own selection model, so a selection made in the view is the one the
    // list reports.
    listView_->setSelectionModel(fileList_.selectionModel());
    listView_->setRootIsDecorated(false);
    listView_->setItemsExpandable(false);
    listView_->setUniformRowHeights(true);
    // The one column may be dragged wider than the list, so the full names can be read.
    listView_->header()->setStretchLastSection(false);
    listView_->setHeaderHidden(true);  // start-up adds the column
    listView_->setToolTip(kListToolTip);

    // pushButtons_[n - 1] holds PushButton n; pushButton() and the keyboard order depend on this.
    auto& buttons = pushButtons_;
    buttons[0] = makeButton(this, "PushButton1", QStringLiteral("Add Photoshop File(s)"), {120, 2750, 3840, 405});
    buttons[2] = makeButton(this, "PushButton3", QStringLiteral("Add All File(s) In Folder"), {4080, 2750, 3840, 405});
    buttons[4] = makeButton(this, "PushButton5", QStringLiteral("Clear List"), {120, 3260, 3840, 405});
    buttons[5] = makeButton(this, "PushButton6", QStringLiteral("Load Sample/Example Files"), {4080, 3260, 3840, 405});

    watermarkPathBox_ = place(new QLineEdit(watermarkFrame_), "Text1", {240, 300, 5895, 345});
    buttons[3] = makeButton(watermarkFrame_, "PushButton4", QStringLiteral("..."), {6240, 300, 600, 345});
    buttons[7] = makeButton(watermarkFrame_, "PushButton8", QStringLiteral("?"), {6960, 300, 600, 345});

    placementBox_ = place(new QComboBox(placementFrame_), "Combo1", {240, 300, 7320, 345});
    // The box's changes are only forwarded as signals; what they do is wired elsewhere.
    connect(placementBox_, &QComboBox::currentIndexChanged, this, &MainWindow::placementChosen);
    connect(placementBox_, &QComboBox::currentTextChanged, this, &MainWindow::placementTextChanged);

    outputFolderBox_ = place(new QLineEdit(outputFolderFrame_), "Text2", {240, 300, 6600, 345});
    connect(outputFolderBox_, &QLineEdit::textChanged, this, &MainWindow::outputFolderChanged);
    buttons[6] = makeButton(outputFolderFrame_, "PushButton7", QStringLiteral("..."), {6960, 300, 600, 345});

    buttons[1] = makeButton(this, "PushButton2", QStringLiteral("Start Applying Watermark"), {120, 6435, 7800, 405});

    // The range 0 to 100 matches the clamp in setProgress.
    progressBar_ = place(new CaptionedProgressBar(this), "ProgressBar1", {120, 6960, 7800, 405});
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(true);
    progressBar_->setAlignment(Qt::AlignCenter);
    progressBar_->setCaption(QStringLiteral("Progress Bar"));
}

// The 9 point bold font is inherited by every child that has no font of its own.
void MainWindow::applyFonts() {
    setFont(arialBold(9));
    for (QPushButton* button : pushButtons_) button->setFont(arialBold(11.25));
}

// The designed order of all sixteen controls, including ones that can't take focus.
void MainWindow::applyKeyboardOrder() {
    const std::array<QWidget*, 16> designed = {listView_,          progressBar_,      placementFrame_, placementBox_,
                                               watermarkFrame_,    watermarkPathBox_, pushButtons_[3], pushButtons_[0],
                                               pushButtons_[2],    pushButtons_[1],   pushButtons_[4], pushButtons_[5],
                                               outputFolderFrame_, outputFolderBox_,  pushButtons_[6], pushButtons_[7]};
    // Frames and the progress bar take no focus; Qt only chains widgets that do.
    QWidget* previous = nullptr;
    for (QWidget* widget : designed) {
        // Skipping a widget without focus keeps the chain unbroken: each widget that takes focus
        // links to the last one that did.
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous) setTabOrder(previous, widget);
        previous = widget;
    }
}

// Numbers are 1-based; 0 or 9 gives nullptr.
QPushButton* MainWindow::pushButton(int number) const {
    return number >= 1 && number <= 8 ? pushButtons_[number - 1] : nullptr;
}

// There is no Frame3, so 3 gives nullptr like any other unknown number.
QGroupBox* MainWindow::frame(int number) const {
    switch (number) {
    case 1: return outputFolderFrame_;
    case 2: return placementFrame_;
    case 4: return watermarkFrame_;
    default: return nullptr;
    }
}

QProgressBar* MainWindow::progressBar() const { return progressBar_; }

void MainWindow::centreOnScreen() {
    // Falls back to the primary screen; with no screen at all the window stays where it is.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameSize(), screen->availableGeometry()).topLeft());
}

void MainWindow::setCaption(const QString& caption) { setWindowTitle(caption); }

void MainWindow::setProgramIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/stampwell/icons/stampwell-%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
}

void MainWindow::applyButtonFaceColour() {
    // Replaces the white backgrounds with the style's button colour on the window and all three
    // frames.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    paintBackground(*this, buttonFace);
    for (QGroupBox* frame : {outputFolderFrame_, placementFrame_, watermarkFrame_}) paintBackground(*frame, buttonFace);
}

void MainWindow::loadCustomPointer(const QString& path) {
    pointer_.setCustomCursor(platform::qt::loadCursorFile(path));
}

// The header text lives in the model's column 0; the view's header is only shown now.
void MainWindow::addFileListColumn(const QString& header) {
    fileList_.setHeaderData(0, Qt::Horizontal, header);
    listView_->setHeaderHidden(false);
}

void MainWindow::setFileListColumnWidth(int column, int twips) {
    // Columns are 1-based and fail while the header is still hidden. Column 1 with a 3000 twip
    // width resizes section 0 to 200 pixels.
    if (column < 1 || column > listView_->header()->count() || listView_->isHeaderHidden())
        throw Failure(kIndexOutOfBounds, "Index out of bounds");
    listView_->header()->resizeSection(column - 1, twipsToPixels(twips));
}

// Appending never selects a line; only start-up's restore and the user do.
void MainWindow::addPlacementLine(const QString& line) {
    // QComboBox selects the first item added to an empty box; restoring the saved index, for
    // example -1, undoes that, and the blocker keeps placementChosen from firing.
    const int selected = placementBox_->currentIndex();
    const QSignalBlocker quiet(placementBox_);
    placementBox_->addItem(line);
    placementBox_->setCurrentIndex(selected);
}

QString MainWindow::watermarkPath() const { return watermarkPathBox_->text(); }
void MainWindow::setWatermarkPath(const QString& path) { watermarkPathBox_->setText(path); }

int MainWindow::placementIndex() const { return placementBox_->currentIndex(); }

// Any exception is stored, not propagated. A user's edit leaves it stored until the next program
// change clears it, so it is dropped.
void MainWindow::runControlHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        handlerFailure_ = std::current_exception();
    }
}

template <class Change>
void MainWindow::changeAndRethrow(Change change) {
    // Clearing first keeps a failure left by an earlier user edit from being rethrown here.
    handlerFailure_ = nullptr;
    // Signals are delivered synchronously, so a handler run by runControlHandler during this call
    // has finished, and recorded any failure, before the check below.
    change();
    // std::exchange leaves the slot empty again after rethrowing.
    if (auto failure = std::exchange(handlerFailure_, nullptr)) std::rethrow_exception(failure);
}

void MainWindow::setPlacementIndex(int index) {
    // -1, which clears the selection, is allowed. With three lines, 3 fails before the box is
    // touched.
    if (index < -1 || index >= placementBox_->count())
        throw Failure(failure_number::InvalidPropertyValue, "Invalid property value");
    changeAndRethrow([&] { placementBox_->setCurrentIndex(index); });
}

QString MainWindow::outputFolder() const { return outputFolderBox_->text(); }
void MainWindow::setOutputFolder(const QString& text) {
    changeAndRethrow([&] { outputFolderBox_->setText(text); });
}

void MainWindow::setProgress(double percent, const QString& text) {
    // Rounded, then clamped: 49.5 shows 50, 120 shows 100, -2 shows 0.
    progressBar_->setValue(qBound(0, qRound(percent), 100));
    progressBar_->setCaption(text);
}

void MainWindow::watchPointerFeedback() {
    // Mouse tracking is needed for move events to arrive while no button is held.
    setMouseTracking(true);
    installEventFilter(this);
    for (QWidget* watched :
         std::initializer_list<QWidget*>{outputFolderFrame_, placementFrame_, watermarkFrame_, listView_->viewport()}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    for (QPushButton* button : pushButtons_) {
        button->setMouseTracking(true);
        button->installEventFilter(this);
    }
    // A move over a control must not also count as a move over the frame or window beneath it.
    for (QWidget* control : std::initializer_list<QWidget*>{listView_, listView_->viewport(), watermarkPathBox_,
                                                            outputFolderBox_, placementBox_, progressBar_})
        control->setAttribute(Qt::WA_NoMousePropagation);
    for (QPushButton* button : pushButtons_) button->setAttribute(Qt::WA_NoMousePropagation);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // The custom pointer is shown over any of the eight buttons and the default over
        // everything else watched.
        const bool overButton = std::find(pushButtons_.begin(), pushButtons_.end(), watched) != pushButtons_.end();
        showPointerUnlessBusy(overButton ? platform::PointerKind::Custom : platform::PointerKind::Default);
    }
    // The event is passed on, never consumed here.
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showPointerUnlessBusy(platform::PointerKind kind) {
    // A busy pointer set during a run is not replaced by moves; only whoever set it changes it.
    if (pointer_.pointer() == platform::PointerKind::Busy) return;
    pointer_.setPointer(kind);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Accepting lets the window close; the closed signal carries the close to whoever is
    // connected.
    event->accept();
    emit closed();
}

}  // namespace stampwell::ui
