#pragma once

#include "platform/user_interaction.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QFileDialog;

namespace stampwell::platform::qt {

// Runs a prepared dialog; true when the user accepted it. Tests replace it to choose for the user.
using FileDialogRunner = std::function<bool(QFileDialog&)>;

// The shared open-file dialog: Qt's own widget dialog, so it looks and behaves the same everywhere.
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    void setRunner(FileDialogRunner runner) { runner_ = std::move(runner); }

    // Cancelling clears the file name.
    void showOpen(CommonDialogState& dialog) override;

private:
    QPointer<QWidget> owner_;
    FileDialogRunner runner_;
};

// "Shown|pattern|Shown|pattern" as Qt name filters; the shown text stays as written.
QStringList nameFiltersFrom(const QString& filterText);

}  // namespace stampwell::platform::qt
