#pragma once

// The ordered list of documents that the next run will watermark. Each entry is only its text,
// kept exactly as the adding operation gave it. Positions count from 1. The list view displays this
// model; the selection lives in the model's own selection model so logic can read it without widgets.

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QStringList>
#include <optional>

namespace stampwell::filelist {

class FileList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileList(QObject* parent = nullptr);

    void addEntry(const QString& text);
    void removeEntryAt(int position);
    void clearEntries();
    int entryCount() const;
    QString entryText(int position) const;
    void setEntryText(int position, const QString& text);
    std::optional<int> selectedEntry() const;
    void selectEntry(int position);
    bool isPathInList(const QString& path) const;

    QItemSelectionModel* selectionModel() { return &selection_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList entries_;
    QItemSelectionModel selection_;
};

}  // namespace stampwell::filelist
