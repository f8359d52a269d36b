/*
 * Stands in for the image editor behind the platform interfaces. Each call on the factory,
 * application, documents and layers becomes one text line appended to a shared EditorScript, which
 * tests read back to check the order of calls. The script also steers the fakes: its documents map
 * decides which paths open and what sizes and layer counts they report. Its failingCalls set makes
 * a call throw after it has been logged, and factoryFails makes creation throw. Each fake holds a
 * reference to the script, so the script must outlive the fakes it serves.
 */
#pragma once

// An image editor that records every call as a line of text and keeps documents as plain sizes.
// Calls can be made to fail by their recorded text. Safe to use from several workers at once.

#include "kernel/failure.h"
#include "platform/image_editor.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace stampwell::testing {

// Sizes are plain numbers that width() and height() return as they are; layerCount is what count()
// returns.
struct FakeDocumentSpec {
    double width = 100;
    double height = 100;
    int layerCount = 2;
};

class EditorScript {
public:
    std::map<std::string, FakeDocumentSpec> documents;  // by path; a path not listed fails to open
    std::set<std::string> failingCalls;                 // recorded texts that throw instead
    bool factoryFails = false;

    // The call is logged before the failure check, so a failing call still shows in log() as the
    // last line of its step, and the thrown text is the call after "fake failure: ".
    void record(const std::string& call) {
        std::lock_guard lock(mutex_);
        log_.push_back(call);
        if (failingCalls.count(call)) throw Failure(failure_number::EditorFailure, "fake failure: " + call);
    }
    // Returns a copy taken under the lock, so callers can iterate it while other calls keep
    // recording.
    std::vector<std::string> log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    // Takes the text between the first '(' and the final character of each saveAs line, skipping
    // lines in failingCalls because those threw: "a.psd.saveAs(/out/a.psd)" gives "/out/a.psd".
    std::vector<std::string> saved() const {
        std::vector<std::string> paths;
        for (const auto& call : log()) {
            if (call.find(".saveAs(") != std::string::npos && !failingCalls.count(call))
                paths.push_back(call.substr(call.find('(') + 1, call.size() - call.find('(') - 2));
        }
        return paths;
    }

private:
    // The lock covers log_ alone; the public fields are plain members that the test sets.
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
};

// An editor option as the number the script records.
template <class Option>
std::string optionNumber(Option option) {
    // Options are logged by their underlying integer, so expected logs hold numbers such as
    // "setTypeUnits(1)" rather than names.
    return std::to_string(static_cast<int>(option));
}

// Keeps the text after the last '/'. With no '/', find_last_of gives npos and npos + 1 wraps to 0,
// so "plain.psd" stays whole.
inline std::string tagOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// A layer known only by its tag; name() returns the tag, which is how move and setActiveLayer name
// the other layer in the log.
class FakeLayer : public platform::EditorLayer {
public:
    FakeLayer(EditorScript& script, std::string tag) : script_(script), tag_(std::move(tag)) {}
    std::string name() const override { return tag_; }
    void setName(const std::string& name) override { script_.record(tag_ + ".setName(" + name + ")"); }
    void move(const platform::EditorLayer& relativeTo, platform::LayerPlacement placement) override {
        script_.record(tag_ + ".move(" + relativeTo.name() + "," + optionNumber(placement) + ")");
    }

private:
    EditorScript& script_;
    std::string tag_;
};

// One object acts as document, layer list and selection, so layers() and selection() return *this
// and every call is logged under the same tag, e.g. "a.psd.selectAll".
class FakeDocument : public platform::EditorDocument, public platform::EditorLayers, public platform::EditorSelection {
public:
    FakeDocument(EditorScript& script, std::string tag, FakeDocumentSpec spec)
        : script_(script), tag_(std::move(tag)), spec_(spec) {}

