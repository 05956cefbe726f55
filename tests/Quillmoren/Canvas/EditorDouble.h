#pragma once

// Drives the Metal canvas as the editor screen does, over the real histories:
// choosing a tool, moving and releasing sliders, assigning images, and
// answering the canvas's reports. It does that and nothing more.

#include <memory>
#include <string>
#include <vector>

#include "Quillmoren/Canvas/CanvasView.h"
#include "Quillmoren/Canvas/ToolType.h"
#include "Quillmoren/Editor/EditorViewModel.h"
#include "Quillmoren/Editor/HistoryProvider.h"
#include "platform/ca/Transaction.h"
#include "platform/ns/Console.h"

namespace qmtest {

using quillmoren::AdjustValues;
using quillmoren::CanvasRenderType;
using quillmoren::CanvasView;
using quillmoren::ToolType;

class EditorDouble : public quillmoren::CanvasViewDelegate,
                     public quillmoren::CanvasDataSource,
                     public std::enable_shared_from_this<EditorDouble> {
public:
    static std::shared_ptr<EditorDouble> make(const std::shared_ptr<CanvasView>& canvas) {
        auto editor = std::make_shared<EditorDouble>();
        editor->canvasView = canvas;
        canvas->delegate = editor;
        canvas->dataSource = editor;
        return editor;
    }

    std::shared_ptr<quillmoren::HistoryProvider> global = std::make_shared<quillmoren::HistoryProvider>();
    std::shared_ptr<quillmoren::HistoryProvider> local = std::make_shared<quillmoren::HistoryProvider>();
    std::shared_ptr<quillmoren::EditorViewModel> model = std::make_shared<quillmoren::EditorViewModel>(
        quillmoren::HistoryMode::local, global, local, nullptr, nullptr);
    std::weak_ptr<CanvasView> canvasView;
    bool didUseMove = false, didUseShrink = false, didUseGrow = false;
    ToolType currentToolType = ToolType::none;

    // The sliders, at rest.
    struct FaceSliders {
        double head = 1, nose = 0, eye = 1, neck = 1, lips = 0;
    } face;
    struct BodySliders {
        double tall = 1, slim = 1, breast = 1, waist = 0, hips = 0;
    } body;
    AdjustValues adjust;

    // Every report of the canvas, in order: "commit", "endMove", "endShrink",
    // "endGrow", "face", "body".
    std::vector<std::string> reports;
    // What the canvas's offset was at each "face" and "body" report.
    std::vector<cg::Point> offsetsAtReports;

    CanvasView& canvas() const { return *canvasView.lock(); }

    // The image under edit changes (undo, redo, apply, cancel, a new session):
    // assigned, then reloaded explicitly.
    void show(std::shared_ptr<ui::Image> image) {
        canvas().setRelevantImage(std::move(image));
        canvas().reloadRelevantImage();
    }

    // Starts a session on `image`: the local history holds it alone.
    void open(std::shared_ptr<ui::Image> image) {
        local->removeAll();
        local->add(image);
        show(std::move(image));
    }

    // Undo in the current history; the move brush's stroke texture goes.
    void undo() {
        if (auto image = model->undo()) show(image);
        if (currentToolType == ToolType::move) canvas().tempTextureForManual = nullptr;
    }

    // A tool of a bar is chosen: the pending preview of the active tool is
    // baked, the sliders and the controls reset, then the canvas is told.
    void choose(ToolType tool) {
        if (currentToolType != ToolType::none && canvas().hasChanges) render(currentToolType, true, false);
        if (currentToolType != ToolType::none) {
            face = {};
            body = {};
            adjust = {};
            canvas().resetControls();
        }
        currentToolType = tool;
        canvas().renderType = renderTypeOf(tool);
        canvas().updateControlsVisibility();
        canvas().updateScrollState();
    }

    // The slider of the active face or body tool moves to `value`.
    void slide(double value) {
        slider(currentToolType) = value;
        canvas().hideControl(currentToolType);
        render(currentToolType, false, false);
    }

    // The slider is released: one commit to the history.
    void release() {
        canvas().showControl(currentToolType);
        render(currentToolType, false, true);
        canvas().commitChanges(true);
    }

    // An adjust slider moves; then is released.
    void slideAdjust(double AdjustValues::*value, double to) {
        adjust.*value = to;
        canvas().renderAdjust(adjust, false, false);
    }
    void releaseAdjust() {
        canvas().renderAdjust(adjust, false, true);
        canvas().commitChanges(true);
    }

    // The brush-size slider of the active brush.
    void slideBrushSize(double size) {
        auto* brush = activeBrush();
        if (!brush) return;
        brush->radius = size;
        if (brush != canvas().moveControl.get()) brush->position = {0.5, 0.5};
        brush->updateHighlightLayer();
    }
    void releaseBrushSize() {
        auto* brush = activeBrush();
        if (!brush) return;
        ca::Transaction::begin();
        ca::Transaction::setDisableActions(true);
        brush->highlightLayer->setBorderColor(ui::Color::clear());
        ca::Transaction::commit();
    }

    // ---- The canvas's reports ----
    void canvasViewDidCommit(std::shared_ptr<ui::Image> image) override {
        reports.push_back("commit");
        model->currentHistoryProvider().add(std::move(image));
        updateUI();
    }
    void canvasViewDidEndMove() override { reports.push_back("endMove"), didUseMove = true; }
    void canvasViewDidEndShrink() override { reports.push_back("endShrink"), didUseShrink = true; }
    void canvasViewDidEndGrow() override { reports.push_back("endGrow"), didUseGrow = true; }
    void canvasViewWillEditFaceControl() override {
        reports.push_back("face");
        offsetsAtReports.push_back(canvas().scrollView->contentOffset());
        if (canvas().hasChanges) commitFaceChanges();
        face = {};
    }
    void canvasViewWillEditBodyControl() override {
        reports.push_back("body");
        offsetsAtReports.push_back(canvas().scrollView->contentOffset());
        if (canvas().hasChanges) commitBodyChanges();
        body = {};
    }

    static CanvasRenderType renderTypeOf(ToolType tool) {
        const int number = static_cast<int>(tool);
        if (tool >= ToolType::move && tool <= ToolType::hips) return static_cast<CanvasRenderType>(number - 11);
        if (tool >= ToolType::brightness && tool <= ToolType::highlights) {
            return static_cast<CanvasRenderType>(number - 8);
        }
        return CanvasRenderType::none;
    }

private:
    void updateUI() { ns::print("model.historyMode =", model->historyMode()); }

    void commitFaceChanges() {
        switch (canvas().renderType) {
        case CanvasRenderType::head: case CanvasRenderType::nose: case CanvasRenderType::eye:
        case CanvasRenderType::neck: case CanvasRenderType::lips:
            render(currentToolType, true, false);
            break;
        default: break;
        }
    }

    void commitBodyChanges() {
        switch (canvas().renderType) {
        case CanvasRenderType::tall: case CanvasRenderType::slim: case CanvasRenderType::breast:
        case CanvasRenderType::waist: case CanvasRenderType::hips:
            render(currentToolType, true, false);
            break;
        default: break;
        }
    }

    double& slider(ToolType tool) {
        static double none = 0;
        switch (tool) {
        case ToolType::head: return face.head;
        case ToolType::nose: return face.nose;
        case ToolType::eye: return face.eye;
        case ToolType::neck: return face.neck;
        case ToolType::lips: return face.lips;
        case ToolType::tall: return body.tall;
        case ToolType::slim: return body.slim;
        case ToolType::breast: return body.breast;
        case ToolType::waist: return body.waist;
        case ToolType::hips: return body.hips;
        default: return none;
        }
    }

    void render(ToolType tool, bool bake, bool commit) {
        auto& c = canvas();
        const double value = slider(tool);
        switch (tool) {
        case ToolType::head: c.renderHead(bake, commit, value); break;
        case ToolType::nose: c.renderNose(bake, commit, value); break;
        case ToolType::eye: c.renderEye(bake, commit, value); break;
        case ToolType::neck: c.renderNeck(bake, commit, value); break;
        case ToolType::lips: c.renderLips(bake, commit, value); break;
        case ToolType::tall: c.renderTall(bake, commit, value); break;
        case ToolType::slim: c.renderSlim(bake, commit, value); break;
        case ToolType::breast: c.renderBreast(bake, commit, value); break;
        case ToolType::waist: c.renderWaist(bake, commit, value); break;
        case ToolType::hips: c.renderHips(bake, commit, value); break;
        default: break;
        }
    }

    quillmoren::BrushControl* activeBrush() const {
        switch (currentToolType) {
        case ToolType::move: return canvas().moveControl.get();
        case ToolType::shrink: return canvas().shrinkControl.get();
        case ToolType::grow: return canvas().growControl.get();
        default: return nullptr;
        }
    }
};

}  // namespace qmtest
