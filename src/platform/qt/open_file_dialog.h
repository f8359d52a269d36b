#pragma once

// Qt's widget file dialog, taught three habits of the open-file dialog the window was designed with:
// a typed name that names no file is returned as typed, a "*.*" pattern selects every file (names
// without a dot too), and a "read-only" check box sits below the file type.

#include <QFileDialog>
#include <QHash>
#include <QStringList>

class QCheckBox;

namespace stampwell::platform::qt {

class OpenFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit OpenFileDialog(QWidget* owner);

    // Each shown filter with the patterns it selects ("*.psd;*.png"); the first is selected.
    void setFilters(const QList<QPair<QString, QString>>& shownAndPatterns);
    void setReadOnlyTicked(bool ticked);
    bool readOnlyTicked() const;

protected:
    void accept() override;

private:
    void applyPatternsOf(const QString& shownFilter);
    void allowTypedNames();

    QHash<QString, QStringList> patternsByFilter_;
    QCheckBox* readOnly_ = nullptr;
};

}  // namespace stampwell::platform::qt
