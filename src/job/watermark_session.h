#pragma once

// One editor application object working through a run: preparing the watermark once, stamping
// entries one by one, and finishing. The window uses one session; the command-line tool one per
// worker, all stamping the watermark the first prepared. Every statement carries its fixed line
// number for the failure report.

#include "job/output_claims.h"
#include "job/placement_geometry.h"
#include "job/run_inputs.h"
#include "job/run_observer.h"
#include "platform/image_editor.h"

#include <QString>
#include <memory>
#include <optional>

namespace stampwell::job {

class StepSequence;

enum class EntryOutcome { Saved, Failed, OutputTaken };

struct EntryResult {
    EntryOutcome outcome = EntryOutcome::Failed;
    QString path;        // the entry's text
    QString outputPath;  // empty when the entry failed before its output was named
};

class WatermarkSession {
public:
    WatermarkSession(const RunInputs& inputs, platform::ImageEditorFactory& editorFactory, OutputClaims& claims);
    ~WatermarkSession();

    // Attaches the editor and puts the watermark on its clipboard. The first failure is reported
    // and ends the preparation: pasting a stale or empty clipboard into every document helps nobody.
    bool prepare(const QString& watermarkPath, RunObserver& observer);

    // Attaches an editor of its own (made by the same factory, so sharing the clipboard) and works
    // with the watermark `owner` prepared: it is not opened, merged or copied again, so a run holds
    // one copy of it however many workers it has.
    bool prepareSharing(const WatermarkSession& owner, RunObserver& observer);

    // Stamps the entry at `position`; the first failing step is reported and abandons the entry,
    // whose document is then closed without saving: going on would rename the user's own layer,
    // or save a document without its watermark or at the previous document's offset.
    EntryResult processEntry(int position, RunObserver& observer);

    // Closes the watermark, restores the preferences read and quits the editor, as far as they were
    // set up. Each failure here is reported and the next step still runs.
    void finish(RunObserver& observer);

private:
    platform::EditorApplication& editor() const;
    void attachEditor(StepSequence& steps, RunObserver& observer);

    const RunInputs& inputs_;
    platform::ImageEditorFactory& editorFactory_;
    OutputClaims& claims_;
    std::unique_ptr<platform::EditorApplication> editor_;
    platform::DocumentHandle watermark_;
    bool ownsWatermark_ = true;  // false: another session's, read only
    std::optional<platform::RulerUnit> savedRulerUnits_;
    std::optional<platform::TypeUnit> savedTypeUnits_;
    std::optional<platform::DialogMode> savedDisplayDialogs_;
    Offset offset_;
};

}  // namespace stampwell::job
