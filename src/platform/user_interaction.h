#pragma once

// What the procedures ask of the person at the window: message boxes, the shared open-file dialog,
// the folder picker, the shell, the window's pointer and the event loop. The window implements these
// with Qt, the command-line tool with the terminal or no-ops, tests with scripted answers.

#include <QString>

namespace stampwell::platform {

enum class PointerKind : int { Default = 0, Arrow = 1, Busy = 11, Custom = 99 };

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Warning };
enum class MessageAnswer { Ok, Yes, No };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Modal; a carriage return in `text` starts a new line. An empty caption means the application title.
    virtual MessageAnswer show(const QString& text, const QString& caption = {},
                               MessageButtons buttons = MessageButtons::Ok, MessageIcon icon = MessageIcon::None) = 0;
};

// The window's one open-file dialog object. Its properties persist between uses: the watermark
// button does not clear the file name that an earlier use left.
struct CommonDialogState {
    QString fileName;
    int flags = 0;
    QString dialogTitle;
    QString filter;  // "Shown text|pattern|Shown text|pattern"
};

namespace dialog_flags {
inline constexpr int ReadOnly = 0x1;
inline constexpr int AllowMultiSelect = 0x200;
inline constexpr int Explorer = 0x80000;
inline constexpr int LongNames = 0x200000;
}  // namespace dialog_flags

inline constexpr int kDialogResultLimit = 30000;

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Shows the open-file dialog modally. On return `dialog.fileName` is empty (cancelled, where the
    // dialog clears it) or the result: one full path, or folder NUL name NUL name... for several.
    // A result longer than kDialogResultLimit characters throws Failure 20476 instead.
    virtual void showOpen(CommonDialogState& dialog) = 0;
};

class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // The chosen folder without a final separator (the root stays "/"), or "" when cancelled.
    virtual QString browseForFolder(const QString& prompt, const QString& initialFolder) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    virtual void openFolder(const QString& path) = 0;     // in the desktop's file manager
    virtual void openWebAddress(const QString& url) = 0;  // in the desktop's browser
};

class WindowPointer {
public:
    virtual ~WindowPointer() = default;
    virtual PointerKind pointer() const = 0;
    virtual void setPointer(PointerKind kind) = 0;
};

class EventPump {
public:
    virtual ~EventPump() = default;
    // Lets the window handle what is pending (repaints, clicks) and returns.
    virtual void processPendingEvents() = 0;
};

}  // namespace stampwell::platform
