/*
 * Each construction bumps one shared counter; getDialogId reads it.
 */
#include "Frame/Dialog.h"

int32_t CDialog::m_lDialogId = 0;

CDialog::CDialog()
{
    ++m_lDialogId;
}

unsigned long CDialog::getDialogId()
{
    return static_cast<unsigned long>(m_lDialogId);
}
