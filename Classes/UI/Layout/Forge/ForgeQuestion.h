#ifndef CLASSES_UI_LAYOUT_FORGE_FORGEQUESTION_H
#define CLASSES_UI_LAYOUT_FORGE_FORGEQUESTION_H

#include "Frame/Dialog.h"
#include "Frame/MessageBox.h"

#include <string>

// Opens the forging popups' OK-and-Cancel question, its text centred both ways, answered to
// `delegate`. Returns the box's dialog id, or 0 (no box has it) when none could be built.
inline unsigned long askForgeQuestion(const std::string& text, CMessageBoxDelegate* delegate)
{
    CMessageBox* box =
        CMessageBox::createMessageBox(text, CMessageBox::BUTTON_OK | CMessageBox::BUTTON_CANCEL, delegate, false);
    if (box == nullptr) {
        return 0;
    }
    const unsigned long id = CDialog::getDialogId();
    box->setContentAlignment(engine::kCCTextAlignmentCenter, engine::kCCVerticalTextAlignmentCenter);
    return id;
}

#endif
