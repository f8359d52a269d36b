/*
 * Drag reordering keeps the carried entry as a persistent model index and converts between the
 * list's 1-based positions and model rows. Each move over another entry swaps the two texts,
 * selects the reached entry and makes it the carried one.
 */
#include "filelist/entry_mover.h"

namespace stampwell::filelist {

void EntryMover::entryClicked() {
    const std::optional<int> selected = list_.selectedEntry();
    // Position 3 is row 2. With no selection the index is invalid, so nothing moves.
    movingEntry_ = selected ? QPersistentModelIndex(list_.index(*selected - 1)) : QPersistentModelIndex();
}

std::optional<int> EntryMover::movingPosition() const {
    if (!movingEntry_.isValid()) return std::nullopt;
    return movingEntry_.row() + 1;
}

std::optional<int> EntryMover::pointerMoved(std::optional<int> hitPosition, int screenRow) {
    if (!dragActive_ || !hitPosition || *hitPosition < 1 || *hitPosition > list_.entryCount()) return std::nullopt;
    const std::optional<int> moving = movingPosition();
    if (!moving) return std::nullopt;
    const int reached = *hitPosition;
    const QString carried = list_.entryText(*moving);
    // Equal texts, which include the carried entry reaching itself, leave nothing to swap.
    if (carried == list_.entryText(reached)) return std::nullopt;
    list_.setEntryText(*moving, list_.entryText(reached));
    list_.setEntryText(reached, carried);
    list_.selectEntry(reached);
    movingEntry_ = QPersistentModelIndex(list_.index(reached - 1));
    return scrollTargetFor(reached, screenRow);
}

std::optional<int> EntryMover::scrollTargetFor(int reachedPosition, int screenRow) const {
    // For example, screen row 300 with reached position 4 asks for 3, but with position 1 asks for
    // nothing. Rows 305 to 364 never scroll.
    if (screenRow < kScrollUpAboveScreenRow) {
        if (reachedPosition >= 2) return reachedPosition - 1;
    } else if (screenRow >= kScrollDownFromScreenRow) {
        if (reachedPosition + 1 <= list_.entryCount()) return reachedPosition + 1;
    }
    return std::nullopt;
}

}  // namespace stampwell::filelist
