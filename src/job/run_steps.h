/*
 * Fixed numbers that the run attaches to each statement, so that a failure report names the step
 * that failed. They are grouped as preparation from 40 to 111, each entry from 130 to 260, and the
 * finish from 270 to 330.
 */
#pragma once

// The fixed line numbers of the run's statements: a failure report names the one that failed.

#include <QString>

namespace stampwell::job {

// The location text that every StepSequence failure report carries, together with one of these
// numbers.
inline const QString kRunLocation = QStringLiteral("in Markrun2021/08/31.Form1.PushButton2_Click ");

namespace run_line {
// preparation
inline constexpr int BusyPointer = 40;
inline constexpr int CreateEditor = 50;
inline constexpr int ReadRulerUnits = 60;
inline constexpr int ReadTypeUnits = 61;
inline constexpr int ReadDisplayDialogs = 62;
inline constexpr int SetRulerUnits = 70;
inline constexpr int SetTypeUnits = 71;
inline constexpr int SetDisplayDialogs = 72;
inline constexpr int OpenWatermark = 80;
inline constexpr int ActivateWatermarkTopLayer = 90;
inline constexpr int MergeWatermark = 100;
inline constexpr int SelectAllWatermark = 110;
inline constexpr int CopyWatermark = 111;
// each entry
inline constexpr int ReadEntry = 130;
inline constexpr int ShowProgress = 140;
inline constexpr int LetEventsRun = 160;
inline constexpr int EntryBusyPointer = 170;
inline constexpr int OpenDocument = 180;
inline constexpr int ActivateDocument = 181;
inline constexpr int computeOffset = 190;
inline constexpr int buildRegion = 200;
inline constexpr int SelectRegion = 210;
inline constexpr int Paste = 211;
inline constexpr int NameLayer = 220;
inline constexpr int MoveLayerToTop = 230;
inline constexpr int OutputPath = 240;
inline constexpr int SaveDocument = 250;
inline constexpr int CloseDocument = 260;
// finish
inline constexpr int CloseWatermark = 270;
// The restore steps take 280 to 282 in the same order as the reads at 60 to 62 and the sets at 70
// to 72.
inline constexpr int RestoreRulerUnits = 280;
inline constexpr int RestoreTypeUnits = 281;
inline constexpr int RestoreDisplayDialogs = 282;
inline constexpr int QuitEditor = 290;
inline constexpr int FinalEvents = 300;
inline constexpr int DefaultPointer = 310;
inline constexpr int ResetProgress = 320;
inline constexpr int ClosingMessage = 330;
}  // namespace run_line

}  // namespace stampwell::job
