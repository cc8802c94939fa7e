#ifndef CLASSES_UI_LAYOUT_POPUPS_CANNOUNCEMENTPAGE_H
#define CLASSES_UI_LAYOUT_POPUPS_CANNOUNCEMENTPAGE_H

#include "Frame/Dialog.h"
#include "Popups/RichTextPopup.h"

// The announcement, page 15 ("AnnouncementPage"): "announcement.txt" of the writable "Common"
// folder (the launch page's download), read at each opening and shown as rich text scrolling over
// the "pos" frame. Modal at -229, its buttons and text at -230; a touch outside the background
// closes it. Main thread only.
class CAnnouncementPage : public CRichTextPopup<CDialog> {
public:
    static constexpr int kTouchPriority = -229;
    static constexpr int kControlPriority = -230;

    static CAnnouncementPage* create();

private:
    template <typename T>
    friend T* createLayoutNode();
    CAnnouncementPage() : CRichTextPopup("CAnnouncementPage", kTouchPriority) {}

    void _showText() override;
};

#endif
