#ifndef CLASSES_UI_LAYOUT_EQUIPMENT_EQUIPMENTWEAREFFECT_H
#define CLASSES_UI_LAYOUT_EQUIPMENT_EQUIPMENTWEAREFFECT_H

#include "EquipAttrView.h"

class CTextOverLapped;

// Floats attribute changes over the screen, one line per changed attribute (a gain green with
// its plus sign, a loss red), and writes the chip-gain lines of smelting and drawing. Holds no
// state: callers make one on the stack for one call. Its labels are its own, not those of the
// display-text table. Main thread only.
class CEquipmentWearEffect {
public:
    virtual ~CEquipmentWearEffect() = default;

    // One line per non-zero value of `diff` (differences, new minus old), then the burst shows,
    // even when it is empty.
    virtual void showWearEffect(HERO_ATTR& diff);
    // What putting the stored piece `newEquipId` in place of `oldEquipId` does to fourteen base
    // values; an id that is not stored counts as a piece of zeros.
    virtual void showWearEffect(long long oldEquipId, long long newEquipId);
    // Queues the line of `count` chips of the chip prop on the caller's burst, without showing it.
    virtual void showChipText(CTextOverLapped* widget, int chipPropId, int count);
};

#endif
