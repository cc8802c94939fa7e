#ifndef EXTENSIONS_GUI_CCCONTROLEXTENSION_CCSCALE9SPRITE_H
#define EXTENSIONS_GUI_CCCONTROLEXTENSION_CCSCALE9SPRITE_H

#include "base_nodes/CCNode.h"
#include "cocoa/CCGeometry.h"

namespace engine {

class CCSprite;
class CCSpriteBatchNode;
class CCSpriteFrame;

namespace extension {

// Tags of the nine parts in the batch node; corners draw over edges, edges over the centre.
enum {
    kScale9PartCentre = 0,
    kScale9PartTop = 1,
    kScale9PartLeft = 2,
    kScale9PartRight = 3,
    kScale9PartBottom = 4,
    kScale9PartTopRight = 5,
    kScale9PartTopLeft = 6,
    kScale9PartBottomRight = 7,
    kScale9PartBottomLeft = 8,
};

// One image region stretched to any size with undistorted borders: nine sprites of one
// texture in one batch node, so one draw call. Size changes only mark the layout dirty; the
// parts move in the next visit. A new frame or new insets only mark the parts stale: they are
// cut once, at the next visit or look at a part, however many insets a layout sets one by one.
class CCScale9Sprite : public CCNodeRGBA {
public:
    CCScale9Sprite() = default;
    ~CCScale9Sprite() override;
    CCScale9Sprite(const CCScale9Sprite&) = delete;
    CCScale9Sprite& operator=(const CCScale9Sprite&) = delete;

    static CCScale9Sprite* create();
    static CCScale9Sprite* create(const char* file, CCRect rect, CCRect capInsets);
    static CCScale9Sprite* create(const char* file, CCRect rect);
    static CCScale9Sprite* create(CCRect capInsets, const char* file);
    static CCScale9Sprite* create(const char* file);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrame(CCSpriteFrame* spriteFrame);
    // Null, with a log line, when the frame is not in the sprite-frame cache.
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets);
    static CCScale9Sprite* createWithSpriteFrameName(const char* spriteFrameName);

    virtual CCSize getOriginalSize() const { return m_originalSize; }
    virtual CCSize getPreferredSize() const { return m_preferredSize; }
    virtual void setPreferredSize(CCSize size);
    virtual CCRect getCapInsets() const { return m_capInsets; }
    virtual void setCapInsets(CCRect capInsets);
    virtual float getInsetLeft() const { return m_insetLeft; }
    virtual void setInsetLeft(float insetLeft);
    virtual float getInsetTop() const { return m_insetTop; }
    virtual void setInsetTop(float insetTop);
    virtual float getInsetRight() const { return m_insetRight; }
    virtual void setInsetRight(float insetRight);
    virtual float getInsetBottom() const { return m_insetBottom; }
    virtual void setInsetBottom(float insetBottom);

    virtual bool initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets);
    virtual bool initWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, CCRect capInsets);
    // The file initialisers fail when the image cannot be loaded.
    virtual bool initWithFile(const char* file, CCRect rect, CCRect capInsets);
    virtual bool initWithFile(const char* file, CCRect rect);
    virtual bool initWithFile(CCRect capInsets, const char* file);
    virtual bool initWithFile(const char* file);
    // Fail for a null frame.
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame, CCRect capInsets);
    virtual bool initWithSpriteFrame(CCSpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName, CCRect capInsets);
    virtual bool initWithSpriteFrameName(const char* spriteFrameName);
    // Rebuilds the nine parts now; a zero rect means the whole texture, zero insets the thirds.
    virtual bool updateWithBatchNode(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets);
    // Nothing for a null frame (a layout may name a frame that is not loaded).
    virtual void setSpriteFrame(CCSpriteFrame* spriteFrame);

    bool init() override;
    void setContentSize(const CCSize& size) override;
    void visit() override;

    unsigned char getOpacity() override;
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    const ccColor3B& getColor() override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;

    // Views for tests and tools; the sprite owns them.
    CCSpriteBatchNode* getBatchNode() const;
    CCSprite* getPart(int tag) const;
    CCRect getSpriteRect() const { return m_spriteRect; }
    bool isSpriteFrameRotated() const { return m_bSpriteFrameRotated; }
    bool arePositionsDirty() const { return m_positionsAreDirty; }
    bool arePartsStale() const { return m_partsPending; }

protected:
    // Takes the frame and insets, size included; the parts wait for buildParts.
    bool requestParts(CCSpriteBatchNode* batchnode, CCRect rect, bool rotated, CCRect capInsets);
    void buildParts();
    void updateCapInset();
    void updatePositions();
    void releaseParts();

    CCSize m_originalSize;
    CCSize m_preferredSize;
    CCRect m_capInsets;
    float m_insetLeft = 0.0f;
    float m_insetTop = 0.0f;
    float m_insetRight = 0.0f;
    float m_insetBottom = 0.0f;
    bool m_bSpritesGenerated = false;
    CCRect m_spriteRect;
    bool m_bSpriteFrameRotated = false;
    CCRect m_capInsetsInternal;
    bool m_positionsAreDirty = false;
    bool m_bIsOpacityModifyRGB = false;
    bool m_partsPending = false;
    // setOpacityModifyRGB came while the parts were stale: the new parts take it.
    bool m_opacityModifyRGBWaiting = false;

    CCSpriteBatchNode* m_scale9Image = nullptr;
    CCSprite* m_topLeft = nullptr;
    CCSprite* m_top = nullptr;
    CCSprite* m_topRight = nullptr;
    CCSprite* m_left = nullptr;
    CCSprite* m_centre = nullptr;
    CCSprite* m_right = nullptr;
    CCSprite* m_bottomLeft = nullptr;
    CCSprite* m_bottom = nullptr;
    CCSprite* m_bottomRight = nullptr;
};

} // namespace extension
} // namespace engine

#endif
