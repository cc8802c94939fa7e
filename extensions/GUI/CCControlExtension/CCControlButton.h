/*
 * Declares a push-button control and a small CCObject wrapper for a colour, so that colours can
 * sit in a dictionary beside titles, labels and sprites. The button keeps four per-state
 * dictionaries: titles, title colours, title label nodes and nine-slice backgrounds. Separate
 * fields hold the title, colour, label and background currently shown. The touch handlers, the
 * enabled, selected and highlighted setters, the colour and opacity accessors and needsLayout all
 * override the base control's. The margins and the preferred size are plain stored values kept
 * beside that content.
 */
#ifndef EXTENSIONS_GUI_CCCONTROLEXTENSION_CCCONTROLBUTTON_H
#define EXTENSIONS_GUI_CCCONTROLEXTENSION_CCCONTROLBUTTON_H

#include "GUI/CCControlExtension/CCControl.h"
#include "GUI/CCControlExtension/CCScale9Sprite.h"
#include "cocoa/CCString.h"

#include <string>

namespace engine {
namespace extension {

// One colour boxed for the per-state colour table.
class CCColor3bObject : public CCObject {
public:
    // Stores its own copy of the colour, so a later change to the caller's variable never reaches
    // a table entry.
    explicit CCColor3bObject(ccColor3B s_value) : value(s_value) {}
    static CCColor3bObject* create(ccColor3B value);

    ccColor3B value;
};

// The zoom a pressed button runs, found again by this tag.
constexpr unsigned int kZoomActionTag = 0xCCCB0001;

// The push button: per control state a title, a title colour, a title label and a nine-slice
// background; shows those of its state, sizes itself around them and zooms while pressed.
class CCControlButton : public CCControl {
public:
    // Leaves every field at its in-class default below; the button is not set up until one of the
    // init methods has run.
    CCControlButton() = default;
    ~CCControlButton() override;

    // create() is what the layout loader makes: an empty "Helvetica" 12 title, an empty background.
    static CCControlButton* create();
    // A null sprite gets an empty nine-slice sprite, so the button stays whole.
    static CCControlButton* create(CCScale9Sprite* sprite);

    bool init() override;
    virtual bool initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite);
    virtual bool initWithTitleAndFontNameAndFontSize(std::string title, const char* fontName, float fontSize);
    virtual bool initWithBackgroundSprite(CCScale9Sprite* sprite);

    // The current title, colour, label and background are the shown state's; these getters return
    // the stored pointers as they are, with no retain.
    virtual CCString* getCurrentTitle() const { return m_currentTitle; }
    virtual const ccColor3B& getCurrentTitleColor() const { return m_currentTitleColor; }
    virtual CCNode* getTitleLabel() const { return m_titleLabel; }
    virtual void setTitleLabel(CCNode* label);
    virtual CCScale9Sprite* getBackgroundSprite() const { return m_backgroundSprite; }
    virtual void setBackgroundSprite(CCScale9Sprite* sprite);
    virtual CCSize getPreferredSize() const { return m_preferredSize; }
    virtual void setPreferredSize(CCSize size);
    virtual bool getZoomOnTouchDown() const { return m_zoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    virtual CCPoint getLabelAnchorPoint() const { return m_labelAnchorPoint; }
    virtual void setLabelAnchorPoint(CCPoint point);
    virtual CCDictionary* getTitleDispatchTable() const { return m_titleDispatchTable; }
    virtual void setTitleDispatchTable(CCDictionary* table);
    virtual CCDictionary* getTitleColorDispatchTable() const { return m_titleColorDispatchTable; }
    virtual void setTitleColorDispatchTable(CCDictionary* table);
    virtual CCDictionary* getTitleLabelDispatchTable() const { return m_titleLabelDispatchTable; }
    virtual void setTitleLabelDispatchTable(CCDictionary* table);
    virtual CCDictionary* getBackgroundSpriteDispatchTable() const { return m_backgroundSpriteDispatchTable; }
    virtual void setBackgroundSpriteDispatchTable(CCDictionary* table);
    // Both margins come back as the stored ints, 8 horizontal and 2 vertical until setMargins
    // runs; the horizontal one is read through getHorizontalOrigin.
    virtual int getVerticalMargin() const { return m_marginV; }
    virtual int getHorizontalOrigin() const { return m_marginH; }
    virtual void setMargins(int marginH, int marginV);

    // Per-state content: a state without its own falls back to the normal state's.
    virtual CCString* getTitleForState(CCControlState state);
    virtual void setTitleForState(CCString* title, CCControlState state);
    virtual const ccColor3B getTitleColorForState(CCControlState state);
    virtual void setTitleColorForState(ccColor3B color, CCControlState state);
    virtual CCNode* getTitleLabelForState(CCControlState state);
    virtual void setTitleLabelForState(CCNode* label, CCControlState state);
    virtual void setTitleTTFForState(const char* fntFile, CCControlState state);
    virtual const char* getTitleTTFForState(CCControlState state);
    virtual void setTitleTTFSizeForState(float size, CCControlState state);
    virtual float getTitleTTFSizeForState(CCControlState state);
    virtual void setTitleBMFontForState(const char* fntFile, CCControlState state);
    virtual const char* getTitleBMFontForState(CCControlState state);
    virtual CCScale9Sprite* getBackgroundSpriteForState(CCControlState state);
    virtual void setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state);
    virtual void setBackgroundSpriteFrameForState(CCSpriteFrame* spriteFrame, CCControlState state);

    // These override the base control's touch handlers; ccTouchBegan's result tells the touch
    // dispatcher whether this button claims the touch.
    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;

    unsigned char getOpacity() override;
    void setOpacity(unsigned char var) override;
    const ccColor3B& getColor() override;
    void setColor(const ccColor3B& color) override;

    // The state setters override the base control's; the button shows the content of whichever
    // state these leave it in.
    void setEnabled(bool enabled) override;
    void setSelected(bool enabled) override;
    void setHighlighted(bool enabled) override;
    void needsLayout() override;

    void setAdjustBackgroundImage(bool adjustBackgroundImage);
    bool doesAdjustBackgroundImage() const { return m_doesAdjustBackgroundImage; }
    // Read-only to callers: m_isPushed has no public setter here.
    bool isPushed() const { return m_isPushed; }

private:
    // Null title and white colour until the button is set up and a state's content is shown.
    CCString* m_currentTitle = nullptr;
    ccColor3B m_currentTitleColor = ccWHITE;
    bool m_doesAdjustBackgroundImage = false;
    CCNode* m_titleLabel = nullptr;
    CCScale9Sprite* m_backgroundSprite = nullptr;
    // Default-constructed, as is the label anchor point below; their setters or the init path give
    // them their values.
    CCSize m_preferredSize;
    bool m_zoomOnTouchDown = false;
    CCPoint m_labelAnchorPoint;
    bool m_isPushed = false;
    bool m_bParentInited = false;
    // The four per-state tables behind the ForState accessors and the table getters and setters;
    // each is null until one is set.
    CCDictionary* m_titleDispatchTable = nullptr;
    CCDictionary* m_titleColorDispatchTable = nullptr;
    CCDictionary* m_titleLabelDispatchTable = nullptr;
    CCDictionary* m_backgroundSpriteDispatchTable = nullptr;
    int m_marginV = 2;
    int m_marginH = 8;
};

} // namespace extension
} // namespace engine

#endif
