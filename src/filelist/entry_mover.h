#pragma once

// Reordering the list by dragging: the text of the entry last clicked travels with the pointer by
// swapping places with each entry the pointer reaches while a button is held. The widget side feeds
// it the list's mouse events, the hit-tested position and the pointer's screen row.

#include "filelist/file_list.h"

#include <QPersistentModelIndex>
#include <optional>

namespace stampwell::filelist {

// Absolute screen rows, in pixels from the top of the screen, that make the list scroll while an
// entry is carried: above the first the entry before the reached one is brought into view, from the
// second on the entry after it.
inline constexpr int kScrollUpAboveScreenRow = 305;
inline constexpr int kScrollDownFromScreenRow = 365;

class EntryMover {
public:
    explicit EntryMover(FileList& list) : list_(list) {}

    void buttonPressed() { dragActive_ = true; }  // any button
    void buttonReleased() { dragActive_ = false; }
    // An entry was clicked: the selected entry becomes the one that moves.
    void entryClicked();

    // A move while a button is held, over `hitPosition` (1-based, none when over no entry).
    // Returns the position the list should scroll into view, if any.
    std::optional<int> pointerMoved(std::optional<int> hitPosition, int screenRow);

    bool dragActive() const { return dragActive_; }
    // None once the moving entry has been removed from the list.
    std::optional<int> movingPosition() const;

private:
    std::optional<int> scrollTargetFor(int reachedPosition, int screenRow) const;

    FileList& list_;
    bool dragActive_ = false;
    // Follows its entry through insertions and removals, and lapses when the entry is removed.
    QPersistentModelIndex movingEntry_;
};

}  // namespace stampwell::filelist
