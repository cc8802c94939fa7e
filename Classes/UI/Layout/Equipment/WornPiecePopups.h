#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_WORNPIECEPOPUPS_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_WORNPIECEPOPUPS_H

#include "Equipment/CEquipmentCameoIncrustationPopUp.h"
#include "Equipment/CEquipmentSelectPopUp.h"

// The chooser and the detail popup a page of worn pieces listens to, kept (retained) until the
// next one of the kind or until the page leaves: a popup still open then is cut off from the page,
// so it never reports to a page that is gone. Main thread only.
class WornPiecePopups {
public:
    WornPiecePopups() = default;
    WornPiecePopups(const WornPiecePopups&) = delete;
    WornPiecePopups& operator=(const WornPiecePopups&) = delete;
    ~WornPiecePopups() { forget(); }

    void keep(CEquipmentSelectPopUp* chooser) { _replace(m_pChooser, chooser); }
    void keep(CEquipmentCameoIncrustationPopUp* detail) { _replace(m_pDetail, detail); }

    void forget()
    {
        _replace(m_pChooser, static_cast<CEquipmentSelectPopUp*>(nullptr));
        _replace(m_pDetail, static_cast<CEquipmentCameoIncrustationPopUp*>(nullptr));
    }

private:
    template <typename Popup>
    static void _replace(Popup*& held, Popup* next)
    {
        if (next != nullptr) {
            next->retain();
        }
        if (held != nullptr) {
            if (held != next) {
                held->setCallback(nullptr);
            }
            held->release();
        }
        held = next;
    }

    CEquipmentSelectPopUp* m_pChooser = nullptr;
    CEquipmentCameoIncrustationPopUp* m_pDetail = nullptr;
};

#endif
