#include "platform/qt/open_file_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace stampwell::platform::qt {

namespace {

// On the design's platform "*.*" matches every name; Qt's wildcard demands a dot.
QStringList qtPatterns(const QString& patterns) {
    QStringList result = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : result) {
        pattern = pattern.trimmed();
        if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    }
    return result;
}

bool namesAMissingFile(const QStringList& paths) {
    for (const QString& path : paths)
        if (!QFileInfo::exists(path)) return true;
    return false;
}

}  // namespace

OpenFileDialog::OpenFileDialog(QWidget* owner) : QFileDialog(owner) {
    setOption(QFileDialog::DontUseNativeDialog);
    // The widget dialog lays itself out on a grid with the file type on its last row.
    readOnly_ = new QCheckBox(tr("Open as read-only"), this);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(readOnly_, grid->rowCount(), 1);
    connect(this, &QFileDialog::filterSelected, this, &OpenFileDialog::applyPatternsOf);
    allowTypedNames();
}

void OpenFileDialog::setFilters(const QList<QPair<QString, QString>>& shownAndPatterns) {
    QStringList shown;
    patternsByFilter_.clear();
    for (const auto& [text, patterns] : shownAndPatterns) {
        shown << text;
        patternsByFilter_.insert(text, qtPatterns(patterns));
    }
    if (shown.isEmpty()) return;
    setNameFilters(shown);
    applyPatternsOf(shown.first());
}

void OpenFileDialog::setReadOnlyTicked(bool ticked) { readOnly_->setChecked(ticked); }

bool OpenFileDialog::readOnlyTicked() const { return readOnly_->isChecked(); }

// Runs after the dialog has applied the patterns it read from the shown text, and replaces them.
void OpenFileDialog::applyPatternsOf(const QString& shownFilter) {
    const auto found = patternsByFilter_.constFind(shownFilter);
    auto* model = findChild<QFileSystemModel*>();
    if (found != patternsByFilter_.constEnd() && model) model->setNameFilters(*found);
}

// Qt's existing-files mode greys out "Open" while the typed text names no file; here any typed
// text can be confirmed, and accept() hands it back as typed.
void OpenFileDialog::allowTypedNames() {
    auto* nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = findChild<QDialogButtonBox*>();
    if (!nameEdit || !buttons) return;
    connect(nameEdit, &QLineEdit::textChanged, this, [this, buttons](const QString& text) {
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        if (open && fileMode() == QFileDialog::ExistingFiles && !text.trimmed().isEmpty()) open->setEnabled(true);
    });
}

void OpenFileDialog::accept() {
    if (fileMode() == QFileDialog::ExistingFiles && namesAMissingFile(selectedFiles())) {
        QDialog::accept();  // skips Qt's "File not found" refusal
        return;
    }
    QFileDialog::accept();
}

}  // namespace stampwell::platform::qt
