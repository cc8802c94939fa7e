#ifndef CLASSES_UI_LAYOUT_FRAME_DIALOG_H
#define CLASSES_UI_LAYOUT_FRAME_DIALOG_H

#include "layers_scenes_transitions_nodes/CCLayer.h"

#include <cstdint>

// Base of every dialog that answers by number (the message box, the announcement page). Each
// construction raises a process-wide counter before the subclass's own construction runs, so
// the first dialog is 1 and no dialog ever has id 0. Main thread only.
class CDialog : public engine::CCLayer {
public:
    CDialog();

    // The number of the most recently constructed dialog (0 before the first).
    static unsigned long getDialogId();

protected:
    static int32_t m_lDialogId;
};

#endif
