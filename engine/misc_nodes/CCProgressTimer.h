#ifndef ENGINE_MISC_NODES_CCPROGRESSTIMER_H
#define ENGINE_MISC_NODES_CCPROGRESSTIMER_H

#include "base_nodes/CCNode.h"

namespace engine {

class CCSprite;

typedef enum {
    // A sector swept clockwise from 12 o'clock around the midpoint.
    kCCProgressTimerTypeRadial = 0,
    // A rectangle growing from the midpoint.
    kCCProgressTimerTypeBar = 1,
} CCProgressTimerType;

// Shows part of a sprite by a percentage. The sprite is borrowed, not a child: the timer draws
// its own vertex list from the sprite's texture, corners, colour and blend function.
class CCProgressTimer : public CCNodeRGBA {
public:
    CCProgressTimer();
    ~CCProgressTimer() override;

    // Without a sprite the timer has a zero size and draws nothing.
    static CCProgressTimer* create(CCSprite* sp);
    bool initWithSprite(CCSprite* sp);

    CCProgressTimerType getType() const { return m_eType; }
    // Throws the geometry away; nothing draws until the next effective setPercentage.
    void setType(CCProgressTimerType type);
    float getPercentage() const { return m_fPercentage; }
    // Clamped to 0..100; rebuilds the geometry unless the value is unchanged.
    void setPercentage(float fPercentage);
    CCSprite* getSprite() const { return m_pSprite; }
    // Throws the geometry away, like setType.
    void setSprite(CCSprite* pSprite);
    bool isReverseDirection() const { return m_bReverseDirection; }
    void setReverseProgress(bool reverse);
    void setReverseDirection(bool value) { setReverseProgress(value); }

    // Clamped into the unit square; neither setter rebuilds the geometry.
    virtual CCPoint getMidpoint();
    virtual void setMidpoint(CCPoint point);
    virtual CCPoint getBarChangeRate() { return m_tBarChangeRate; }
    virtual void setBarChangeRate(CCPoint rate) { m_tBarChangeRate = rate; }

    void draw() override;
    void setAnchorPoint(const CCPoint& anchorPoint) override;
    // Passed to the sprite, then to the vertices.
    void setColor(const ccColor3B& color) override;
    void setOpacity(unsigned char opacity) override;
    // The sprite's colour and opacity; the non-constant getters answer the timer's own.
    const ccColor3B& getColor() const;
    unsigned char getOpacity() const;
    using CCNodeRGBA::getColor;
    using CCNodeRGBA::getOpacity;

    int getVertexCount() const { return m_nVertexDataCount; }
    const ccV2F_C4B_T2F* getVertexData() const { return m_pVertexData; }

protected:
    ccTexCoord2F textureCoordFromAlphaPoint(CCPoint alpha);
    ccPosition2F vertexFromAlphaPoint(CCPoint alpha);
    void updateProgress();
    void updateBar();
    void updateRadial();
    void updateColor();
    CCPoint boundaryTexCoord(char index);
    void freeVertexData();

    CCProgressTimerType m_eType;
    float m_fPercentage;
    CCSprite* m_pSprite;
    int m_nVertexDataCount;
    ccV2F_C4B_T2F* m_pVertexData;
    CCPoint m_tMidpoint;
    CCPoint m_tBarChangeRate;
    bool m_bReverseDirection;
};

} // namespace engine

#endif
