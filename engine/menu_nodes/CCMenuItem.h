#ifndef ENGINE_MENU_NODES_CCMENUITEM_H
#define ENGINE_MENU_NODES_CCMENUITEM_H

#include "base_nodes/CCNode.h"

namespace engine {

class CCSpriteFrame;

// A clickable node of a menu: calls its target's selector when activated.
class CCMenuItem : public CCNodeRGBA {
public:
    CCMenuItem();
    ~CCMenuItem() override;

    // The item's box in its parent's space.
    CCRect rect();

    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void registerScriptTapHandler(int nHandler);
    virtual void unregisterScriptTapHandler();
    virtual bool isEnabled();
    virtual void setEnabled(bool value);
    virtual bool isSelected();

    int getScriptTapHandler() const { return m_nScriptTapHandler; }
    void setTarget(CCObject* rec, SEL_MenuHandler selector);

protected:
    bool m_bSelected;
    bool m_bEnabled;
    CCObject* m_pListener;
    SEL_MenuHandler m_pfnSelector;
    int m_nScriptTapHandler;
};

// An item whose normal, selected and disabled looks are three child nodes (tags 1, 2, 3).
class CCMenuItemSprite : public CCMenuItem {
public:
    CCMenuItemSprite();

    bool initWithNormalSprite(CCNode* normalSprite, CCNode* selectedSprite, CCNode* disabledSprite, CCObject* target,
                              SEL_MenuHandler selector);

    void selected() override;
    void unselected() override;
    void setEnabled(bool bEnabled) override;

    virtual CCNode* getNormalImage();
    virtual void setNormalImage(CCNode* pImage);
    virtual CCNode* getSelectedImage();
    virtual void setSelectedImage(CCNode* pImage);
    virtual CCNode* getDisabledImage();
    virtual void setDisabledImage(CCNode* pImage);

protected:
    virtual void updateImagesVisibility();

    CCNode* m_pNormalImage;
    CCNode* m_pSelectedImage;
    CCNode* m_pDisabledImage;
};

// The sprite item whose looks are sprites made from sprite frames.
class CCMenuItemImage : public CCMenuItemSprite {
public:
    CCMenuItemImage();
    ~CCMenuItemImage() override;

    static CCMenuItemImage* create();
    bool init() override;

    void setNormalSpriteFrame(CCSpriteFrame* frame);
    void setSelectedSpriteFrame(CCSpriteFrame* frame);
    void setDisabledSpriteFrame(CCSpriteFrame* frame);
};

} // namespace engine

#endif
