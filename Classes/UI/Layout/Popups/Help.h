#ifndef CLASSES_UI_LAYOUT_POPUPS_HELP_H
#define CLASSES_UI_LAYOUT_POPUPS_HELP_H

#include "CCBFactory.h"
#include "Popups/RichTextPopup.h"

#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <string>

namespace engine {
class CCLabelTTF;
} // namespace engine

// The help page, page 141 ("Help"): the topic (the data pointer's value) picks a help file of the
// "help" folder and a title; the file shows as rich text scrolling in the "pos" frame. Modal at
// -1000, its close buttons and text at -1001; a touch outside the background closes it. Opened
// with pushUI(141, z-order 5, no tag, topic). Main thread only.
class CHelp : public CRichTextPopup<engine::CCLayer>, public CCCBDelegate {
public:
    static constexpr int kTouchPriority = -1000;
    static constexpr int kControlPriority = -1001;

    static CHelp* create();
    ~CHelp() override;

    // The file of a topic ("" for 19 and 22 up) and its title (null: the layout's stays).
    static const char* fileOfTopic(unsigned int topic);
    static const char* titleOfTopic(unsigned int topic);

    void importData(void* data) override;
    unsigned int getTopic() const { return m_uTopic; }
    engine::CCLabelTTF* getTitle() const { return m_pccbTitle; }

    // The popup's members and the "title" label.
    bool onAssignCCBMemberVariable(engine::CCObject* pTarget, const char* pMemberVariableName,
                                   engine::CCNode* pNode) override;

private:
    template <typename T>
    friend T* createLayoutNode();
    CHelp() : CRichTextPopup("CHelp", kTouchPriority) {}

    void _showText() override;
    std::string _getHelpFilePath();

    engine::CCLabelTTF* m_pccbTitle = nullptr; // retained
    unsigned int m_uTopic = 0;
};

#endif
