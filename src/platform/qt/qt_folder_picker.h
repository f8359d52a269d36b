#pragma once

#include "platform/qt/qt_file_dialogs.h"
#include "platform/user_interaction.h"

#include <QPointer>
#include <QWidget>

namespace stampwell::platform::qt {

// The folder picker: Qt's own dialog in directory mode, opened at the remembered folder.
class QtFolderPicker : public FolderPicker {
public:
    explicit QtFolderPicker(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }
    void setRunner(FileDialogRunner runner) { runner_ = std::move(runner); }

    QString browseForFolder(const QString& prompt, const QString& initialFolder) override;

private:
    QPointer<QWidget> owner_;
    FileDialogRunner runner_;
};

// A chosen folder without its final separators; the root stays "/".
QString withoutFinalSeparator(const QString& folder);

}  // namespace stampwell::platform::qt
