/*
 * Entries live in a QStringList whose row is position minus 1. Every change goes through the
 * model's begin/end calls or dataChanged, so attached views redraw. Out-of-range positions are
 * ignored by setters and by removal, and give an empty string from entryText.
 */
#include "filelist/file_list.h"

namespace stampwell::filelist {

FileList::FileList(QObject* parent) : QAbstractListModel(parent), selection_(this) {}

void FileList::addEntry(const QString& text) {
    // Entries are only ever appended at the end, so the new row equals the current count.
    const int row = static_cast<int>(entries_.size());
    beginInsertRows({}, row, row);
    entries_.append(text);
    endInsertRows();
}

void FileList::removeEntryAt(int position) {
    const int row = position - 1;
    if (row < 0 || row >= entries_.size()) return;
    beginRemoveRows({}, row, row);
    entries_.removeAt(row);
    endRemoveRows();
}

void FileList::clearEntries() {
    // A reset rather than row removals tells views to drop everything, and the selection model
    // clears its selection.
    beginResetModel();
    entries_.clear();
    endResetModel();
}

int FileList::entryCount() const { return static_cast<int>(entries_.size()); }

QString FileList::entryText(int position) const {
    const int row = position - 1;
    return row >= 0 && row < entries_.size() ? entries_.at(row) : QString();
}

void FileList::setEntryText(int position, const QString& text) {
    const int row = position - 1;
    if (row < 0 || row >= entries_.size()) return;
    entries_[row] = text;
    // Only the display role is reported as changed, though data answers the edit role with the
    // same text.
    emit dataChanged(index(row), index(row), {Qt::DisplayRole});
}

std::optional<int> FileList::selectedEntry() const {
    const QModelIndex current = selection_.currentIndex();
    // The current index must also be selected, so a current but deselected row counts as no
    // selection.
    if (!current.isValid() || !selection_.isSelected(current)) return std::nullopt;
    return current.row() + 1;
}

void FileList::selectEntry(int position) {
    selection_.setCurrentIndex(index(position - 1), QItemSelectionModel::ClearAndSelect);
}

bool FileList::isPathInList(const QString& path) const {
    bool found = false;
    // Exact, case-sensitive comparison of whole paths; an empty list gives false.
    for (const QString& entry : entries_) found = found || entry == path;
    return found;
}

int FileList::rowCount(const QModelIndex& parent) const {
    // Flat list: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FileList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return entries_.at(index.row());
    return {};
}

QVariant FileList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Photoshop File(s)");
    return {};
}

}  // namespace stampwell::filelist
