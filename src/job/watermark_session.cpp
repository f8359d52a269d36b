/*
 * Drives the embedded image editor for one session. attachEditor saves the editor's ruler, type
 * and dialog settings and then switches them to pixels and no dialogs. prepare opens the
 * watermark, merges it and copies it, while prepareSharing borrows another session's watermark
 * instead. processEntry stamps one document through a StepSequence in which a failed step abandons
 * the entry, and it settles the output claim for every position. finish undoes only what was set
 * up, each piece under its own trapped line.
 */
#include "job/watermark_session.h"

#include "job/file_name.h"
#include "job/step_sequence.h"

namespace stampwell::job {

namespace {

// Failure numbers this file reports, for a missing editor and for an output already claimed in
// this run.
constexpr int kObjectNotSet = 91;
constexpr int kFileAlreadyExists = 58;
const std::string kWatermarkLayerName = "Watermark";

// The message gives the entry's file name but the full output path it collided on.
Failure outputTakenFailure(const QString& path, const QString& outputPath) {
    return Failure(kFileAlreadyExists,
                   QStringLiteral("%1 was not saved: another document of this run was already saved as %2")
                       .arg(fileNameOf(path), outputPath)
                       .toStdString());
}

}  // namespace

WatermarkSession::WatermarkSession(const RunInputs& inputs, platform::ImageEditorFactory& editorFactory,
                                   OutputClaims& claims)
    : inputs_(inputs), editorFactory_(editorFactory), claims_(claims) {}

WatermarkSession::~WatermarkSession() = default;

// If CreateEditor failed, every later editor step throws this Failure instead of dereferencing a
// null pointer.
platform::EditorApplication& WatermarkSession::editor() const {
    if (!editor_) throw Failure(kObjectNotSet, "Object variable or With block variable not set");
    return *editor_;
}

// The settings are read before they are changed so that finish can restore them. Any read that
// failed leaves its optional empty, and finish then skips restoring it.
void WatermarkSession::attachEditor(StepSequence& steps, RunObserver& observer) {
    using namespace run_line;
    steps.step(BusyPointer, [&] { observer.setPointer(platform::PointerKind::Busy); });
    steps.step(CreateEditor, [&] { editor_ = editorFactory_.createApplication(); });
    steps.step(ReadRulerUnits, [&] { savedRulerUnits_ = editor().preferences().rulerUnits(); });
    steps.step(ReadTypeUnits, [&] { savedTypeUnits_ = editor().preferences().typeUnits(); });
    steps.step(ReadDisplayDialogs, [&] { savedDisplayDialogs_ = editor().displayDialogs(); });
    steps.step(SetRulerUnits, [&] { editor().preferences().setRulerUnits(platform::RulerUnit::Pixels); });
    steps.step(SetTypeUnits, [&] { editor().preferences().setTypeUnits(platform::TypeUnit::Pixels); });
    steps.step(SetDisplayDialogs, [&] { editor().setDisplayDialogs(platform::DialogMode::None); });
}

// Copies the owner's watermark handle and marks it not owned, so this session's finish never
// closes it. Returns false if any editor step failed.
bool WatermarkSession::prepareSharing(const WatermarkSession& owner, RunObserver& observer) {
    StepSequence steps(observer);
    attachEditor(steps, observer);
    watermark_ = owner.watermark_;
    ownsWatermark_ = false;
    return !steps.failed();
}

bool WatermarkSession::prepare(const QString& watermarkPath, RunObserver& observer) {
    using namespace run_line;
    StepSequence steps(observer);
    attachEditor(steps, observer);
    steps.concerning(watermarkPath);
    steps.step(OpenWatermark, [&] { watermark_ = editor().open(watermarkPath.toStdString()); });
    // item(1) is treated as the top layer here, as in MoveLayerToTop.
    steps.step(ActivateWatermarkTopLayer, [&] { watermark_->setActiveLayer(watermark_->layers().item(1)); });
    steps.step(MergeWatermark, [&] {
        // A single-layer watermark is flattened; otherwise its visible layers are merged before
        // the whole image is selected and copied.
        if (watermark_->layers().count() <= 1) {
            watermark_->flatten();
        } else {
            watermark_->mergeVisibleLayers();
        }
    });
    steps.step(SelectAllWatermark, [&] { watermark_->selection().selectAll(); });
    steps.step(CopyWatermark, [&] { watermark_->selection().copy(); });
    return !steps.failed();
}

EntryResult WatermarkSession::processEntry(int position, RunObserver& observer) {
    using namespace run_line;
    EntryResult result;
    StepSequence steps(observer);
    platform::DocumentHandle target;
    bool saved = false;

    // Reading the entry is itself a step, so a bad position fails like any other step and leaves
    // path empty.
    steps.step(ReadEntry, [&] { result.path = inputs_.entryText(position); });
    steps.concerning(result.path);
    steps.step(ShowProgress, [&] {
        // Uses the current entry count; position 3 of 8 shows 37.5.
        const double percent = static_cast<double>(position) / inputs_.entryCount() * 100.0;
        observer.setProgress(percent, QStringLiteral("Processing: ") + fileNameOf(result.path));
    });
    steps.step(LetEventsRun, [&] { observer.letPendingEventsRun(); });
    steps.step(EntryBusyPointer, [&] { observer.setPointer(platform::PointerKind::Busy); });
    steps.step(OpenDocument, [&] { target = editor().open(result.path.toStdString()); });
    steps.step(ActivateDocument, [&] { editor().setActiveDocument(target); });
    // run_line::computeOffset is the step's line constant, and job::computeOffset is the geometry
    // function of the same name. The result lands in offset_, which buildRegion then reads.
    steps.step(run_line::computeOffset, [&] {
        const double targetWidth = target->width();
        const double targetHeight = target->height();
        const double watermarkWidth = watermark_->width();
        const double watermarkHeight = watermark_->height();
        job::computeOffset(inputs_.placementIndex(), targetWidth, targetHeight, watermarkWidth, watermarkHeight,
                           offset_);
    });
    platform::Region region;
    steps.step(run_line::buildRegion, [&] {
        const double watermarkWidth = watermark_->width();
        const double watermarkHeight = watermark_->height();
        region = job::buildRegion(offset_.x, offset_.y, watermarkWidth, watermarkHeight);
    });
    // The paste goes into this selection: a rectangle the watermark's size at the computed offset.
    steps.step(SelectRegion, [&] { target->selection().select(region); });
    steps.step(Paste, [&] { target->paste(); });
    steps.step(NameLayer, [&] { target->activeLayer()->setName(kWatermarkLayerName); });
    // Moves the pasted, active layer before the current item(1), putting it on top.
    steps.step(MoveLayerToTop, [&] {
        const platform::LayerHandle top = target->layers().item(1);
        target->activeLayer()->move(*top, platform::LayerPlacement::Before);
    });
    // Only the file name is kept, so two entries with the same name from different folders map to
    // one output path, which the claims check below catches.
    steps.step(OutputPath,
               [&] { result.outputPath = inputs_.outputFolder() + QChar(kPathSeparator) + fileNameOf(result.path); });
    // The claim is asked only when every step so far succeeded. A taken output is recorded as a
    // failure on SaveDocument's line, so saving and closing are abandoned and the open document is
    // discarded below.
    if (!steps.failed() && !claims_.mayWrite(position, result.outputPath)) {
        steps.fail(outputTakenFailure(result.path, result.outputPath), SaveDocument);
        result.outcome = EntryOutcome::OutputTaken;
    }
    steps.step(SaveDocument, [&] {
        target->saveAs(result.outputPath.toStdString());
        saved = true;
    });
    steps.step(CloseDocument, [&] {
        // Resetting target marks the document as closed, so the discard below is skipped.
        target->close(platform::CloseMode::Ask);
        target.reset();
    });

    if (target) {
        // The entry was abandoned; its failure is already reported, so a failing close adds nothing.
        try {
            target->close(platform::CloseMode::DiscardChanges);
        } catch (...) {
        }
    }
    // Saved overrides; otherwise an OutputTaken outcome set above stays, and everything else keeps
    // the default Failed.
    if (saved) result.outcome = EntryOutcome::Saved;
    // Settled for every position, with an empty path when nothing was saved.
    claims_.settle(position, saved ? result.outputPath : QString(), saved);
    return result;
}

// Guards skip what was never set up; the watermark is closed only when owned. Both handles are
// reset even if quitting failed, so a repeated call does nothing.
void WatermarkSession::finish(RunObserver& observer) {
    using namespace run_line;
    ObserverReporter reporter(observer);
    kernel::runTrapped(reporter, kRunLocation, [&](kernel::Trap& trap) {
        if (watermark_ && ownsWatermark_)
            trap.line(CloseWatermark, [&] { watermark_->close(platform::CloseMode::DiscardChanges); });
        if (editor_ && savedRulerUnits_)
            trap.line(RestoreRulerUnits, [&] { editor_->preferences().setRulerUnits(*savedRulerUnits_); });
        if (editor_ && savedTypeUnits_)
            trap.line(RestoreTypeUnits, [&] { editor_->preferences().setTypeUnits(*savedTypeUnits_); });
        if (editor_ && savedDisplayDialogs_)
            trap.line(RestoreDisplayDialogs, [&] { editor_->setDisplayDialogs(*savedDisplayDialogs_); });
        if (editor_) trap.line(QuitEditor, [&] { editor_->quit(); });
    });
    watermark_.reset();
    editor_.reset();
}

}  // namespace stampwell::job