    const std::string& tag() const { return tag_; }
    platform::EditorLayers& layers() override { return *this; }
    int count() const override {
        script_.record(tag_ + ".layers.count");
        return spec_.layerCount;
    }
    // No layers are stored: each call builds a new FakeLayer tagged by index, so item(1) on a.psd
    // gives "a.psd.layer1".
    platform::LayerHandle item(int index) const override {
        script_.record(tag_ + ".layers.item(" + std::to_string(index) + ")");
        return std::make_shared<FakeLayer>(script_, tag_ + ".layer" + std::to_string(index));
    }
    platform::LayerHandle activeLayer() override {
        script_.record(tag_ + ".activeLayer");
        return std::make_shared<FakeLayer>(script_, tag_ + ".active");
    }
    void setActiveLayer(const platform::LayerHandle& layer) override {
        script_.record(tag_ + ".setActiveLayer(" + layer->name() + ")");
    }
    void flatten() override { script_.record(tag_ + ".flatten"); }
    void mergeVisibleLayers() override { script_.record(tag_ + ".mergeVisibleLayers"); }
    platform::EditorSelection& selection() override { return *this; }
    void selectAll() override { script_.record(tag_ + ".selectAll"); }
    void copy() override { script_.record(tag_ + ".copy"); }
    // Logs each point of the region as "(x,y)" in the order given, with nothing between points.
    void select(const platform::Region& region) override {
        std::string text;
        for (const auto& [x, y] : region) text += "(" + number(x) + "," + number(y) + ")";
        script_.record(tag_ + ".select" + text);
    }
    double width() const override {
        script_.record(tag_ + ".width");
        return spec_.width;
    }
    double height() const override {
        script_.record(tag_ + ".height");
        return spec_.height;
    }
    void paste() override { script_.record(tag_ + ".paste"); }
    void saveAs(const std::string& path) override { script_.record(tag_ + ".saveAs(" + path + ")"); }
    void close(platform::CloseMode mode) override { script_.record(tag_ + ".close(" + optionNumber(mode) + ")"); }

private:
    // Trims std::to_string's six decimals, first the trailing zeros and then a bare point: 400.0
    // gives "400.000000", then "400.", then "400"; 12.5 gives "12.5"; 0.0 gives "0".
    static std::string number(double value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }

    EditorScript& script_;
    std::string tag_;
    FakeDocumentSpec spec_;
};

class FakeApplication : public platform::EditorApplication, public platform::EditorPreferences {
public:
    explicit FakeApplication(EditorScript& script) : script_(script) {}

    platform::EditorPreferences& preferences() override { return *this; }
    // The getters return fixed values and the setters only log, so a read after a set still
    // returns the fixed value.
    platform::RulerUnit rulerUnits() const override {
        script_.record("rulerUnits");
        return platform::RulerUnit::Inches;
    }
    void setRulerUnits(platform::RulerUnit units) override {
        script_.record("setRulerUnits(" + optionNumber(units) + ")");
    }
    platform::TypeUnit typeUnits() const override {
        script_.record("typeUnits");
        return platform::TypeUnit::Points;
    }
    void setTypeUnits(platform::TypeUnit units) override {
        script_.record("setTypeUnits(" + optionNumber(units) + ")");
    }
    platform::DialogMode displayDialogs() const override {
        script_.record("displayDialogs");
        return platform::DialogMode::All;
    }
    void setDisplayDialogs(platform::DialogMode mode) override {
        script_.record("setDisplayDialogs(" + optionNumber(mode) + ")");
    }
    // The attempt is logged before the lookup, so a missing path still leaves "open(path)" in the
    // log; a found path gets a new FakeDocument tagged by its file name.
    platform::DocumentHandle open(const std::string& path) override {
        script_.record("open(" + path + ")");
        const auto found = script_.documents.find(path);
        if (found == script_.documents.end()) throw Failure(failure_number::EditorFailure, "cannot open " + path);
        return std::make_shared<FakeDocument>(script_, tagOf(path), found->second);
    }
    void setActiveDocument(const platform::DocumentHandle& document) override {
        // Documents not made by these fakes have no tag and are logged as "?".
        const auto* fake = dynamic_cast<const FakeDocument*>(document.get());
        script_.record("setActiveDocument(" + (fake ? fake->tag() : std::string("?")) + ")");
    }
    void quit() override { script_.record("quit"); }

private:
    EditorScript& script_;
};

class FakeEditorFactory : public platform::ImageEditorFactory {
public:
    explicit FakeEditorFactory(EditorScript& script) : script_(script) {}
    // "create" is logged even when factoryFails makes this throw, so a failed attach leaves
    // exactly one log line.
    std::unique_ptr<platform::EditorApplication> createApplication() override {
        script_.record("create");
        if (script_.factoryFails) throw Failure(429, "ActiveX component can't create object");
        return std::make_unique<FakeApplication>(script_);
    }

private:
    EditorScript& script_;
};

}  // namespace stampwell::testing
