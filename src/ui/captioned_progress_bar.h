#pragma once

#include <QProgressBar>
#include <QString>

namespace stampwell::ui {

// A progress bar that shows its text verbatim; Qt's format would read "%v" in a file name as a number.
class CaptionedProgressBar : public QProgressBar {
public:
    explicit CaptionedProgressBar(QWidget* parent = nullptr) : QProgressBar(parent) {}

    QString text() const override { return caption_; }
    void setCaption(const QString& caption) {
        caption_ = caption;
        update();
    }

private:
    QString caption_;
};

}  // namespace stampwell::ui
