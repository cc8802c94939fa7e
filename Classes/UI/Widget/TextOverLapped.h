#ifndef CLASSES_UI_WIDGET_TEXTOVERLAPPED_H
#define CLASSES_UI_WIDGET_TEXTOVERLAPPED_H

#include "base_nodes/CCNode.h"
#include "ccTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class CCLabelTTF;
}

// One line of a burst: its text and the colour of the text and its outline.
struct TEXT_OL_INFOR {
    std::string text;
    engine::ccColor3B colour;
};

// A short burst of coloured lines in the middle of the screen: they fly in one after another
// (0.3 s apart, 0.2 s each), stay 0.8 s and fade out 0.2 s apart; then the widget removes
// itself, 0.5 × n + 0.7 s after display. One burst is on screen at a time. Main thread only.
class CTextOverLapped : public engine::CCNode {
public:
    static constexpr float kFontSize = 28.0f;
    static constexpr float kStrokeWidth = 1.0f;
    static constexpr float kFlyScaleX = 5.0f;
    static constexpr float kEffectSeconds = 0.2f;
    static constexpr float kFlyInGap = 0.3f;
    static constexpr float kHoldSeconds = 0.8f;
    static constexpr float kFadeOutGap = 0.2f;

    static CTextOverLapped* create();

    void addText(std::string text, engine::ccColor3B colour);
    // Builds the labels and starts the fly-in. With `addToScene` the burst on screen (tag 40)
    // goes first and this one takes its place at the window's centre, z-order 6, tag 40;
    // otherwise the caller adds it.
    void display(bool addToScene);
    // Hears each line of every burst displayed, in order; for a driven run, unset otherwise.
    typedef std::function<void(const TEXT_OL_INFOR& line)> LineListener;
    static void setLineListener(LineListener listener);

    const std::vector<TEXT_OL_INFOR>& lines() const { return m_lines; }
    // Owned as children; the list holds views.
    const std::vector<engine::CCLabelTTF*>& labels() const { return m_labels; }

private:
    CTextOverLapped() = default;

    void _createAllLabel();
    void _setPosForLabel();
    // Starts every line's whole course: fly-in, hold and fade-out.
    void _createLabeEffectIn();
    void _finishEffectIn();
    void _finishEffectOut();

    std::vector<TEXT_OL_INFOR> m_lines;
    std::vector<engine::CCLabelTTF*> m_labels;
    size_t m_nFinished = 0;
};

#endif
