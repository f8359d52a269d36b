#pragma once

// Form1, the program's one working window: the layout, fonts, keyboard order and pointer feedback of
// its design, and the controls that start-up and the job read and fill. What the controls do when
// used is wired from outside (file_list_handlers, job_handlers, choice_wiring).

#include "app/startup_window.h"
#include "filelist/file_list.h"
#include "kernel/job_controls.h"
#include "platform/qt/qt_window_pointer.h"

#include <QWidget>
#include <array>
#include <exception>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace stampwell::ui {

class CaptionedProgressBar;

class MainWindow : public QWidget, public app::StartupWindow, public kernel::JobControls {
    Q_OBJECT
public:
    MainWindow(filelist::FileList& fileList, platform::qt::QtWindowPointer& pointer, QWidget* parent = nullptr);

    QPushButton* pushButton(int number) const;  // PushButton1 to PushButton8
    QGroupBox* frame(int number) const;         // Frame1, Frame2 or Frame4
    QTreeView* listView() const { return listView_; }
    QLineEdit* watermarkPathBox() const { return watermarkPathBox_; }
    QLineEdit* outputFolderBox() const { return outputFolderBox_; }
    QComboBox* placementBox() const { return placementBox_; }
    QProgressBar* progressBar() const;
    platform::WindowPointer& pointer() const { return pointer_; }

    // Runs an untrapped control handler. Its failure belongs to whoever changed the control: the
    // program's own change (setPlacementIndex, setOutputFolder) rethrows it, a user's edit drops it.
    void runControlHandler(const std::function<void()>& handler);

    // Before the window is first shown: it opens in the middle of its screen.
    void centreOnScreen();

    // StartupWindow
    void setCaption(const QString& caption) override;
    void setProgramIcon() override;
    void applyButtonFaceColour() override;
    void loadCustomPointer(const QString& path) override;
    void addFileListColumn(const QString& header) override;
    void setFileListColumnWidth(int column, int twips) override;
    void addPlacementLine(const QString& line) override;
    kernel::JobControls& jobControls() override { return *this; }

    // JobControls
    QString watermarkPath() const override;
    void setWatermarkPath(const QString& path) override;
    int placementIndex() const override;
    void setPlacementIndex(int index) override;
    QString outputFolder() const override;
    void setOutputFolder(const QString& text) override;
    void setProgress(double percent, const QString& text) override;

signals:
    void placementChosen();       // Combo1's selection changed, by the user or the program
    void placementTextChanged();  // Combo1's text changed
    void outputFolderChanged();   // Text2's text changed, by a keystroke or the program
    void closed();                // the user closed the window

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildFrames();
    void applyFonts();
    void applyKeyboardOrder();
    void watchPointerFeedback();
    void showPointerUnlessBusy(platform::PointerKind kind);
    template <class Change>
    void changeAndRethrow(Change change);

    filelist::FileList& fileList_;
    platform::qt::QtWindowPointer& pointer_;
    std::array<QPushButton*, 8> pushButtons_{};
    QGroupBox* outputFolderFrame_ = nullptr;
    QGroupBox* placementFrame_ = nullptr;
    QGroupBox* watermarkFrame_ = nullptr;
    QTreeView* listView_ = nullptr;
    QLineEdit* watermarkPathBox_ = nullptr;
    QLineEdit* outputFolderBox_ = nullptr;
    QComboBox* placementBox_ = nullptr;
    CaptionedProgressBar* progressBar_ = nullptr;
    std::exception_ptr handlerFailure_;
};

}  // namespace stampwell::ui
